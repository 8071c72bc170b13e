/*
 * Keeps a polygon as whole-number corners in object units relative to its anchor, and draws, hit
 * tests, reshapes and drags it. Drawing and the region take each corner along the same path:
 * object units to document units, plus the anchor, then to device pixels. The tracker edits its
 * own copies in document units, and ApplyTracker() brings them back to object units. Reshaping
 * overwrites the stored corners, so the rounding of repeated transforms adds up.
 */
#include "graphics/PolygonObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "graphics/TrackerHost.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/Region.h"
#include "platform/ui/PointerShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A stored corner takes at least two bytes (two one-byte coordinates).
constexpr size_t kMinCornerBytes = 2;

// Truncated toward zero. The sines and cosines of the corners' angles come
// out a hair away from their exact values (cos 120 degrees a little above
// -1/2), so a value within that hair of a whole number counts as that
// number: the triangle's lower corners lie 32 units down, not 31.
int Trunc(double v)
{
    // Converting a double outside the range of int is undefined in C++, so the value is limited
    // first.
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    const double whole = std::round(v);
    // For example 31.99999999999999 becomes 32, while 55.43 is too far from a whole number and is
    // cut to 55, and -55.43 to -55.
    return int(std::abs(v - whole) < 1e-9 ? whole : v);
}

CPoint Mean(const std::vector<CPoint>& points)
{
    if (points.empty())
        return CPoint(0, 0);
    // Summed in 64 bits, since a few large 32-bit coordinates could overflow an int. The triangle
    // (0, -64), (55, 32), (-55, 32) sums to zero both ways, so its mean is (0, 0).
    int64_t sx = 0, sy = 0;
    for (const CPoint& p : points) {
        sx += p.x;
        sy += p.y;
    }
    const int64_t n = int64_t(points.size());
    return CPoint(int(sx / n), int(sy / n));
}

}  // namespace

CPolygonObject::CPolygonObject(CVoiceItem* owner, int corners) : CGraphicObject(owner)
{
    // A negative count is raised to 0 here; cast to size_t as it is, it would ask for an enormous
    // array.
    m_corners.resize(size_t(std::max(corners, 0)));
    if (owner)
        MakeRegular(corners);
}

void CPolygonObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    if (ar.IsStoring()) {
        uint32_t count = uint32_t(m_corners.size());
        f(count).WriteCount(ar);
    } else {
        m_corners.assign(ReadBoundedCount(ar, kMinCornerBytes), CPoint());
    }
    // In both directions the vector has its final size by now, so the same loop writes the corners
    // or fills them.
    for (CPoint& p : m_corners)
        f(p).SerializePoint(ar);
    f(m_bFilled).SerializeByte(ar);
    f(m_nWidth).SerializeByte(ar);
    f(m_fillColor).SerializeColor(ar);
    f(m_color).SerializeColor(ar);
}

CGraphicObject* CPolygonObject::Clone() const
{
    return new CPolygonObject(*this);
}

int CPolygonObject::GetType() const
{
    return graphicPolygon;
}

void CPolygonObject::MakeRegular(int n)
{
    n = std::max(n, 0);
    m_corners.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Sine for x and negated cosine for y start at the top and run clockwise, as y grows
        // downwards. Four corners come out as (0, -64), (64, 0), (0, 64), (-64, 0). With n at 0
        // the loop never runs, so nothing is divided by zero.
        const double a = 2 * std::numbers::pi * i / n;
        m_corners[size_t(i)] = CPoint(Trunc(std::sin(a) * 64), Trunc(std::cos(a) * -64));
    }
}

// Works on the corners already there and does not change their number. Ten corners and a notch of
// 60 give m = 5 and an inner radius of 40: corner 0 is (0, -100), corner 1 at 36 degrees is (23,
// -32), and corner 2 at 72 degrees is (95, -30). With fewer than two corners nothing happens.
void CPolygonObject::MakeStar(int notchPercent)
{
    const int m = GetCornerCount() / 2;
    const int inner = 100 - notchPercent;
    for (int k = 0; k < m; ++k) {
        const double outer = 2 * k * std::numbers::pi / m;
        const double between = (2 * k + 1) * std::numbers::pi / m;
        m_corners[size_t(2 * k)] = CPoint(Trunc(std::sin(outer) * 100), Trunc(std::cos(outer) * -100));
        m_corners[size_t(2 * k + 1)] = CPoint(Trunc(inner * std::sin(between)), -Trunc(inner * std::cos(between)));
    }
}

