/*
 * Holds a slur as four Bézier points in object units, the first two relative to the start anchor
 * and the last two to the end anchor. GetDocPoints turns them into document coordinates, and
 * drawing, bounds, hit region and tracker start from its result. Draw either passes the points to
 * the smoothing routine or fills a crescent between two curves, with the gaps of a dashed slur cut
 * out of the clip. The tracker keeps the ends as points but the inner points as angle and ratio to
 * the chord, so the shape follows a dragged end; ApplyTracker turns the outcome back into object
 * units.
 */
#include "graphics/SlurObject.h"

#include "graphics/GeometryHelpers.h"
#include "graphics/GraphicFactory.h"
#include "graphics/NoteSpan.h"
#include "graphics/ObjectDrawing.h"
#include "graphics/TrackerHost.h"
#include "graphics/TrackerKeys.h"
#include "model/app/AdaptFlags.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/PathBuilder.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/Region.h"
#include "platform/ui/PointerShapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// The line distance the thicknesses are drawn with when the slur has no
// owner (the gallery's previews); the geometry keeps the unowned one.
constexpr int kUnownedDrawSpace = 100;
// The anti-aliased edge is followed to half a pixel.
constexpr double kSmoothTolerance = 0.5;
// The smoothing surface is the slur's box; a slur of more pixels than a
// large screen (only damaged geometry or extreme zoom makes one) is drawn
// plain.
constexpr int64_t kMaxSmoothPixels = 4096 * 2048;

CPoint Add(CPoint a, CPoint b)
{
    return CPoint(a.x + b.x, a.y + b.y);
}

// a * b / c rounded to the nearest, halves away from zero, as MulDiv does,
// for values beyond 32 bits.
int64_t MulDiv64(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return -1;
    // The product of two 64-bit values always fits 128 bits. The sign is taken off before half the
    // divisor is added, so 5 / 2 gives 3 and -5 / 2 gives -3.
    const __int128 product = __int128(a) * b;
    const __int128 half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const __int128 magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return int64_t(negative ? -magnitude : magnitude);
}

// The context hit regions are built on: a memory context, made once.
CDC& RegionDC()
{
    // The context is kept for the life of the program and shared by all slurs; each use begins a
    // new path, which drops what the last one left.
    static CDC* dc = [] {
        auto* context = new CDC;
        context->CreateCompatibleDC(nullptr);
        return context;
    }();
    return *dc;
}

}  // namespace

CSlurObject::CSlurObject(CVoiceItem* owner) : CGraphicObject(owner) {}

void CSlurObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    // One sequence of calls both loads and stores, so the order of these fields is the record's
    // layout.
    for (CPoint& p : m_points)
        f(p).SerializePoint(ar);
    f(m_color).SerializeColor(ar);
    f(m_nEndThickness).SerializeByte(ar);
    f(m_nMiddleThickness).SerializeByte(ar);
    f(m_nDashSpace).SerializeByte(ar);
    f(m_nDashFlags).SerializeByte(ar);
}

CGraphicObject* CSlurObject::Clone() const
{
    return new CSlurObject(*this);
}

int CSlurObject::GetType() const
{
    return graphicSlur;
}

void CSlurObject::GetDocPoints(const CPoint* positionOverride, CPoint points[4]) const
{
    // An override stands in for both anchors, so the slur is then drawn with its own offsets
    // alone, whatever the distance of its notes.
    const CPoint start = positionOverride ? *positionOverride : GetAnchorPoint(false);
    const CPoint end = positionOverride ? *positionOverride : GetAnchorPoint(true);
    for (int i = 0; i < 4; ++i) {
        CPoint p = m_points[i];
        UnitsToDoc(p);
        // The inner points go with the end they belong to: when the end note moves, points 2 and 3
        // move together and the start half stays.
        points[i] = Add(p, i < 2 ? start : end);
    }
}

int CSlurObject::DrawSpace() const
{
    return GetOwner() ? GetLineDistance() : kUnownedDrawSpace;
}

int CSlurObject::EndThicknessPixels(const CViewMapping& mapping) const
{
    // Thickness counts in 32nds of the line distance, and the 16 rounds to the nearest. A value of
    // 4 at a distance of 200 gives 816 / 32 = 25 document units. At least one pixel is left so
    // that a thin slur does not vanish when zoomed out.
    return std::max(mapping.ScaleY((m_nEndThickness * DrawSpace() + 16) / 32), 1);
}

