// Draws the pictures of the toolbar buttons (which the menus show too) at
// build time: note values, rests, accidentals and signs from the program's
// music font, the other commands as small line drawings on the 16 x 15 grid
// of a button image. Each picture is drawn at 1x (16 x 15) and 2x (32 x 30)
// and compiled into the program as PNG data; a sheet of every bar at both
// sizes is written beside it for looking at.
//   make_button_images <Melvora3.ttf> <ButtonImageData.cpp> <sheet folder>
#include "resources/CommandIds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr const char* BarText =
#include "resources/toolbars/Toolbars.inc"
    ;

constexpr int Width = 16, Height = 15;

const QColor Ink(0, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Paper(255, 255, 255);
const QColor Blue(0, 0, 160);
const QColor Red(200, 0, 0);

QString g_musicFamily;

// Drawing on the button grid: coordinates are pixels of the 1x image; the
// painter's scale makes the 2x image. Strokes run through pixel centres so
// that one-pixel lines stay sharp at both sizes.
class Pen {
public:
    explicit Pen(QPainter& p) : m_p(p) {}
    QPainter& P() { return m_p; }

    void Line(double x1, double y1, double x2, double y2, const QColor& c = Ink, double w = 1)
    {
        m_p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        m_p.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    }
    // A polyline through pixel centres; closed when fill is valid.
    void Poly(std::initializer_list<QPointF> pts, const QColor& stroke = Ink, const QColor& fill = QColor())
    {
        QPolygonF poly;
        for (const QPointF& q : pts)
            poly << q + QPointF(0.5, 0.5);
        m_p.setPen(QPen(stroke, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        if (fill.isValid()) {
            m_p.setBrush(fill);
            m_p.drawPolygon(poly);
        } else {
            m_p.setBrush(Qt::NoBrush);
            m_p.drawPolyline(poly);
        }
    }
    // A framed box whose outline runs on the pixels x..x+w, y..y+h.
    void Box(double x, double y, double w, double h, const QColor& stroke = Ink, const QColor& fill = QColor())
    {
        m_p.setPen(QPen(stroke, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        m_p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        m_p.drawRect(QRectF(x + 0.5, y + 0.5, w, h));
    }
    // Filled pixels x..x+w-1, y..y+h-1.
    void Fill(double x, double y, double w, double h, const QColor& c = Ink)
    {
        m_p.fillRect(QRectF(x, y, w, h), c);
    }
    void Ellipse(double x, double y, double w, double h, const QColor& stroke = Ink, const QColor& fill = QColor())
    {
        m_p.setPen(stroke.isValid() ? QPen(stroke, 1) : QPen(Qt::NoPen));
        m_p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        m_p.drawEllipse(QRectF(x + 0.5, y + 0.5, w, h));
    }
    void Path(const QPainterPath& path, const QColor& c = Ink, double w = 1)
    {
        m_p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawPath(path.translated(0.5, 0.5));
    }
    // Glyphs of the music font with their origin at (x, y), one em = em
    // pixels (four staff spaces).
    void Music(const QString& codes, double x, double y, double em, const QColor& c = Ink)
    {
        QFont font(g_musicFamily);
        font.setPixelSize(100);
        QPainterPath path;
        path.addText(0, 0, font, codes);
        QTransform t;
        t.translate(x, y);
        t.scale(em / 100, em / 100);
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(c);
        m_p.drawPath(t.map(path));
    }
    // The same glyphs with their ink centred on (cx, cy).
    void MusicCentred(const QString& codes, double cx, double cy, double em, const QColor& c = Ink)
    {
        QFont font(g_musicFamily);
        font.setPixelSize(100);
        QPainterPath path;
        path.addText(0, 0, font, codes);
        const QRectF ink = path.boundingRect();
        Music(codes, cx - ink.center().x() * em / 100, cy - ink.center().y() * em / 100, em, c);
    }
    void Text(const QString& text, const QRectF& box, int pixels, bool bold, const QColor& c = Ink,
              bool serif = false)
    {
        QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
        font.setPixelSize(pixels);
        font.setBold(bold);
        m_p.setFont(font);
        m_p.setPen(c);
        m_p.drawText(box, Qt::AlignCenter, text);
    }

private:
    QPainter& m_p;
};

QString Code(int c) { return QString(QChar(c)); }

// Music font codes.
constexpr int Dot = 0x2E, Flat = 0x51, DoubleFlat = 0x50, Natural = 0x52, Sharp = 0x53, DoubleSharp = 0x54;
constexpr int Breve = 0x55, WholeHead = 0xE3, BlackHead = 0xE5;
constexpr int EighthUp = 0xA4;
constexpr int GClef = 0x41, Tenuto = 0xC8, Segno = 0x25, RestQuarter = 0x4B, RestEighth = 0x4C;
constexpr int HalfHead = 0xE4, Flag8 = 0xE6, Flag16 = 0xE7, Flag32 = 0xE8, Flag64 = 0xE9, Flag128 = 0xDF;

// A note of value -1 (breve) .. 7 (1/128), head left at x, head centre on
// y; em chooses the size. Heads and flags come from the music font; the
// stem is one whole pixel wide so that it stays sharp at 1x.
void Note(Pen& d, int value, double x, double y, double em, const QColor& c = Ink)
{
    if (value <= 0) {
        d.Music(Code(value < 0 ? Breve : WholeHead), x, y, em, c);
        return;
    }
    const double space = em / 4;
    d.Music(Code(value == 1 ? HalfHead : BlackHead), x, y, em, c);
    const double stem = std::floor(x + 307.0 / 256 * space - 0.6);
    const double length = (value <= 4 ? 3.5 : 3.5 + 0.5 * (value - 4)) * space;
    const double top = std::round(y - length);
    d.Fill(stem, top, 1, y - top - 0.5, c);
    static const int flags[] = {0, 0, 0, Flag8, Flag16, Flag32, Flag64, Flag128};
    if (value >= 3)
        d.Music(Code(flags[value]), stem + 1, top, em, c);
}

// Two eighths under one beam (subgroup: a second, short beam; split: a gap).
void BeamedPair(Pen& d, int kind, const QColor& beam = Ink)
{
    const double em = 13;
    d.Music(Code(BlackHead), 1, 12, em);
    d.Music(Code(BlackHead), 9, 12, em);
    d.Fill(4.2, 2, 1, 10);
    d.Fill(12.2, 2, 1, 10);
    if (kind == 1) {  // split: two flags' worth of beam, broken
        d.Fill(4.2, 2, 3, 2, beam);
        d.Fill(10.2, 2, 3, 2, beam);
        return;
    }
    d.Fill(4.2, 2, 9, 2, beam);
    if (kind == 2)  // subgroup: a second beam over the right half only
        d.Fill(9.2, 5, 4, 2, beam);
}

void Arrow(Pen& d, double x1, double y1, double x2, double y2, const QColor& c = Ink)
{
    d.Line(x1, y1, x2, y2, c);
    const double dx = x2 - x1, dy = y2 - y1;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    d.P().setPen(Qt::NoPen);
    d.P().setBrush(c);
    const QPointF tip(x2 + 0.5 + ux, y2 + 0.5 + uy);
    d.P().drawPolygon(QPolygonF({tip, tip - QPointF(ux * 3.5 - uy * 2.5, uy * 3.5 + ux * 2.5),
                                 tip - QPointF(ux * 3.5 + uy * 2.5, uy * 3.5 - ux * 2.5)}));
}

void Sheet(Pen& d, double x, double y, double w, double h)
{
    d.Poly({{x, y}, {x + w - 3, y}, {x + w, y + 3}, {x + w, y + h}, {x, y + h}, {x, y}}, Ink, Paper);
    d.Poly({{x + w - 3, y}, {x + w - 3, y + 3}, {x + w, y + 3}});
}

void Keyboard(Pen& d, double x, double y, double w, double h)
{
    // Five white keys of three pixels; black keys over the first, second
    // and fourth joins (C sharp, D sharp, F sharp).
    d.Box(x, y, w, h, Ink, Paper);
    for (int k = 1; k < 5; ++k)
        d.Line(x + 3 * k, y + h * 0.6, x + 3 * k, y + h);
    for (int k : {1, 2, 4})
        d.Fill(x + 3 * k - 0.5, y + 1, 2, h * 0.6, Ink);
}

void Bracket(Pen& d, const QString& digit)
{
    d.Poly({{1, 7}, {1, 4}, {4, 4}});
    d.Poly({{11, 4}, {14, 4}, {14, 7}});
    d.Text(digit, QRectF(4, 0, 8, 9), 9, true, Ink, true);
}

void Play(Pen& d, double x, double y, double h, const QColor& c = QColor(0, 128, 0))
{
    d.P().setPen(QPen(Ink, 1));
    d.P().setBrush(c);
    d.P().drawPolygon(QPolygonF({QPointF(x + 0.5, y + 0.5), QPointF(x + 0.5 + h * 0.8, y + 0.5 + h / 2),
                                 QPointF(x + 0.5, y + 0.5 + h)}));
}

void Staff(Pen& d, double x1, double x2, double top, double space, const QColor& c = Grey)
{
    for (int i = 0; i < 5; ++i)
        d.Line(x1, top + i * space, x2, top + i * space, c);
}

// The picture of one command; false when none is drawn for it.
bool Draw(Pen& d, unsigned id)
{
    QPainter& p = d.P();
    if (id >= ID_NOTE_VALUE_FIRST && id <= ID_NOTE_VALUE_LAST) {  // note values: breve .. 1/128
        const int value = int(id) - int(ID_NOTE_VALUE_WHOLE);
        const double x = value <= 0 ? 3.5 : 4;
        Note(d, value, x, value <= 0 ? 7.5 : 12.5, value <= 0 ? 16 : 13);
        return true;
    }
    switch (id) {
    // Accidentals of the next note.
    case ID_ACCIDENTAL_FIRST: d.MusicCentred(Code(DoubleFlat), 8, 7, 18); return true;
    case ID_ACCIDENTAL_FLAT: d.MusicCentred(Code(Flat), 8, 7, 18); return true;
    case ID_ACCIDENTAL_NONE: d.MusicCentred(Code(Natural), 8, 7.5, 21); return true;
    case ID_ACCIDENTAL_SHARP: d.MusicCentred(Code(Sharp), 8, 7.5, 21); return true;
    case ID_ACCIDENTAL_LAST: d.MusicCentred(Code(DoubleSharp), 8, 7.5, 20); return true;
    // Dots of the next note: none, one, two.
    case ID_NO_DOT: Note(d, 2, 5, 12.5, 13); return true;
    case ID_DOTTED: Note(d, 2, 2, 12.5, 13); d.Music(Code(Dot), 2.5, 12, 13); return true;
    case ID_DOUBLE_DOTTED:
        Note(d, 2, 1, 12.5, 13);
        d.Music(Code(Dot), 1.5, 12, 13);
        d.Music(Code(Dot), 4.5, 12, 13);
        return true;

    // Standard.
    case ID_FILE_NEW: Sheet(d, 3, 1, 10, 13); return true;  // new
    case ID_FILE_OPEN:                                        // open: a folder
        d.Poly({{1, 3}, {5, 3}, {6, 4}, {11, 4}, {11, 6}, {1, 6}, {1, 3}}, Ink, QColor(255, 255, 160));
        d.Poly({{1, 13}, {1, 6}, {13, 6}, {15, 8}, {12, 13}, {1, 13}}, Ink, QColor(255, 220, 64));
        d.Poly({{1, 13}, {4, 8}, {15, 8}}, Ink);
        return true;
    case ID_FILE_SAVE:  // save: a disk
        d.Box(1, 1, 13, 13, Ink, Blue);
        d.Fill(4, 2, 8, 6, Paper);
        d.Fill(5, 10, 6, 4, QColor(208, 208, 208));
        d.Fill(9, 11, 1, 2, Blue);
        return true;
    case ID_FILE_PRINT:  // print
        d.Box(4, 1, 7, 5, Ink, Paper);
        d.Box(1, 6, 13, 5, Ink, QColor(208, 208, 208));
        d.Box(4, 10, 7, 4, Ink, Paper);
        d.Fill(11, 8, 2, 1, QColor(0, 160, 0));
        return true;
    case ID_EDIT_CUT:  // cut: scissors
        d.Ellipse(1, 9, 4, 4, Ink);
        d.Ellipse(10, 9, 4, 4, Ink);
        d.Line(4, 9, 10, 1);
        d.Line(11, 9, 5, 1);
        return true;
    case ID_EDIT_COPY:  // copy: two sheets
        Sheet(d, 1, 1, 8, 9);
        Sheet(d, 6, 5, 8, 9);
        return true;
    case ID_EDIT_PASTE:  // paste: a clipboard with a sheet
        d.Box(1, 2, 10, 12, Ink, QColor(176, 128, 64));
        d.Box(3, 1, 6, 2, Ink, QColor(208, 208, 208));
        Sheet(d, 6, 6, 8, 8);
        return true;
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO: {  // undo, redo: a bent arrow back or on
        const bool undo = id == ID_EDIT_UNDO;
        QPainterPath path;
        auto X = [undo](double x) { return undo ? x : 15 - x; };
        path.moveTo(X(12), 13);
        path.cubicTo(X(14), 8, X(12), 4, X(7), 4);
        path.lineTo(X(5), 4);
        d.Path(path, Blue, 1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawPolygon(QPolygonF({QPointF(X(1.5), 4.5), QPointF(X(6), 0.5), QPointF(X(6), 8.5)}));
        return true;
    }

    // View: the zoom list and the zoom factor.
    case ID_ZOOM_LIST:
        d.Box(1, 4, 13, 6, Ink, Paper);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawPolygon(QPolygonF({QPointF(9, 6), QPointF(14, 6), QPointF(11.5, 9)}));
        return true;
    case ID_VIEW_ZOOM:
        d.Ellipse(1, 1, 8, 8, Ink, QColor(224, 240, 255));
        d.Line(8, 8, 13, 13, Ink, 2);
        d.Line(3, 5, 7, 5);
        d.Line(5, 3, 5, 7);
        return true;

    // Template System: leave it, back to the score.
    case ID_TEMPLATE_EXIT:
        d.Box(0, 1, 9, 12, Ink, Paper);
        Staff(d, 2, 7, 3, 2);
        Arrow(d, 5, 7, 13, 7, Red);
        return true;

    // The Template System bar: the sheet's pages and the stave commands.
    case ID_TEMPLATE_NAMES:  // names
        Staff(d, 7, 15, 3, 2);
        d.Text(QStringLiteral("A"), QRectF(0, 1, 8, 12), 10, true, Blue);
        return true;
    case ID_TEMPLATE_LAYOUT:  // layout and space: the distance between two staves
        Staff(d, 1, 11, 0.5, 1);
        Staff(d, 1, 11, 10.5, 1);
        Arrow(d, 13.5, 7, 13.5, 1, Blue);
        Arrow(d, 13.5, 7, 13.5, 14, Blue);
        return true;
    case ID_TEMPLATE_STAVES:  // stave lines
        Staff(d, 1, 15, 3, 2, Ink);
        d.Line(1, 13, 15, 13, Red);
        return true;
    case ID_TEMPLATE_CLEFS:  // default clef
        Staff(d, 1, 15, 3, 2);
        d.MusicCentred(Code(GClef), 6, 7.5, 11);
        return true;
    case ID_TEMPLATE_SOUND:  // sound: a loudspeaker
        p.setPen(Ink);
        p.setBrush(Grey);
        p.drawPolygon(QPolygonF({QPointF(1.5, 5.5), QPointF(4.5, 5.5), QPointF(8.5, 1.5), QPointF(8.5, 13.5),
                                 QPointF(4.5, 9.5), QPointF(1.5, 9.5)}));
        d.Line(11, 4, 11, 11);
        d.Line(13.5, 2, 13.5, 13);
        return true;
    case ID_TEMPLATE_BRACKETS:  // brackets and barlines
        Staff(d, 5, 15, 1, 1);
        Staff(d, 5, 15, 9, 1);
        d.Line(2, 0.5, 2, 14.5, Ink, 2);
        d.Line(10, 1, 10, 13, Ink);
        return true;
    case ID_TEMPLATE_INSERT_ABOVE:  // insert a stave above
    case ID_TEMPLATE_INSERT_BELOW: {  // below
        const bool above = id == ID_TEMPLATE_INSERT_ABOVE;
        Staff(d, 1, 15, above ? 9 : 1, 1);
        d.Line(4, above ? 3.5 : 11.5, 12, above ? 3.5 : 11.5, Blue, 2);
        d.Line(8, above ? -0.5 : 7.5, 8, above ? 7.5 : 15.5, Blue, 2);
        return true;
    }
    case ID_TEMPLATE_DELETE:  // delete the stave
        Staff(d, 1, 15, 5, 1);
        d.Line(3, 2, 13, 13, Red, 2);
        d.Line(13, 2, 3, 13, Red, 2);
        return true;

    // Note editing.
    case ID_NOTES_RESTS:  // notes and rests
        Note(d, 2, 1, 12.5, 13);
        d.MusicCentred(Code(RestQuarter), 11.5, 7.5, 13);
        return true;
    case ID_IRREGULAR_DIVISION: Bracket(d, QStringLiteral("5")); Note(d, 2, 2, 13.5, 8); Note(d, 2, 9, 13.5, 8); return true;
    case ID_FORMAT_TRANSPOSE:  // transpose: a note and an up and down arrow
        Note(d, 2, 1, 12.5, 13);
        Arrow(d, 11, 7, 11, 2);
        Arrow(d, 11, 8, 11, 13);
        return true;
    case ID_BEAM_JOIN: BeamedPair(d, 0); return true;
    case ID_BEAM_SUBGROUP: BeamedPair(d, 1); return true;
    case ID_BEAM_SPLIT: BeamedPair(d, 2); return true;
    case ID_BEAM_AUTOMATIC:
        BeamedPair(d, 0, Blue);
        d.Text(QStringLiteral("A"), QRectF(5, 4, 7, 8), 8, true, Blue);
        return true;
    case ID_SIGNS_BUTTON: d.MusicCentred(Code(GClef), 5.5, 7.5, 11); d.Line(12, 1, 12, 13); d.Line(14, 1, 14, 13, Ink, 1); return true;
    case ID_INSERT_KEY:  // key: two sharps
        d.MusicCentred(Code(Sharp), 4.5, 6, 16);
        d.MusicCentred(Code(Sharp), 11, 8.5, 16);
        return true;
    case ID_INSERT_TIME:  // time signature
        d.Text(QStringLiteral("3"), QRectF(3, -1, 10, 9), 9, true, Ink, true);
        d.Text(QStringLiteral("4"), QRectF(3, 6, 10, 9), 9, true, Ink, true);
        return true;

    // Direct formatting.
    case ID_TOGGLE_JUSTIFICATION:  // justification: notes pushed to both ends
        d.Line(1, 2, 1, 12);
        d.Line(14, 2, 14, 12);
        Arrow(d, 7, 7, 3, 7);
        Arrow(d, 8, 7, 12, 7);
        return true;
    case ID_TRIPLET: Bracket(d, QStringLiteral("3")); Note(d, 2, 2, 13.5, 8); Note(d, 2, 9, 13.5, 8); return true;
    case ID_ENHARMONIC_CHANGE:  // enharmonic change: sharp to flat and back
        d.MusicCentred(Code(Sharp), 3.5, 5.5, 14);
        d.MusicCentred(Code(Flat), 12, 5, 14);
        Arrow(d, 4, 12, 11, 12, Blue);
        return true;
    case ID_TOGGLE_STACCATO:  // staccato
        Note(d, 2, 4, 8.5, 13);
        d.MusicCentred(Code(Dot), 5.5, 12.5, 11);
        return true;
    case ID_TOGGLE_TENUTO:  // tenuto
        Note(d, 2, 4, 8.5, 13);
        d.Fill(3, 12, 6, 2);
        return true;
    case ID_TOGGLE_INVISIBLE:  // invisible: a grey, dashed outline
        Note(d, 2, 5, 12.5, 13, QColor(176, 176, 176));
        d.Line(1, 14, 14, 1, Red);
        return true;
    case ID_TOGGLE_NO_DURATION:  // no duration: a head without a stem and a zero
        d.Music(Code(BlackHead), 2, 10, 14);
        d.Text(QStringLiteral("0"), QRectF(8, 0, 8, 10), 9, true, Blue);
        return true;
    case ID_TOGGLE_SMALL:  // small
        Note(d, 2, 1, 12.5, 13);
        Note(d, 2, 9, 12.5, 8);
        return true;
    case ID_TOGGLE_FORCED_ACCIDENTAL:  // forced accidental: a sharp that must show
        d.MusicCentred(Code(Sharp), 6, 7.5, 15);
        d.Text(QStringLiteral("!"), QRectF(10, 1, 6, 13), 12, true, Blue);
        return true;
    case ID_TOGGLE_SUPPRESS_ACCIDENTAL:  // suppressed accidental
        d.MusicCentred(Code(Sharp), 7.5, 7.5, 15);
        d.Line(2, 13, 13, 2, Red, 1.5);
        return true;
    case ID_TOGGLE_MUTE:  // mute: a note with a cross over its sound
        Note(d, 2, 1, 12.5, 13);
        d.Line(9, 3, 14, 8, Red, 1.5);
        d.Line(14, 3, 9, 8, Red, 1.5);
        return true;
    case ID_GRACE_NOTE:  // grace note: an eighth with its slash
        Note(d, 3, 4, 12.5, 13);
        d.Line(3, 10, 11, 3, Ink);
        return true;

    // Note entry.
    case ID_CHORD_MODE:  // chord mode
        d.Music(Code(BlackHead), 4, 12.5, 14);
        d.Music(Code(BlackHead), 4, 9, 14);
        d.Music(Code(BlackHead), 4, 5.5, 14);
        d.Fill(7.6, 0, 1, 12.5);
        return true;
    case ID_MOUSE_ENTRY_MODE:  // mouse entry
        d.Box(5, 5, 7, 9, Ink, Paper);
        d.Line(5, 9, 12, 9);
        d.Line(8, 5, 8, 9);
        d.P().setPen(QPen(Ink, 1));
        d.Path([] { QPainterPath q; q.moveTo(8, 5); q.cubicTo(8, 2, 4, 3, 3, 0); return q; }());
        return true;
    // The mouse piano's own bar.
    case ID_MULTI_REST:  // rest
        d.MusicCentred(Code(RestQuarter), 8, 7.5, 15);
        return true;
    case ID_PIANO_SOUND_SETTINGS:  // sound settings: a loudspeaker
        d.Poly({{2, 5}, {5, 5}, {9, 2}, {9, 13}, {5, 10}, {2, 10}, {2, 5}}, Ink, Grey);
        d.P().setPen(QPen(Ink, 1));
        d.Path([] { QPainterPath q; q.moveTo(11, 5); q.quadTo(13, 7.5, 11, 10); return q; }());
        d.Path([] { QPainterPath q; q.moveTo(13, 3); q.quadTo(16, 7.5, 13, 12); return q; }());
        return true;
    case ID_PIANO_ZEBRA:  // zebra mode: keys crossed by the grey band
        Keyboard(d, 0, 2, 15, 11);
        d.Fill(0, 6, 15, 2, Grey);
        return true;
    case ID_PIANO_SIZE_ICON:  // reduced to a strip
        d.Box(1, 6, 14, 3, Ink, Paper);
        return true;
    case ID_PIANO_SIZE_SMALL:  // small keyboard
        Keyboard(d, 0, 7, 15, 6);
        return true;
    case ID_PIANO_SIZE_LARGE:  // large keyboard
        Keyboard(d, 0, 1, 15, 13);
        return true;
    case ID_PLAIN_KEY:  // no command of its own: a plain key
        d.Box(5, 3, 5, 9, Ink, Paper);
        return true;
    case ID_LINK_MIDI_KEYBOARD:  // the MIDI keyboard
        Keyboard(d, 0, 4, 15, 8);
        return true;

    // Sound.
    case ID_VOICE_PLAYBACK:  // voice playback: play one voice
        Play(d, 1, 1, 8);
        Note(d, 2, 9, 13, 12);
        return true;
    case ID_SYSTEM_PLAYBACK:  // system playback: play all staves
        Play(d, 1, 2, 9);
        for (int i = 0; i < 3; ++i)
            d.Line(8, 6 + 3 * i, 15, 6 + 3 * i, Ink);
        d.Line(8, 6, 8, 12);
        return true;
    case ID_RHYTHMIC_PLAYING_IN:  // rhythmic playing in: record
        d.Ellipse(2, 2, 10, 10, Ink, Red);
        return true;
    case ID_VIEW_MOUSE_PIANO:  // the mouse piano
        Keyboard(d, 0, 6, 15, 8);
        d.Poly({{10, 0}, {10, 4}, {12, 4}, {13, 6}}, Ink);
        return true;

    // Graphics.
    case ID_LINE: d.Line(2, 12, 13, 2); return true;
    case ID_POLYGON: d.Poly({{2, 12}, {7, 2}, {13, 6}, {11, 12}, {2, 12}}, Ink, QColor(255, 255, 192)); return true;
    case ID_RECTANGLE: d.Box(2, 3, 11, 8, Ink, QColor(255, 255, 192)); return true;
    case ID_ELLIPSE: d.Ellipse(1, 3, 13, 8, Ink, QColor(255, 255, 192)); return true;
    case ID_TEXT_FIELD:  // text field: lines of text in a frame
        d.Box(1, 1, 13, 12, Ink, Paper);
        d.Text(QStringLiteral("A"), QRectF(1, 0, 8, 9), 8, true, Blue, true);
        for (int y : {9, 11})
            d.Line(3, y, 12, y, Grey);
        d.Line(9, 4, 12, 4, Grey);
        d.Line(9, 6, 12, 6, Grey);
        return true;
    case ID_PLAIN_TEXT: d.Text(QStringLiteral("T"), QRectF(0, 0, 16, 15), 14, true, Ink, true); return true;
    case ID_WAVY_LINE: {  // wavy line
        QPainterPath path;
        path.moveTo(0, 7);
        for (int x = 0; x < 14; x += 7) {
            path.cubicTo(x + 1, 3, x + 3, 3, x + 3.5, 7);
            path.cubicTo(x + 4, 11, x + 6, 11, x + 7, 7);
        }
        d.Path(path);
        return true;
    }
    case ID_SLUR: {  // slur
        QPainterPath path;
        path.moveTo(1, 11);
        path.cubicTo(4, 3, 11, 3, 14, 11);
        path.cubicTo(11, 5, 4, 5, 1, 11);
        d.Path(path);
        return true;
    }
    case ID_CRESCENDO: d.Line(14, 3, 1, 7); d.Line(1, 7, 14, 11); return true;  // crescendo
    case ID_DECRESCENDO: d.Line(1, 3, 14, 7); d.Line(14, 7, 1, 11); return true;  // decrescendo
    case ID_REPEAT_BOX:                                                           // repeat box
        d.Poly({{2, 13}, {2, 2}, {14, 2}});
        d.Text(QStringLiteral("1."), QRectF(3, 3, 9, 9), 9, true, Ink, true);
        return true;
    case ID_TUPLET_BRACKET: Bracket(d, QStringLiteral("3")); d.Line(1, 12, 14, 12, Grey); return true;  // triplet bracket
    case ID_GUITAR_DIAGRAM:  // guitar diagram
        for (int i = 0; i < 4; ++i)
            d.Line(3 + 3 * i, 2, 3 + 3 * i, 13);
        d.Fill(3, 1, 10, 2);
        for (int j = 1; j < 4; ++j)
            d.Line(3, 2 + 3 * j, 12, 2 + 3 * j);
        d.Ellipse(4.5, 3, 2, 2, Ink, Ink);
        d.Ellipse(7.5, 9, 2, 2, Ink, Ink);
        return true;
    case ID_MUSIC_SYMBOL: d.MusicCentred(Code(Segno), 8, 7.5, 16); return true;  // music symbol
    case ID_GALLERY:                                                        // gallery: a stack of cards
        d.Box(5, 0, 9, 8, Ink, QColor(255, 255, 192));
        d.Box(3, 2, 9, 8, Ink, QColor(255, 255, 224));
        d.Box(1, 4, 9, 10, Ink, Paper);
        Note(d, 3, 3, 12, 10);
        return true;
    default: return false;
    }
}

QImage Picture(unsigned id, int scale, bool* drawn)
{
    QImage image(Width * scale, Height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    Pen d(p);
    *drawn = Draw(d, id);
    p.end();
    // The bars cut the pictures out of a strip by its light grey ground
    // (0xC0C0C0): a pixel of exactly that grey (a grey line smoothed over
    // white, say) would vanish, so it is moved off it.
    // At 1x every pixel is either drawn or ground, as the bars' embossed
    // look of a disabled button takes every pixel not of the ground as ink.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            QRgb px = result.pixel(x, y);
            if (scale == 1)
                px = qAlpha(px) >= 80 ? (px | 0xFF000000u) : 0u;
            if (qAlpha(px) && (px & 0xFFFFFFu) == 0xC0C0C0u)
                px = qRgba(200, 200, 200, qAlpha(px));
            result.setPixel(x, y, px);
        }
    return result;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::vector<std::vector<unsigned>> Bars(std::vector<int>* resourceIds)
{
    std::vector<std::vector<unsigned>> bars;
    std::istringstream in(BarText);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int resource = 0;
        if (!(fields >> resource))
            continue;
        std::vector<unsigned> ids;
        unsigned id = 0;
        while (fields >> id)
            ids.push_back(id);
        resourceIds->push_back(resource);
        bars.push_back(ids);
    }
    return bars;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_button_images <music font> <output.cpp> <sheet folder>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int font = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (font < 0 || QFontDatabase::applicationFontFamilies(font).isEmpty()) {
        std::fprintf(stderr, "make_button_images: cannot load the music font %s\n", argv[1]);
        return 1;
    }
    g_musicFamily = QFontDatabase::applicationFontFamilies(font).front();

    std::vector<int> resources;
    const auto bars = Bars(&resources);
    std::set<unsigned> ids;
    for (const auto& bar : bars)
        for (unsigned id : bar)
            if (id)
                ids.insert(id);

    std::string out =
        "// Generated by make_button_images: the PNG pictures of the toolbar buttons.\n"
        "#include \"resources/toolbars/ButtonImageData.h\"\n\nnamespace {\n";
    std::string table;
    std::map<unsigned, QImage> small, large;
    for (unsigned id : ids) {
        bool drawn1 = false, drawn2 = false;
        small[id] = Picture(id, 1, &drawn1);
        large[id] = Picture(id, 2, &drawn2);
        if (!drawn1 || !drawn2) {
            std::fprintf(stderr, "make_button_images: no picture for command %u\n", id);
            return 1;
        }
        for (int scale : {1, 2}) {
            const QByteArray png = Png(scale == 1 ? small[id] : large[id]);
            out += "const unsigned char Image" + std::to_string(id) + "x" + std::to_string(scale) + "[] = {";
            for (int i = 0; i < png.size(); ++i) {
                if (i % 20 == 0)
                    out += "\n    ";
                out += std::to_string(int(static_cast<unsigned char>(png[i]))) + ",";
            }
            out += "\n};\n";
        }
        const std::string n = std::to_string(id);
        table += "    {" + n + ", Image" + n + "x1, sizeof Image" + n + "x1, Image" + n + "x2, sizeof Image" + n +
                 "x2},\n";
    }
    out += "}  // namespace\n\nconst CButtonImageData ButtonImageTable[] = {\n" + table +
           "};\nconst int ButtonImageCount = int(sizeof ButtonImageTable / sizeof ButtonImageTable[0]);\n";
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), qint64(out.size())) != qint64(out.size())) {
        std::fprintf(stderr, "make_button_images: cannot write %s\n", argv[2]);
        return 1;
    }

    // The sheets: every bar as a row of buttons on the classic face colour.
    QDir().mkpath(QString::fromLocal8Bit(argv[3]));
    for (std::size_t b = 0; b < bars.size(); ++b)
        for (int scale : {1, 2}) {
            const int step = 23 * scale;
            QImage sheet(std::max<int>(1, int(bars[b].size())) * step, 22 * scale, QImage::Format_RGB32);
            sheet.fill(QColor(208, 208, 208));
            QPainter p(&sheet);
            for (std::size_t i = 0; i < bars[b].size(); ++i)
                if (bars[b][i])
                    p.drawImage(int(i) * step + 3 * scale, 3 * scale,
                                scale == 1 ? small[bars[b][i]] : large[bars[b][i]]);
            p.end();
            sheet.save(QStringLiteral("%1/bar-%2@%3x.png").arg(QString::fromLocal8Bit(argv[3])).arg(resources[b]).arg(scale));
        }
    return 0;
}
