#include "shell/frame/FrameResources.h"

#include "dialogs/UiText.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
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
constexpr const char* ImageText =
#include "resources/toolbars/ButtonImages.inc"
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

const std::map<unsigned, std::string>& ImageLabels()
{
    static const std::map<unsigned, std::string> labels = [] {
        std::map<unsigned, std::string> m;
        for (const std::string& line : Lines(ImageText)) {
            std::istringstream in(line);
            unsigned id = 0;
            std::string label;
            if (in >> id >> label)
                m[id] = label;
        }
        return m;
    }();
    return labels;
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

namespace {
// A note of value -1 (breve) .. 7 (1/128) with its head at (x, y).
void DrawNote(QPainter& p, int x, int y, int value)
{
    p.setPen(Qt::black);
    if (value <= 0) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(x, y - 2, 6, 4);
        if (value < 0) {
            p.drawLine(x - 2, y - 4, x - 2, y + 3);
            p.drawLine(x + 8, y - 4, x + 8, y + 3);
        }
        return;
    }
    p.setBrush(value >= 2 ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawEllipse(x, y - 2, 5, 3);
    p.setBrush(Qt::NoBrush);
    p.drawLine(x + 5, y, x + 5, y - 11);
    for (int f = 0; f < value - 2 && f < 5; ++f)
        p.drawLine(x + 5, y - 11 + 2 * f, x + 8, y - 8 + 2 * f);
}

void DrawSharp(QPainter& p, int x, int y)
{
    p.drawLine(x + 2, y - 4, x + 2, y + 5);
    p.drawLine(x + 5, y - 5, x + 5, y + 4);
    p.drawLine(x, y - 1, x + 7, y - 2);
    p.drawLine(x, y + 2, x + 7, y + 1);
}

void DrawFlat(QPainter& p, int x, int y)
{
    p.drawLine(x, y - 6, x, y + 4);
    p.drawLine(x, y + 4, x + 4, y + 1);
    p.drawLine(x + 4, y + 1, x + 3, y - 1);
    p.drawLine(x + 3, y - 1, x, y);
}

// The drawn pictures; false for a command that shows its label instead.
bool DrawPicture(QPainter& p, unsigned id)
{
    p.setPen(Qt::black);
    if (id >= 32911 && id <= 32919) {
        DrawNote(p, 4, 11, int(id) - 32912);
        return true;
    }
    switch (id) {
    case 34030: DrawFlat(p, 3, 8); DrawFlat(p, 9, 8); return true;
    case 34031: DrawFlat(p, 6, 8); return true;
    case 34032:  // natural
        p.drawLine(5, 2, 5, 10);
        p.drawLine(9, 5, 9, 13);
        p.drawLine(5, 6, 9, 5);
        p.drawLine(5, 10, 9, 9);
        return true;
    case 34033: DrawSharp(p, 4, 7); return true;
    case 34034:
        p.drawLine(4, 4, 10, 10);
        p.drawLine(10, 4, 4, 10);
        p.fillRect(3, 3, 2, 2, Qt::black);
        p.fillRect(10, 3, 2, 2, Qt::black);
        p.fillRect(3, 10, 2, 2, Qt::black);
        p.fillRect(10, 10, 2, 2, Qt::black);
        return true;
    case 34035: DrawNote(p, 5, 11, 2); return true;
    case 34036: DrawNote(p, 3, 11, 2); p.fillRect(11, 9, 2, 2, Qt::black); return true;
    case 34037:
        DrawNote(p, 2, 11, 2);
        p.fillRect(9, 9, 2, 2, Qt::black);
        p.fillRect(13, 9, 2, 2, Qt::black);
        return true;
    case 57600:  // a blank sheet
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.drawLine(10, 1, 10, 4);
        p.drawLine(10, 4, 13, 4);
        return true;
    case 57601:  // an open folder
        p.setBrush(QColor(255, 255, 0));
        p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(5, 4), QPoint(6, 5), QPoint(12, 5), QPoint(12, 13), QPoint(1, 13)}));
        return true;
    case 57603:  // a disk
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(2, 1, 12, 12);
        p.fillRect(5, 2, 7, 5, Qt::white);
        p.fillRect(5, 9, 6, 4, QColor(192, 192, 192).darker(110));
        return true;
    case 57607:  // a printer
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(1, 6, 14, 6);
        return true;
    case 57635:  // scissors
        p.drawEllipse(2, 9, 4, 4);
        p.drawEllipse(9, 9, 4, 4);
        p.drawLine(5, 9, 10, 1);
        p.drawLine(10, 9, 5, 1);
        return true;
    case 57634:  // two sheets
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 8, 9);
        p.drawRect(6, 4, 8, 10);
        return true;
    case 57637:  // a clipboard with a sheet
        p.setBrush(QColor(160, 110, 40));
        p.drawRect(1, 2, 10, 12);
        p.setBrush(Qt::white);
        p.drawRect(6, 6, 8, 8);
        return true;
    case 57643:
    case 57644: {  // a bent arrow back or on
        const bool undo = id == 57643;
        QPainterPath path;
        path.moveTo(undo ? 12 : 3, 12);
        path.cubicTo(undo ? 13 : 2, 4, undo ? 6 : 9, 3, undo ? 4 : 11, 6);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        const int tx = undo ? 3 : 12;
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(tx, 3), QPoint(tx, 9), QPoint(undo ? tx + 5 : tx - 5, 7)}));
        return true;
    }
    case 32851: p.drawLine(2, 12, 13, 2); return true;                       // line
    case 32852: p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(8, 2), QPoint(13, 12)})); return true;
    case 32853: p.drawRect(2, 3, 11, 8); return true;                       // rectangle
    case 32854: p.drawEllipse(1, 3, 13, 8); return true;                    // ellipse
    case 32857: {                                                            // wavy line
        QPainterPath path;
        path.moveTo(1, 8);
        for (int x = 1; x < 14; x += 4)
            path.cubicTo(x + 1, 4, x + 3, 12, x + 4, 8);
        p.drawPath(path);
        return true;
    }
    case 32859: {                                                            // slur
        QPainterPath path;
        path.moveTo(1, 11);
        path.cubicTo(4, 3, 11, 3, 14, 11);
        p.drawPath(path);
        return true;
    }
    case 32860: p.drawLine(13, 3, 2, 7); p.drawLine(2, 7, 13, 11); return true;   // crescendo
    case 32861: p.drawLine(2, 3, 13, 7); p.drawLine(13, 7, 2, 11); return true;   // decrescendo
    case 32862:                                                              // repeat box
        p.drawLine(2, 12, 2, 3);
        p.drawLine(2, 3, 13, 3);
        p.drawText(QRect(3, 4, 8, 9), Qt::AlignCenter, QStringLiteral("1."));
        return true;
    case 32865:                                                              // guitar diagram
        for (int i = 0; i < 4; ++i)
            p.drawLine(3 + 3 * i, 3, 3 + 3 * i, 12);
        for (int j = 0; j < 4; ++j)
            p.drawLine(3, 3 + 3 * j, 12, 3 + 3 * j);
        p.fillRect(5, 7, 2, 2, Qt::black);
        return true;
    case 32910:                                                              // chord mode
        p.setBrush(Qt::black);
        p.drawEllipse(4, 10, 4, 3);
        p.drawEllipse(4, 6, 4, 3);
        p.drawEllipse(4, 2, 4, 3);
        p.drawLine(8, 11, 8, 0);
        return true;
    case 33049:                                                              // mouse entry
        p.setBrush(Qt::white);
        p.drawRoundedRect(4, 4, 8, 10, 3, 3);
        p.drawLine(8, 4, 8, 8);
        p.drawLine(8, 4, 10, 0);
        return true;
    case 32929:                                                              // MIDI keyboard
        p.setBrush(Qt::white);
        p.drawRect(1, 3, 14, 9);
        for (int k = 1; k < 5; ++k)
            p.drawLine(1 + 3 * k - 1, 8, 1 + 3 * k - 1, 12);
        for (int k : {3, 6, 11})
            p.fillRect(k, 3, 2, 5, Qt::black);
        return true;
    case 32771:                                                              // zoom: a lens
        p.drawEllipse(2, 1, 8, 8);
        p.drawLine(9, 9, 13, 13);
        p.drawLine(10, 9, 14, 13);
        return true;
    default: return false;
    }
}
}  // namespace