int CSlurObject::MiddleThicknessPixels(const CViewMapping& mapping) const
{
    // A cubic curve reaches three quarters of its control points' offset,
    // so the control points lie 4/3 of the extra thickness apart.
    const int e = MulDiv(4 * (m_nMiddleThickness - m_nEndThickness), DrawSpace(), 3);
    return EndThicknessPixels(mapping) + mapping.ScaleY((e + 16) / 32);
}

// Returns pairs of gap start and end in pixels from the slur's left edge; from and to bound the
// part that can show, on the same scale.
std::vector<int> CSlurObject::DashGaps(const CViewMapping& mapping, int w, int from, int to) const
{
    std::vector<int> gaps;
    if (w <= 0)
        return gaps;
    // The width of one dash and gap in pixels, times 32. The lower limit of 1 keeps the division
    // below from failing at tiny scales.
    const int64_t j = std::max(1, mapping.ScaleX(DrawSpace() * m_nDashSpace));
    int64_t count = int64_t(w) * 32 / j;
    if (count == 0)
        count = 1;
    const int64_t p = GetDashLength();
    // count + 1 dashes of equal length with count gaps between them; the
    // slur begins and ends with a dash.
    const int64_t d = (count + 1) * p + (100 - p) * count;
    const int64_t dash = MulDiv64(p, w, d);
    // The gaps that reach into the part that can show (a damaged slur may
    // be far wider than any device).
    auto gapAt = [&](int x) { return (double(x) * double(d) / w - double(p)) / 100; };
    const int64_t first = std::max<int64_t>(0, int64_t(std::floor(gapAt(std::max(from, 0)))) - 1);
    const int64_t last = std::min<int64_t>(count - 1, int64_t(std::ceil(gapAt(std::min(to, w)))) + 1);
    for (int64_t k = first; k <= last; ++k) {
        const int64_t start = MulDiv64(p + 100 * k, w, d);
        // The end is the next gap's start less one dash, not a rounded position of its own. So all
        // dashes come out equally wide in pixels and the rounding falls into the gaps.
        const int64_t end = MulDiv64(p + 100 * (k + 1), w, d) - dash;
        if (end > start) {
            gaps.push_back(int(start));
            gaps.push_back(int(end));
        }
    }
    return gaps;
}

