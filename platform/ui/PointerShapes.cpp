#include "platform/ui/PointerShapes.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <map>

namespace {

constexpr int Side = 32;

// The system arrow's outline, tip at (1, 1): every program pointer starts
// from it, so the hot spot is where users expect it.
void DrawArrow(QPainter& p)
{
    const QPolygonF arrow{{1, 1}, {1, 18}, {5, 14}, {8.5, 21}, {11, 20}, {7.5, 13}, {13, 13}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

// A ship's anchor at the lower right: the object goes to another note.
void DrawAnchorBadge(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath anchor;
    anchor.addEllipse(QPointF(23, 15.5), 2, 2);
    anchor.moveTo(23, 17.5);
    anchor.lineTo(23, 29);
    anchor.moveTo(19, 20);
    anchor.lineTo(27, 20);
    anchor.moveTo(16, 24);
    anchor.quadTo(17, 29, 23, 29);
    anchor.quadTo(29, 29, 30, 24);
    p.drawPath(anchor);  // a white halo keeps it readable on black
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(anchor);
}

// A framed square with handles at the lower right: an object to mark.
void DrawObjectBadge(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(16.5, 17.5, 12, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QPointF c : {QPointF(16.5, 17.5), QPointF(28.5, 17.5), QPointF(16.5, 27.5), QPointF(28.5, 27.5)})
        p.drawRect(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3));
}

// The voice's number in a box at the lower right; the current voice's box
// is filled.
void DrawVoiceBadge(QPainter& p, int voice, bool current)
{
    const QRectF box(17.5, 16.5, 12, 13);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(current ? Qt::black : Qt::white);
    p.drawRect(box);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(current ? Qt::white : Qt::black);
    p.drawText(box, Qt::AlignCenter, QString::number(voice + 1));
}

// The pointing hand: the index finger up, its tip the hot spot.
constexpr QPoint HandHotSpot(10, 1);

QCursor DrawnHand()
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const QPolygonF hand{{9, 1},   {11, 1},  {12, 2},  {12, 11}, {13, 10}, {15, 10}, {16, 11},
                             {16, 12}, {17, 11}, {19, 11}, {20, 12}, {20, 13}, {21, 12}, {23, 12},
                             {24, 13}, {24, 22}, {22, 27}, {12, 27}, {5, 20},  {4, 17},  {5, 16},
                             {7, 16},  {8, 17},  {8, 2}};
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(hand);
        // The folded fingers.
        p.drawLine(QPointF(12, 11), QPointF(12, 15));
        p.drawLine(QPointF(16, 12), QPointF(16, 15));
        p.drawLine(QPointF(20, 13), QPointF(20, 15));
    }
    return QCursor(QPixmap::fromImage(image), HandHotSpot.x(), HandHotSpot.y());
}

QCursor Drawn(int id)
{
    if (id == pointer::PointingHand)
        return DrawnHand();
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        DrawArrow(p);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (id == pointer::Anchor)
            DrawAnchorBadge(p);
        else if (id == pointer::Object)
            DrawObjectBadge(p);
        else if (id >= pointer::OtherVoice && id < pointer::OtherVoice + pointer::VoiceBands)
            DrawVoiceBadge(p, id - pointer::OtherVoice, false);
        else
            DrawVoiceBadge(p, id - pointer::CurrentVoice, true);
    }
    return QCursor(QPixmap::fromImage(image), 1, 1);
}

bool IsDrawn(int id)
{
    return id == pointer::Move || id == pointer::Anchor || id == pointer::Object ||
           (id >= pointer::OtherVoice && id < pointer::CurrentVoice + pointer::VoiceBands);
}

// The shapes the system has (the program's other pointers stand in as the
// nearest of them).
bool SystemShape(int id, Qt::CursorShape& shape)
{
    switch (id) {
    case pointer::Arrow: shape = Qt::ArrowCursor; return true;
    case pointer::IBeam: shape = Qt::IBeamCursor; return true;
    case pointer::FourWay: shape = Qt::SizeAllCursor; return true;
    case pointer::Cross: shape = Qt::CrossCursor; return true;
    case pointer::ChordMode: shape = Qt::UpArrowCursor; return true;
    case pointer::GripTop:
    case pointer::GripBottom: shape = Qt::SizeVerCursor; return true;
    case pointer::EntryOnChord: shape = Qt::PointingHandCursor; return true;
    case pointer::EntryBetween: shape = Qt::CrossCursor; return true;
    case pointer::EntryOtherElement: shape = Qt::ForbiddenCursor; return true;
    default: return false;
    }
}

}  // namespace

bool IsKnownPointer(int id)
{
    Qt::CursorShape shape;
    return IsDrawn(id) || SystemShape(id, shape);
}

QCursor PointerCursor(int id)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!IsDrawn(id)) {
        SystemShape(id, shape);
        return QCursor(shape);
    }
    // User interface thread only, as every window.
    static std::map<int, QCursor> drawn;
    auto it = drawn.find(id);
    if (it == drawn.end())
        it = drawn.emplace(id, Drawn(id)).first;
    return it->second;
}
