/*
 * Keeps a horizontal span as two end offsets and a height in object units and works out document
 * coordinates from its anchors whenever they are needed. The tracker copies those coordinates when
 * it attaches, and dragging changes that copy alone. ApplyTracker then measures the copy against
 * the anchors again and stores the result as offsets.
 */
#include "graphics/SpanObject.h"

#include "graphics/ObjectDrawing.h"
#include "graphics/TrackerHost.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/ui/PointerShapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

CSpanObject::CSpanObject(CVoiceItem* owner, int left, int right, int height)
    : CGraphicObject(owner), m_nLeft(left), m_nRight(right), m_nHeight(height)
{
}

void CSpanObject::SerializeSpan(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_nLeft).SerializeSigned(ar);
    f(m_nRight).SerializeSigned(ar);
    f(m_nHeight).SerializeSigned(ar);
    f(m_color).SerializeColor(ar);
}

// An override stands for both anchors, so the drawn width is then just the difference of the two
// end offsets. Without an anchor offset the end likewise falls back to the start point.
void CSpanObject::GetSpanAnchors(const CPoint* positionOverride, CPoint& start, CPoint& end) const
{
    if (positionOverride) {
        start = end = *positionOverride;
        return;
    }
    start = GetAnchorPoint(false);
    end = GetAnchorOffset() != 0 ? GetAnchorPoint(true) : start;
}

int CSpanObject::LeftX(CPoint start) const
{
    int x = m_nLeft;
    UnitsToDoc(x);
    return start.x + x;
}

int CSpanObject::RightX(CPoint end) const
{
    int x = m_nRight;
    UnitsToDoc(x);
    return end.x + x;
}

int CSpanObject::HeightY(CPoint start, int height) const
{
    UnitsToDoc(height);
    return start.y + height;
}

int CSpanObject::LineY(CPoint start) const
{
    return HeightY(start, m_nHeight);
}

CPoint CSpanObject::GetOrigin() const
{
    const CPoint start = GetAnchorPoint(false);
    return CPoint(LeftX(start), LineY(start));
}

void CSpanObject::Offset(int dx, int dy)
{
    // The distances come in document units, so each value is converted, moved and converted back,
    // rounding on its own.
    auto move = [this](int32_t& value, int d) {
        int v = value;
        UnitsToDoc(v);
        v += d;
        value = DocToUnits(v);
    };
    move(m_nLeft, dx);
    move(m_nRight, dx);
    move(m_nHeight, dy);
}

bool CSpanObject::ApplyTracker(CGraphicTracker& tracker)
{
    const auto* span = dynamic_cast<const CSpanTracker*>(&tracker);
    if (!span)
        return false;
    const CPoint start = GetAnchorPoint(false);
    const CPoint end = GetAnchorPoint(true);
    // The height is taken from the left end and the start anchor alone; the end anchor gives only
    // the x the right end is measured from.
    const CPoint left = span->StoredLeft();
    const CPoint right = span->StoredRight();
    int l = left.x - start.x;
    int r = right.x - end.x;
    int h = left.y - start.y;
    m_nLeft = DocToUnits(l);
    m_nRight = DocToUnits(r);
    m_nHeight = DocToUnits(h);
    return true;
}

CRect CSpanObject::GetBoundsRect(const CViewMapping& mapping) const
{
    return InflateInPixels(GetRect(), mapping, HandleSize, HandleSize);
}

// ---------------------------------------------------------------- tracker

void CSpanTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    const auto* span = dynamic_cast<const CSpanObject*>(object);
    if (!span)
        return;
    const CPoint start = span->GetAnchorPoint(false);
    const CPoint end = span->GetAnchorPoint(true);
    const CPoint left = Shown(CPoint(span->LeftX(start), span->LineY(start)));
    m_nLeftX = left.x;
    m_nY = left.y;
    // Only x is kept here, so the y of 0 is a dummy; the line's height came from the left end.
    m_nRightX = Shown(CPoint(span->RightX(end), 0)).x;
}

void CSpanTracker::SetSteps(int verticalStep, int minimumWidth)
{
    // MoveHandle divides by the step, so it must not be zero.
    m_nStep = std::max(verticalStep, 1);
    m_nMinWidth = std::max(minimumWidth, 0);
}

CPoint CSpanTracker::GetHandlePoint(int n) const
{
    return CPoint(n == 1 ? m_nLeftX : m_nRightX, m_nY);
}

int CSpanTracker::GetHandleCursor(int) const
{
    return pointer::Cross;
}

CSize CSpanTracker::GetHandleOffset(int n) const
{
    return CSize(n == 1 ? -CGraphicObject::HandleSize : CGraphicObject::HandleSize, 0);
}

void CSpanTracker::MoveHandle(int n, CPoint devicePoint, CTrackerHost& view)
{
    CPoint p = devicePoint;
    view.TrackerMapping().DeviceToDocPoint(p);
    // m_current is the last mouse point the ends have followed.
    const int lastX = m_current.x;
    const int lastY = m_current.y;
    // Whole steps only; a half step rounds away from zero.
    const int64_t raw = int64_t(p.y) - lastY;
    // With a step of 100, a move of 49 gives (98 + 100) / 200 = 0 steps and one of 50 gives 1; -50
    // gives -100 through the sign below. The 64-bit type keeps the doubling from overflowing.
    const int64_t steps = (std::abs(raw) * 2 + m_nStep) / (2 * int64_t(m_nStep));
    const int dy = int(raw < 0 ? -steps * m_nStep : steps * m_nStep);
    int x = p.x;
    if (n == 1) {
        x = std::min(x, m_nRightX - m_nMinWidth);
        m_nLeftX += x - lastX;
    } else if (n == 2) {
        x = std::max(x, m_nLeftX + m_nMinWidth);
        m_nRightX += x - lastX;
    } else {
        m_nLeftX += x - lastX;
        m_nRightX += x - lastX;
        m_nY += dy;
    }
    // Storing the limited x and the stepped y, not the raw mouse point, carries the unused rest
    // over to the next call. With a step of 100, a mouse going to 30 moves nothing, and going on
    // to 60 is still measured from 0 and gives a full step.
    m_current = CPoint(x, lastY + dy);
}