bool CSlurObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    CPoint p[4];
    GetDocPoints(positionOverride, p);
    for (CPoint& q : p)
        mapping.DocToDevicePoint(q);
    const int b = EndThicknessPixels(mapping);
    const int f = MiddleThicknessPixels(mapping);
    // The halves are split so that they add up to the full thickness when it is odd: 5 pixels go 2
    // above and 3 below.
    const CPoint upper[4] = {{p[0].x, p[0].y - b / 2},
                             {p[1].x, p[1].y - f / 2},
                             {p[2].x, p[2].y - f / 2},
                             {p[3].x, p[3].y - b / 2}};
    // Runs from right to left, so that the outline can go on from the end of the upper edge and
    // return to the start.
    const CPoint lower[4] = {{p[3].x, p[3].y + (b - b / 2)},
                             {p[2].x, p[2].y + (f - f / 2)},
                             {p[1].x, p[1].y + (f - f / 2)},
                             {p[0].x, p[0].y + (b - b / 2)}};
    const COLORREF color = ObjectInkColor(m_color);
    const bool dashed = IsDashed();

    // Black solid slurs are smoothed on screen, as beams are.
    // A slur wholly outside the visible area is not worth a surface: the
    // plain outline is clipped away at no cost.
    int64_t boxWidth = 0, boxHeight = 0;
    bool visible = true;
    {
        // A Bézier curve stays within the hull of its four points, so their box widened by the
        // thickness is enough for the test. The sums are made in 64 bits because extreme
        // coordinates would overflow an int.
        int64_t left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
        for (const CPoint& q : p) {
            left = std::min<int64_t>(left, q.x);
            right = std::max<int64_t>(right, q.x);
            top = std::min<int64_t>(top, q.y);
            bottom = std::max<int64_t>(bottom, q.y);
        }
        const int64_t reach = std::max(b, f) + 2;
        boxWidth = right - left + 1;
        boxHeight = bottom - top + 2 * reach - 1;
        CRect clip;
        dc.GetClipBox(clip);
        // With an empty clip box nothing can be ruled out, and the slur counts as visible.
        if (!clip.IsRectEmpty())
            visible = left <= clip.right && right >= clip.left && top - reach <= clip.bottom &&
                      bottom + reach >= clip.top;
    }
    const bool smooth = !dashed && color == 0 && SmoothSlursEnabled() && dc.IsRaster() && !dc.IsPrinting() &&
                        !dc.IsMetafile() && !IsRenderingForExport() && !MetafileClipInForce() &&
                        boxWidth * boxHeight <= kMaxSmoothPixels && visible;
    if (smooth) {
        DrawSlurAntiAliased(&dc, p[0], p[1], p[2], p[3], b, f, kSmoothTolerance);
        return true;
    }

    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 1, color));
    const CBrush oldBrush = dc.SelectObject(CBrush(color));
    int saved = 0;
    if (dashed) {
        // The gaps are full-height stripes of the crescent's box cut out of
        // the clip: on white the same pixels as a crescent combined through
        // a white bitmap, and plain vectors on printers and in files.
        int left = p[0].x, right = p[0].x, top = upper[0].y, bottom = lower[0].y;
        for (const CPoint* edge : {upper, lower})
            for (int i = 0; i < 4; ++i) {
                left = std::min(left, edge[i].x);
                right = std::max(right, edge[i].x);
                top = std::min(top, edge[i].y);
                bottom = std::max(bottom, edge[i].y);
            }
        CRect clip;
        dc.GetClipBox(clip);
        // The clip is shifted to the slur's left edge, from which the gaps are counted.
        const std::vector<int> gaps = DashGaps(mapping, right - left + 1, clip.left - left, clip.right - left);
        // Saved after pen and brush are selected, so that restoring takes back the clip alone and
        // leaves those two to the lines at the end.
        saved = dc.SaveDC();
        CRgn cut;
        // The union needs an existing region to start from. If no gap is found it stays empty, and
        // taking it away leaves the clip as it was.
        cut.CreateRectRgn(0, 0, 0, 0);
        for (size_t k = 0; k + 1 < gaps.size(); k += 2) {
            CRgn stripe, sum;
            stripe.CreateRectRgn(left + gaps[k], top - 1, left + gaps[k + 1], bottom + 2);
            sum.CombineRgn(cut, &stripe, RGN_OR);
            cut.CopyRgn(sum);
        }
        // Clip regions are in device coordinates, while the stripes were built from drawing
        // coordinates; without the shift the gaps would be misplaced whenever the viewport origin
        // is not zero.
        cut.OffsetRgn(dc.GetViewportOrg());
        dc.SelectClipRgn(&cut, RGN_DIFF);
    }
    CPathBuilder path(&dc);
    // Starts below the left end, goes up to the upper edge, along it to the right, down and back
    // along the lower edge. The curve calls take three points each, since the current point is the
    // curve's first.
    path.MoveTo(lower[3].x, lower[3].y);
    path.LineTo(upper[0].x, upper[0].y);
    path.PolyBezierTo(upper + 1, 3);
    path.LineTo(lower[0].x, lower[0].y);
    path.PolyBezierTo(lower + 1, 3);
    path.CloseFigure();
    path.Fill();
    if (dashed)
        dc.RestoreDC(saved);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return true;
}

CGraphicTracker* CSlurObject::CreateTracker()
{
    auto* tracker = new CSlurTracker;
    tracker->Attach(this);
    return tracker;
}

CRect CSlurObject::GetRect() const
{
    // The box of all four points, which holds the centre curve but not the thickness;
    // GetBoundsRect adds a handle size of pixels on each side.
    CPoint p[4];
    GetDocPoints(nullptr, p);
    CRect r(p[0].x, p[0].y, p[0].x, p[0].y);
    for (const CPoint& q : p) {
        r.left = std::min(r.left, q.x);
        r.top = std::min(r.top, q.y);
        r.right = std::max(r.right, q.x);
        r.bottom = std::max(r.bottom, q.y);
    }
    return r;
}