CPoint CPolygonObject::GetCentroid() const
{
    return Mean(m_corners);
}

void CPolygonObject::Transform(int mirror, int degrees, int widthNum, int widthDen, int heightNum, int heightDen)
{
    if (m_corners.empty())
        return;
    // Taken once before the loop, because the loop overwrites the corners it is computed from and
    // a moving centre would distort the shape.
    const CPoint c = GetCentroid();
    const double radians = degrees * std::numbers::pi / 180;
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    for (CPoint& p : m_corners) {
        int x = p.x - c.x;
        int y = p.y - c.y;
        if (mirror == 1)
            y = -y;
        else if (mirror == 2)
            x = -x;
        if (degrees != 0) {
            // Both results need the old x and y, hence the temporaries. At 90 degrees the point
            // (10, 0) becomes (0, -10), straight above the centre. Scaling follows on the turned
            // point, so a doubled height then gives (0, -20), while a doubled width leaves it
            // alone.
            const int rx = Trunc(cs * x + sn * y);
            const int ry = Trunc(cs * y - sn * x);
            x = rx;
            y = ry;
        }
        if (widthNum != widthDen)
            x = MulDiv(x, widthNum, widthDen);
        if (heightNum != heightDen)
            y = MulDiv(y, heightNum, heightDen);
        p = CPoint(x + c.x, y + c.y);
    }
}

bool CPolygonObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    if (m_corners.empty())
        return true;
    const CPoint anchor = positionOverride ? *positionOverride : GetAnchorPoint(false);
    std::vector<CPoint> points(m_corners);
    for (CPoint& p : points) {
        UnitsToDoc(p);
        p.Offset(anchor.x, anchor.y);
        mapping.DocToDevicePoint(p);
    }
    const CBrush oldBrush = dc.SelectObject(m_bFilled ? CBrush(ObjectInkColor(m_fillColor)) : CBrush::Null());
    // A width of 0 keeps this null pen; without selecting it, the pen already in the context would
    // outline the polygon.
    CPen pen(PS_NULL, 0, 0);
    if (m_nWidth != 0) {
        int width = m_nWidth;
        ThicknessToDevice(width, mapping);
        pen = CPen(PS_SOLID, width, ObjectInkColor(m_color));
    }
    const CPen oldPen = dc.SelectObject(pen);
    dc.Polygon(points.data(), int(points.size()));
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    return true;
}

CGraphicTracker* CPolygonObject::CreateTracker()
{
    auto* tracker = new CPolygonTracker;
    tracker->Attach(this);
    return tracker;
}

CRect CPolygonObject::GetRect() const
{
    const CPoint anchor = GetAnchorPoint(false);
    if (m_corners.empty())
        return CRect(anchor.x, anchor.y, anchor.x, anchor.y);
    // Starts from a real corner, as a box starting at zero would also take in the anchor when the
    // polygon lies away from it.
    CRect r(m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y);
    for (const CPoint& p : m_corners) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    UnitsToDoc(r);
    r.OffsetRect(anchor.x, anchor.y);
    return r;
}

void CPolygonObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    const CPoint anchor = GetAnchorPoint(false);
    std::vector<CPoint> points(m_corners);
    for (CPoint& p : points) {
        UnitsToDoc(p);
        p.Offset(anchor.x, anchor.y);
        mapping.DocToDevicePoint(p);
    }
    // Fewer than three corners enclose no area, so the caller gets an empty region rather than one
    // left unset.
    if (points.size() < 3)
        region.CreateRectRgn(0, 0, 0, 0);
    else
        region.CreatePolygonRgn(points.data(), int(points.size()), ALTERNATE);
}

