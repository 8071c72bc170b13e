#include "shell/frame/FrameResources.h"

#include "dialogs/UiText.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/toolbars/ButtonImageData.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/StatusPanes.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <map>
#include <sstream>

namespace {
constexpr const char* MenuText =
#include "resources/menus/Menus.inc"
    ;
constexpr const char* AccelText =
#include "resources/menus/Accelerators.inc"
    ;
constexpr const char* BarText =
#include "resources/toolbars/Toolbars.inc"
    ;

char MenuLetter(int menuId)
{
    switch (menuId) {
    case 128: return 'N';
    case 129: return 'S';
    case 145: return 'T';
    default: return 0;
    }
}

std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

}  // namespace

namespace FrameResources {
std::vector<CMenuEntry> MenuEntries(int menuId)
{
    std::vector<CMenuEntry> entries;
    const char letter = MenuLetter(menuId);
    if (!letter)
        return entries;
    for (const std::string& line : Lines(MenuText)) {
        std::istringstream in(line);
        std::string menus;
        CMenuEntry e;
        if (!(in >> menus >> e.depth >> e.id))
            continue;
        if (menus.find(letter) == std::string::npos)
            continue;
        std::getline(in, e.text);
        const std::size_t start = e.text.find_first_not_of(' ');
        e.text = start == std::string::npos ? std::string() : e.text.substr(start);
        entries.push_back(e);
    }
    return entries;
}

std::vector<CAccelEntry> Accelerators(int menuId)
{
    static std::vector<std::pair<std::string, CAccelEntry>> all = [] {
        std::vector<std::pair<std::string, CAccelEntry>> v;
        static std::vector<std::string> keys;  // keeps the key texts alive
        const std::vector<std::string> lines = Lines(AccelText);
        keys.reserve(lines.size());
        for (const std::string& line : lines) {
            std::istringstream in(line);
            std::string menus, key;
            unsigned id = 0;
            if (!(in >> menus >> key >> id))
                continue;
            keys.push_back(key);
            v.push_back({menus, CAccelEntry{0, keys.back().c_str(), id}});
        }
        return v;
    }();
    std::vector<CAccelEntry> result;
    const char letter = MenuLetter(menuId);
    for (const auto& [menus, entry] : all)
        if (letter && menus.find(letter) != std::string::npos) {
            CAccelEntry e = entry;
            e.menu = menuId;
            result.push_back(e);
        }
    return result;
}

std::vector<unsigned> MenuCommands(int menuId)
{
    std::vector<unsigned> ids;
    for (const CMenuEntry& e : MenuEntries(menuId))
        if (e.id)
            ids.push_back(e.id);
    return ids;
}

QMenuBar* BuildMenuBar(int menuId, CCommandManager& commands)
{
    auto* bar = new QMenuBar;
    std::vector<QMenu*> stack;
    std::map<unsigned, QString> keys;
    for (const CAccelEntry& a : Accelerators(menuId))
        if (!keys.count(a.id))
            keys[a.id] = QKeySequence(QString::fromLatin1(a.key)).toString(QKeySequence::NativeText);
    for (const CMenuEntry& e : MenuEntries(menuId)) {
        std::string text = e.text;
        SubstituteUiText(text);
        if (e.depth == 0) {
            stack.assign(1, bar->addMenu(FromCp1252(text)));
            continue;
        }
        if (stack.empty() || std::size_t(e.depth) > stack.size())
            continue;
        stack.resize(std::size_t(e.depth));
        QMenu* parent = stack.back();
        if (e.id == 0 && text.empty()) {
            parent->addSeparator();
        } else if (e.id == 0) {
            stack.push_back(parent->addMenu(FromCp1252(text)));
        } else {
            QAction* action = commands.Action(e.id);
            if (action->text().isEmpty() || action->property("menuText").toString().isEmpty()) {
                QString label = FromCp1252(text);
                if (auto k = keys.find(e.id); k != keys.end())
                    label += QLatin1Char('\t') + k->second;
                action->setText(label);
                action->setProperty("menuText", label);
            }
            std::string tip = LoadString(e.id);
            if (const std::size_t lf = tip.find('\n'); lf != std::string::npos)
                tip.resize(lf);
            SubstituteUiText(tip);
            action->setStatusTip(FromCp1252(tip));
            parent->addAction(action);
        }
    }
    return bar;
}

std::vector<unsigned> ToolBarButtons(int resourceId)
{
    for (const std::string& line : Lines(BarText)) {
        std::istringstream in(line);
        int id = 0;
        if (!(in >> id) || id != resourceId)
            continue;
        std::vector<unsigned> buttons;
        unsigned b = 0;
        while (in >> b)
            buttons.push_back(b);
        return buttons;
    }
    return {};
}

QImage ButtonPicture(unsigned id, int scale)
{
    for (int i = 0; i < ButtonImageCount; ++i) {
        const CButtonImageData& d = ButtonImageTable[i];
        if (d.id != id)
            continue;
        QImage image;
        if (scale == 2)
            image.loadFromData(d.png2x, int(d.size2x), "PNG");
        else
            image.loadFromData(d.png1x, int(d.size1x), "PNG");
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    return QImage();
}

QImage ButtonImage(unsigned id)
{
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(StatusGlyphs::Transparent);
    const QImage picture = ButtonPicture(id, 1);
    if (!picture.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, picture);
    }
    return image;
}

QImage ToolBarStrip(int resourceId)
{
    std::vector<unsigned> ids;
    for (unsigned id : ToolBarButtons(resourceId))
        if (id)
            ids.push_back(id);
    QImage strip(std::max<int>(16, int(ids.size()) * 16), 15, QImage::Format_RGB32);
    strip.fill(StatusGlyphs::Transparent);
    QPainter p(&strip);
    for (std::size_t i = 0; i < ids.size(); ++i)
        p.drawImage(int(i) * 16, 0, ButtonImage(ids[i]));
    return strip;
}

QImage StatusGlyphBitmap()
{
    // Small line drawings in the regions the panes take their pictures from.
    using namespace StatusGlyphs;
    QImage bitmap(BitmapWidth, BitmapHeight, QImage::Format_RGB32);
    bitmap.fill(Transparent);
    QPainter p(&bitmap);
    const QColor black(0, 0, 0);
    auto line = [&p](int x1, int y1, int x2, int y2) { p.drawLine(x1, y1, x2, y2); };
    p.setPen(black);
    // Page: a sheet with a folded corner.
    line(Page.x + 1, 1, Page.x + 4, 1);
    line(Page.x + 4, 1, Page.x + 6, 3);
    line(Page.x + 6, 3, Page.x + 6, 10);
    line(Page.x + 6, 10, Page.x + 1, 10);
    line(Page.x + 1, 10, Page.x + 1, 1);
    // System: a bracket.
    line(System.x + 1, 1, System.x + 1, 10);
    line(System.x + 1, 1, System.x + 3, 1);
    line(System.x + 1, 10, System.x + 3, 10);
    // Clock: a face with two hands.
    p.drawEllipse(Clock.x + 1, 1, 8, 8);
    line(Clock.x + 5, 5, Clock.x + 5, 2);
    line(Clock.x + 5, 5, Clock.x + 7, 5);
    // Chord on (black) and off (grey): two stacked heads on one stem.
    auto chord = [&](int x, const QColor& c) {
        p.setPen(c);
        p.setBrush(c);
        p.drawEllipse(x + 1, 7, 3, 2);
        p.drawEllipse(x + 1, 4, 3, 2);
        line(x + 5, 8, x + 5, 0);
        p.setBrush(Qt::NoBrush);
    };
    chord(ChordOn.x, black);
    chord(ChordOff.x, QColor(128, 128, 128));
    p.setPen(black);
    // Sharp, flat, double sharp, dot.
    line(Sharp.x + 2, 2, Sharp.x + 2, 10);
    line(Sharp.x + 4, 1, Sharp.x + 4, 9);
    line(Sharp.x + 1, 5, Sharp.x + 5, 4);
    line(Sharp.x + 1, 8, Sharp.x + 5, 7);
    line(Flat.x + 1, 1, Flat.x + 1, 10);
    line(Flat.x + 1, 10, Flat.x + 4, 7);
    line(Flat.x + 4, 7, Flat.x + 3, 6);
    line(Flat.x + 3, 6, Flat.x + 1, 7);
    line(DoubleSharp.x + 1, 4, DoubleSharp.x + 5, 8);
    line(DoubleSharp.x + 5, 4, DoubleSharp.x + 1, 8);
    p.fillRect(Dot.x + 1, 7, 2, 2, black);
    // No dot: a dot's ring, struck through.
    p.drawEllipse(NoDot.x + 2, NoDot.y + 2, 3, 3);
    line(NoDot.x + 1, NoDot.y + 6, NoDot.x + 6, NoDot.y + 1);
    // Mouse on (black) and off (grey).
    auto mouse = [&](int x, const QColor& c) {
        p.setPen(c);
        p.drawRoundedRect(x + 1, 3, 6, 8, 2, 2);
        line(x + 4, 3, x + 4, 6);
        line(x + 4, 3, x + 6, 0);
    };
    mouse(MouseOn.x, black);
    mouse(MouseOff.x, QColor(128, 128, 128));
    p.setPen(black);
    // Note values, black and blue: breve .. 1/128.
    for (int blue = 0; blue < 2; ++blue)
        for (int v = -1; v <= 7; ++v) {
            const CGlyphRegion r = NoteValue(v, blue != 0);
            const QColor c = blue ? QColor(0, 0, 255) : black;
            p.setPen(c);
            const int hx = r.x + 1, hy = r.y + 8;
            if (v <= 0) {
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(hx, hy, 4, 2);
                if (v < 0) {
                    line(hx - 1, hy - 1, hx - 1, hy + 3);
                    line(hx + 5, hy - 1, hx + 5, hy + 3);
                }
                continue;
            }
            p.setBrush(v >= 2 ? QBrush(c) : QBrush(Qt::NoBrush));
            p.drawEllipse(hx, hy, 3, 2);
            p.setBrush(Qt::NoBrush);
            line(hx + 3, hy, hx + 3, r.y + 1);
            for (int f = 0; f < v - 2 && f < 5; ++f)
                line(hx + 3, r.y + 1 + 2 * f, hx + 5, r.y + 3 + 2 * f);
        }
    // The natural sits in the row of the note values, right of them.
    p.setPen(black);
    line(Natural.x, 13, Natural.x, 21);
    line(Natural.x + 3, 15, Natural.x + 3, 23);
    line(Natural.x, 16, Natural.x + 3, 15);
    line(Natural.x, 20, Natural.x + 3, 19);
    // The octave strip: one piece of stave under all five choices, a note
    // head in each choice's window, lowest for two octaves down. The
    // choices' windows (11 apart, 16 wide) and the pane's cuts (8 x 12,
    // one row higher per octave) are taken from it, so every head lies in
    // its own window only.
    {
        const int top = OctaveChoice(0).y;
        const int lineRows[5] = {top + 2, top + 5, top + 8, top + 11, top + 14};
        const int right = OctaveChoice(4).x + OctaveChoice(4).width - 1;
        for (int y : lineRows)
            line(0, y, right, y);
        for (int k = 0; k < 5; ++k) {
            // The spaces from the lowest up, and the one above the stave:
            // each head keeps clear of the lines.
            const int y = top + 12 - 3 * k;
            const int x = OctaveChoice(k).x + 6;
            // A slanted oval of 5 x 2 pixels with its stem: up on the right
            // from the low heads, down on the left from the high ones.
            line(x + 1, y, x + 4, y);
            line(x, y + 1, x + 3, y + 1);
            if (k < 2)
                line(x + 4, y - 6, x + 4, y);
            else
                line(x, y + 1, x, y + 7);
        }
    }
    return bitmap;
}

namespace {
QImage Icon(int size, bool document)
{
    size = std::clamp(size, 16, 256);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    if (document) {
        p.setBrush(Qt::white);
        p.setPen(QPen(Qt::black, s));
        p.drawRect(QRectF(5 * s, 2 * s, 22 * s, 28 * s));
    } else {
        p.setBrush(QColor(255, 240, 200));
        p.setPen(QPen(QColor(120, 80, 20), s));
        p.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 5 * s, 5 * s);
    }
    p.setPen(QPen(Qt::black, s));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(7 * s, (9 + 3 * i) * s), QPointF(25 * s, (9 + 3 * i) * s));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(11 * s, 16.5 * s, 4.5 * s, 3 * s));
    p.drawLine(QPointF(15.3 * s, 18 * s), QPointF(15.3 * s, 6 * s));
    p.drawEllipse(QRectF(18 * s, 13.5 * s, 4.5 * s, 3 * s));
    p.drawLine(QPointF(22.3 * s, 15 * s), QPointF(22.3 * s, 4 * s));
    p.drawLine(QPointF(15.3 * s, 6 * s), QPointF(22.3 * s, 4 * s));
    return image;
}
}  // namespace

QImage ApplicationIcon(int size) { return Icon(size, false); }
QImage DocumentIcon(int size) { return Icon(size, true); }
}  // namespace FrameResources