void CSlurObject::GetRegion(const CViewMapping& mapping, CRgn& region) const
{
    CPoint p[4];
    GetDocPoints(nullptr, p);
    for (CPoint& q : p)
        mapping.DocToDevicePoint(q);
    const int cx = p[3].x - p[0].x;
    const int cy = p[3].y - p[0].y;
    const int length = int(std::sqrt(double(cx) * cx + double(cy) * cy));
    // The chord turned by a right angle, a handle size long; a slur whose
    // ends meet gets a vertical band.
    CSize n(0, HandleSize);
    // For a level chord of 100 pixels this is (0, HandleSize). The curve is moved by n to one side
    // and by -n to the other, so the band is two handle sizes wide, whatever the drawn thickness.
    if (length > 0)
        n = CSize(-MulDiv(cy, HandleSize, length), MulDiv(cx, HandleSize, length));
    CDC& dc = RegionDC();
    dc.BeginPath();
    dc.MoveTo(p[0] + n);
    const CPoint upper[3] = {p[1] + n, p[2] + n, p[3] + n};
    dc.PolyBezierTo(upper, 3);
    dc.LineTo(p[3] - n);
    const CPoint lower[3] = {p[2] - n, p[1] - n, p[0] - n};
    dc.PolyBezierTo(lower, 3);
    dc.CloseFigure();
    dc.EndPath();
    // Without a usable path the caller still gets a valid region, one that no point hits.
    if (!dc.PathToRegion(region))
        region.CreateRectRgn(0, 0, 0, 0);
}

CPoint CSlurObject::GetOrigin() const
{
    CPoint p[4];
    GetDocPoints(nullptr, p);
    return p[0];
}

CRect CSlurObject::GetBoundsRect(const CViewMapping& mapping) const
{
    return InflateInPixels(GetRect(), mapping, HandleSize, HandleSize);
}

bool CSlurObject::ApplyTracker(CGraphicTracker& tracker)
{
    const auto* slur = dynamic_cast<const CSlurTracker*>(&tracker);
    if (!slur)
        return false;
    CPoint p[4];
    slur->GetStoredPoints(p);
    const CPoint start = GetAnchorPoint(false);
    const CPoint end = GetAnchorPoint(true);
    for (int i = 0; i < 4; ++i) {
        const CPoint& anchor = i < 2 ? start : end;
        // The reverse of GetDocPoints: the anchor must come off before the conversion, as the
        // stored offsets are relative to it. The result is true even if no point has moved.
        CPoint q(p[i].x - anchor.x, p[i].y - anchor.y);
        DocToUnits(q);
        m_points[i] = q;
    }
    return true;
}

void CSlurObject::Offset(int dx, int dy)
{
    for (CPoint& p : m_points)
        OffsetInUnits(p, dx, dy);
}

void CSlurObject::AdaptToNotes()
{
    // Checked before the notes are collected, so a slur that is not to be adjusted costs nothing
    // here.
    if (!g_bAdjustSlurs || KeepsShape())
        return;
    NoteFitInput input;
    if (!CollectSpannedNotes(*this, input))
        return;
    input.FitSlur(m_points[0], m_points[1], m_points[2], m_points[3]);
}

void CSlurObject::AdaptToChangedNotes()
{
    NoteFitInput input;
    // The comparison comes before the setting is looked at, so it runs even while adjusting is
    // switched off; only the fitting depends on the setting.
    if (!CollectSpannedNotes(*this, input) || !m_notesSeen.Changed(input))
        return;
    if (g_bAdjustSlurs && !KeepsShape())
        input.FitSlur(m_points[0], m_points[1], m_points[2], m_points[3]);
}

void CSlurObject::Mirror()
{
    // Heights are relative to the anchors, so the slur flips about its notes' anchor points and
    // also the ends change sides.
    for (CPoint& p : m_points)
        p.y = -p.y;
}

// ---------------------------------------------------------------- tracker

void CSlurTracker::Polar(CPoint from, CPoint to, CPoint control, double& angle, double& ratio)
{
    // Describes the control point by its angle from the chord and its distance as a share of the
    // chord. From (0, 0) to (100, 0) a control at (30, -40) gives about -0.93 radians and 0.5. If
    // the chord grows to 200, ControlPoint puts it at (60, -80).
    const double cx = double(to.x) - from.x;
    const double cy = double(to.y) - from.y;
    const double px = double(control.x) - from.x;
    const double py = double(control.y) - from.y;
    const double chord = std::sqrt(cx * cx + cy * cy);
    angle = std::atan2(py, px) - std::atan2(cy, cx);
    // Ends that meet have no usable length to divide by. With 1 the control lies on its end point
    // and moves out by a full chord once they part.
    ratio = chord < 0.01 ? 1.0 : std::sqrt(px * px + py * py) / chord;
}