CRect CPolygonObject::GetBoundsRect(const CViewMapping& mapping) const
{
    // The tracker puts its handles HandleSize pixels outside the corners, so the bounds grow by as
    // much to take them in.
    return InflateInPixels(GetRect(), mapping, HandleSize, HandleSize);
}

bool CPolygonObject::ApplyTracker(CGraphicTracker& tracker)
{
    const auto* polygon = dynamic_cast<const CPolygonTracker*>(&tracker);
    if (!polygon)
        return false;
    const std::vector<CPoint> corners = polygon->StoredCorners();
    // Corners are matched by index, so a tracker attached before the number of corners changed is
    // refused and the polygon stays as it was.
    if (corners.size() != m_corners.size())
        return false;
    const CPoint anchor = GetAnchorPoint(false);
    for (size_t i = 0; i < corners.size(); ++i) {
        CPoint p(corners[i].x - anchor.x, corners[i].y - anchor.y);
        DocToUnits(p);
        m_corners[i] = p;
    }
    return true;
}

void CPolygonObject::Offset(int dx, int dy)
{
    for (CPoint& p : m_corners)
        OffsetInUnits(p, dx, dy);
}

// ---------------------------------------------------------------- tracker

void CPolygonTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    // Emptied first, so that attaching null or another kind of object leaves no handles from the
    // polygon before.
    m_corners.clear();
    m_offsets.clear();
    const auto* polygon = dynamic_cast<const CPolygonObject*>(object);
    if (!polygon)
        return;
    const CPoint anchor = polygon->GetAnchorPoint(false);
    // The corner is taken by value because the conversion and the shift change it in place.
    for (CPoint p : polygon->GetCorners()) {
        polygon->UnitsToDoc(p);
        p.Offset(anchor.x, anchor.y);
        m_corners.push_back(Shown(p));
    }
    // The handle squares sit outside the polygon, away from its centroid.
    const CPoint c = Mean(m_corners);
    const int h = CGraphicObject::HandleSize;
    // A corner left of the centroid has its handle moved left and one above it upwards; a corner
    // level with the centroid counts as right or below. Around (0, 0), the corner (-55, 32) gets
    // (-h, h).
    for (const CPoint& p : m_corners)
        m_offsets.emplace_back(p.x < c.x ? -h : h, p.y < c.y ? -h : h);
}

CPoint CPolygonTracker::GetHandlePoint(int n) const
{
    // Handles count from 1 and corners from 0; a number outside the range gives the origin.
    if (n < 1 || n > int(m_corners.size()))
        return CPoint(0, 0);
    return m_corners[size_t(n - 1)];
}

int CPolygonTracker::GetHandleCursor(int) const
{
    return pointer::Cross;
}

CSize CPolygonTracker::GetHandleOffset(int n) const
{
    if (n < 1 || n > int(m_offsets.size()))
        return CSize(0, 0);
    return m_offsets[size_t(n - 1)];
}

void CPolygonTracker::MoveHandle(int n, CPoint devicePoint, CTrackerHost& view)
{
    CPoint p = devicePoint;
    view.TrackerMapping().DeviceToDocPoint(p);
    // The move is the step since the last pointer position, so a corner keeps its distance from
    // the pointer instead of jumping to it. For this m_current has to be updated on every call, or
    // earlier steps would be added again.
    const CSize d = p - m_current;
    if (n == CGraphicTracker::HitBody) {
        for (CPoint& corner : m_corners)
            corner = corner + d;
    } else if (n >= 1 && n <= int(m_corners.size())) {
        CPoint& corner = m_corners[size_t(n - 1)];
        corner = corner + d;
    }
    m_current = p;
}

void CPolygonTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    if (m_corners.empty())
        return;
    std::vector<CPoint> points(m_corners);
    for (CPoint& p : points)
        mapping.DocToDevicePoint(p);
    dc.Polygon(points.data(), int(points.size()));
}

std::vector<CPoint> CPolygonTracker::StoredCorners() const
{
    std::vector<CPoint> corners;
    corners.reserve(m_corners.size());
    for (const CPoint& p : m_corners)
        corners.push_back(Stored(p));
    return corners;
}