QImage ButtonImage(unsigned id)
{
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(StatusGlyphs::Transparent);
    bool drawn = false;
    {
        QPainter p(&image);
        drawn = DrawPicture(p, id);
    }
    if (drawn)
        return image;
    const auto& labels = ImageLabels();
    const auto it = labels.find(id);
    const QString label = it == labels.end() ? QStringLiteral("?") : QString::fromLatin1(it->second.c_str());
    QPainter p(&image);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(label.size() > 2 ? 7 : label.size() > 1 ? 9 : 12);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, label);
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
    // Octave choices -2 .. +2: arrows with their count.
    for (int k = 0; k < 5; ++k) {
        const CGlyphRegion r = OctaveChoice(k);
        const int o = k - 2;
        const int cx = r.x + 5;
        if (o == 0) {
            line(cx - 3, r.y + 7, cx + 3, r.y + 7);
        } else {
            const int dir = o > 0 ? -1 : 1;
            const int tip = r.y + 7 + dir * 5;
            line(cx, r.y + 7 - dir * 5, cx, tip);
            line(cx, tip, cx - 2, tip - dir * 2);
            line(cx, tip, cx + 2, tip - dir * 2);
            if (o == 2 || o == -2)
                line(cx + 3, r.y + 7 - dir * 5, cx + 3, tip);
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