CPoint CSlurTracker::ControlPoint(CPoint from, CPoint to, double angle, double ratio)
{
    const double cx = double(to.x) - from.x;
    const double cy = double(to.y) - from.y;
    const double length = std::sqrt(cx * cx + cy * cy) * ratio;
    const double direction = std::atan2(cy, cx) + angle;
    // Clamped while still a double, because a value outside the int range could not be converted
    // reliably.
    auto round = [](double v) { return int(std::lround(std::clamp(v, -2147483648.0, 2147483647.0))); };
    return CPoint(round(from.x + length * std::cos(direction)), round(from.y + length * std::sin(direction)));
}

void CSlurTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    const auto* slur = dynamic_cast<const CSlurObject*>(object);
    if (!slur)
        return;
    CPoint p[4];
    slur->GetDocPoints(nullptr, p);
    for (CPoint& q : p)
        q = Shown(q);
    // The ends must be set first, since both angles are measured from them. The second control is
    // taken from the right end looking back, so each control hangs on its own end.
    m_p0 = p[0];
    m_p3 = p[3];
    Polar(m_p0, m_p3, p[1], m_angle1, m_ratio1);
    Polar(m_p3, m_p0, p[2], m_angle2, m_ratio2);
}

void CSlurTracker::GetShownPoints(CPoint points[4]) const
{
    points[0] = m_p0;
    points[1] = ControlPoint(m_p0, m_p3, m_angle1, m_ratio1);
    points[2] = ControlPoint(m_p3, m_p0, m_angle2, m_ratio2);
    points[3] = m_p3;
}

void CSlurTracker::GetStoredPoints(CPoint points[4]) const
{
    GetShownPoints(points);
    for (int i = 0; i < 4; ++i)
        points[i] = Stored(points[i]);
}

CPoint CSlurTracker::GetHandlePoint(int n) const
{
    CPoint p[4];
    GetShownPoints(p);
    // Handle numbers begin at 1 and follow the order of the points; anything outside 1 to 4 gets
    // the nearest one.
    return p[std::clamp(n, 1, 4) - 1];
}

int CSlurTracker::GetHandleCursor(int) const
{
    return pointer::Cross;
}

void CSlurTracker::MoveHandle(int n, CPoint devicePoint, CTrackerHost& view)
{
    CPoint p = devicePoint;
    view.TrackerMapping().DeviceToDocPoint(p);
    // The ends move by the step since the last call, while a control handle goes straight to the
    // pointer.
    const CSize d = p - m_current;
    switch (n) {
    case 1: m_p0 = m_p0 + d; break;
    case 4: m_p3 = m_p3 + d; break;
    case 2:
        Polar(m_p0, m_p3, p, m_angle1, m_ratio1);
        if (IsTrackerAltDown()) {
            // The second angle is measured on the reversed chord, so the opposite sign puts it on
            // the same side. On a chord from (0, 0) to (100, 0), a first control at (30, -40)
            // gives (70, -40) for the second.
            m_angle2 = -m_angle1;
            m_ratio2 = m_ratio1;
        }
        break;
    case 3:
        Polar(m_p3, m_p0, p, m_angle2, m_ratio2);
        if (IsTrackerAltDown()) {
            m_angle1 = -m_angle2;
            m_ratio1 = m_ratio2;
        }
        break;
    default:
        // Moving both ends alike leaves the chord's length and direction, so the controls come
        // along unchanged.
        m_p0 = m_p0 + d;
        m_p3 = m_p3 + d;
        break;
    }
    // Kept for the next call; without it each step would count the whole way again.
    m_current = p;
}

void CSlurTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CPoint p[4];
    GetShownPoints(p);
    for (CPoint& q : p)
        mapping.DocToDevicePoint(q);
    dc.PolyBezier(p, 4);
    // The two arms show which end each control point belongs to.
    dc.MoveTo(p[0]);
    dc.LineTo(p[1]);
    dc.MoveTo(p[3]);
    dc.LineTo(p[2]);
}
