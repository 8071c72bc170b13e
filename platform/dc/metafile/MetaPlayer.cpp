/*
 * Plays the records of a picture onto a CDC. Records that set attributes change only the state in
 * m_s, which saving and restoring copy whole; drawing calls turn it into device pens, brushes and
 * fonts just before use. Coordinates pass in doubles through world, page and target mappings,
 * joined in one cached transform, are cut to a limit around the visible part, and are rounded
 * last. While a path is open, shapes collect in m_path instead of being drawn, and a later fill,
 * stroke or clip call uses that path up. Clips are kept in the target's device pixels and stay
 * within the clip the caller had set.
 */
#include "platform/dc/metafile/MetaPlayer.h"

#include "platform/dc/metafile/MetaPath.h"
#include "platform/text/Cp1252.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>

namespace meta {

namespace {

constexpr double kPi = 3.14159265358979323846;
// SaveDC ignores saves beyond this number, so that a recording which saves without end can't take
// memory without end.
constexpr size_t kMaxSavedStates = size_t(1) << 16;
// Device pixels kept around the visible part: what lies beyond is cut off
// before drawing (far enough out that no cut edge shows).
constexpr double kMargin = 64;
constexpr double kVectorMargin = 1 << 20;
// Text whose reference point lies farther out than this is not drawn.
constexpr double kTextReach = 65536;
// Runs wider than this are not drawn (the font system's widths overflow
// long before any such run could be seen).
constexpr double kMaxTextWidth = 1 << 22;
// DeviceFont holds heights to 1..8192 and widths to 0..8192 pixels.
constexpr int kMaxFontPx = 8192;
constexpr int kMaxPenPx = 32767;
// Images are drawn at the target's resolution, at most over the visible
// part; vector devices keep them, so they get less.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;
// 2^24 pixels is, for example, 4096 by 4096; at four bytes a pixel the buffer DrawImage makes then
// takes 64 MiB. An image that would need more is left out, not scaled down.
constexpr int64_t kMaxVectorImagePixels = int64_t(1) << 24;
// A clip that would take more rectangles than this is not made (each
// further change would cost as much).
constexpr int kMaxClipRects = 1 << 15;
// With this option the text holds glyph numbers instead of characters, so TextOut paints the
// background box and then stops.
constexpr uint32_t kEtoGlyphIndex = 0x0010;
// The raster operation that leaves the target as it is; DrawImage returns at once for it.
constexpr uint32_t kNopRop = 0x00AA0029;
// Copies the source inverted. DrawImage inverts its own copy of the image and then blits it as an
// ordinary copy.
constexpr uint32_t kNotSrcCopy = 0x00330008;

// One infinite or NaN entry would spoil each point mapped, so transforms are tested here before
// they are kept or used.
bool Finite(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
           std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// Rounding is the last step before the facade. Mapping and cutting work in doubles, so that errors
// of several roundings don't add up.
CPoint Pix(QPointF p) { return CPoint(RoundCoord(p.x()), RoundCoord(p.y())); }

std::vector<CPoint> Pix(const std::vector<QPointF>& points)
{
    std::vector<CPoint> out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.push_back(Pix(p));
    return out;
}

// One closed figure of the path being built.
void AddFigure(CDC& dc, const std::vector<QPointF>& points)
{
    // The points must not be empty, as front() needs one; callers drop figures of fewer than two
    // points (three after a cut) beforehand.
    dc.MoveTo(Pix(points.front()));
    for (size_t i = 1; i < points.size(); ++i)
        dc.LineTo(Pix(points[i]));
    dc.CloseFigure();
}

// The smallest box around the points. A horizontal or vertical line gives a box of no height or
// width, which still has usable edges.
QRectF BoxOf(const std::vector<QPointF>& points)
{
    if (points.empty())
        return {};
    double l = points[0].x(), r = l, t = points[0].y(), b = t;
    for (const QPointF& p : points) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// Compares the edges alone, so the flat box of a straight line can count as inside;
// QRectF::contains would refuse a rectangle without area.
bool Within(const QRectF& box, const QRectF& limit)
{
    return box.left() >= limit.left() && box.right() <= limit.right() && box.top() >= limit.top() &&
           box.bottom() <= limit.bottom();
}

// The part of segment a-b inside r (Liang-Barsky); false when none is.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    // t0 and t1 bound the part of the segment still kept. From (0,0) to (10,0) with r reaching
    // from x = 2 to x = 5, the left edge raises t0 to 0.2 and the right edge lowers t1 to 0.5,
    // which leaves (2,0) to (5,0).
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is wholly outside when q is negative, and
        // otherwise the edge sets no bound. This also keeps the division below from a zero
        // divisor, and lets a segment of no length through when its point is inside.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    // Both ends are measured from the old a, so it is kept before a is overwritten.
    const QPointF start = a;
    a = start + t0 * QPointF(dx, dy);
    b = start + t1 * QPointF(dx, dy);
    return true;
}

// The runs of a polyline that lie inside r.
std::vector<std::vector<QPointF>> ClipPolyline(const std::vector<QPointF>& line, const QRectF& r)
{
    std::vector<std::vector<QPointF>> out;
    std::vector<QPointF> run;
    bool open = false;  // the run ends at the unclipped end of the last segment
    for (size_t i = 1; i < line.size(); ++i) {
        QPointF a = line[i - 1], b = line[i];
        if (!ClipSegment(a, b, r)) {
            open = false;
            continue;
        }
        // A run goes on only when the last segment reached its own end and this one begins uncut.
        // A line that leaves r and comes back therefore gives two runs, with no false stroke
        // joining them along the edge.
        if (!open || run.empty() || a != line[i - 1]) {
            if (run.size() > 1)
                out.push_back(std::move(run));
            run = {a};
        }
        run.push_back(b);
        // ClipSegment computes b anew, so its last bits may differ from line[i]. QPointF compares
        // approximately, and an uncut end is still recognized.
        open = b == line[i];
    }
    if (run.size() > 1)
        out.push_back(std::move(run));
    return out;
}

// A polygon cut to r (Sutherland-Hodgman): the same fill inside r.
std::vector<QPointF> ClipPolygon(std::vector<QPointF> poly, const QRectF& r)
{
    // Each pass cuts against one edge and hands its result to the next. A polygon wholly beyond
    // one edge becomes empty, which ends the loop.
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](QPointF p) {
            switch (edge) {
            case 0: return p.x() >= r.left();
            case 1: return p.x() <= r.right();
            case 2: return p.y() >= r.top();
            default: return p.y() <= r.bottom();
            }
        };
        // Called only for a pair with one point inside and one outside, so the two differ in the
        // coordinate tested and the divisor isn't zero.
        auto cross = [&](QPointF a, QPointF b) {
            double t = 0;
            switch (edge) {
            case 0: t = (r.left() - a.x()) / (b.x() - a.x()); break;
            case 1: t = (r.right() - a.x()) / (b.x() - a.x()); break;
            case 2: t = (r.top() - a.y()) / (b.y() - a.y()); break;
            default: t = (r.bottom() - a.y()) / (b.y() - a.y()); break;
            }
            return a + t * (b - a);
        };
        std::vector<QPointF> out;
        out.reserve(poly.size() + 4);
        for (size_t i = 0; i < poly.size(); ++i) {
            const QPointF cur = poly[i];
            // The point before the first is the last one (index 3 for i = 0 of four), so the
            // polygon counts as closed whether or not its first point is repeated at the end.
            const QPointF prev = poly[(i + poly.size() - 1) % poly.size()];
            const bool curIn = inside(cur), prevIn = inside(prev);
            if (curIn) {
                if (!prevIn)
                    out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (prevIn) {
                // Leaving and entering points are joined along the edge of r. That is right for a
                // fill but would show as a false outline, so strokes are cut with ClipPolyline
                // instead.
                out.push_back(cross(prev, cur));
            }
        }
        poly = std::move(out);
    }
    return poly;
}

// Unions (or exclusive unions) of many parts, pairwise so that the cost
// stays near linear in the parts.
QRegion Merge(std::vector<QRegion> parts, bool exclusive)
{
    // Five parts become three, then two, then one. Adding them one by one to a growing region
    // would go through its rectangles again for each part. Neither union nor exclusive union
    // depends on the grouping.
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(exclusive ? parts[i] ^ parts[i + 1] : parts[i] | parts[i + 1]);
        // The odd part out goes on to the next round unchanged.
        if (parts.size() % 2 != 0)
            next.push_back(parts.back());
        parts = std::move(next);
    }
    return parts.empty() ? QRegion() : parts.front();
}

// Rounds the two corners, not the size, so that rectangles sharing an edge still share it: 0 to
// 10.4 and 10.4 to 20 meet at 10. Callers cut the rectangle to the limit or the visible part, or
// test it against the limit, first; otherwise the difference of two far coordinates could
// overflow.
QRect PixelRect(const QRectF& r)
{
    const CPoint a = Pix(r.topLeft()), b = Pix(r.bottomRight());
    return QRect(a.x, a.y, b.x - a.x, b.y - a.y);
}

// Modes outside this list, such as R2_MASKPEN, are drawn as plain copying. m_s.rop2 still holds
// the mode the record asked for.
int FacadeRop2(int rop2)
{
    switch (rop2) {
    case R2_BLACK:
    case R2_NOT:
    case R2_XORPEN:
    case R2_NOTXORPEN:
    case R2_WHITE: return rop2;
    default: return R2_COPYPEN;
    }
}

}  // namespace

// Takes the bare stock number; an index with further bits set matches nothing here. The result is
// a description to be passed to Select, not an object of the target.
LogObject StockObject(uint32_t index)
{
    auto brush = [](COLORREF c) { return LogBrush{false, c}; };
    auto pen = [](COLORREF c) {
        LogPen p;
        p.color = c;
        return p;
    };
    switch (index) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(RGB(0, 0, 0));
    case NULL_BRUSH: return LogBrush{true, 0};
    case WHITE_PEN: return pen(RGB(255, 255, 255));
    case BLACK_PEN: return pen(RGB(0, 0, 0));
    case NULL_PEN: {
        LogPen p;
        p.style = PS_NULL;
        return p;
    }
    case 10:  // the fixed-pitch fonts
    case 11:
    case 16: {
        LOGFONT lf = CFont().GetLogFont();
        lf.lfWeight = FW_NORMAL;
        lf.lfFaceName = "Courier New";
        return lf;
    }
    case 12:  // the variable-pitch fonts
    case 13:
    case 14:
    case 17: return CFont().GetLogFont();
    case 18: return brush(RGB(255, 255, 255));  // the context's own brush and pen
    case 19: return pen(RGB(0, 0, 0));
    // An unknown number gives the empty alternative, which Select passes over, so the object
    // selected before stays.
    default: return std::monostate{};
    }
}

// ---------------------------------------------------------------- set-up

CMetaPlayer::CMetaPlayer(CDC& dc, const QTransform& toTarget, QSizeF pxPerMm)
    : m_dc(dc), m_toTarget(Finite(toTarget) ? toTarget : QTransform()), m_pxPerMm(pxPerMm)
{
    // Saved before anything on the target is changed; the destructor returns to this level.
    m_savedLevel = m_dc.SaveDC();
    // Written as a negated test so that NaN, for which the comparisons are false, also falls back.
    // The fallback is 96 pixels to the inch, about 3.78 to the millimetre.
    if (!(m_pxPerMm.width() > 0 && m_pxPerMm.height() > 0 && std::isfinite(m_pxPerMm.width()) &&
          std::isfinite(m_pxPerMm.height())))
        m_pxPerMm = QSizeF(96 / 25.4, 96 / 25.4);
    // Drawing coordinates count from the viewport origin but clip regions from the device's, so
    // regions made from drawing coordinates are shifted by this amount.
    const CPoint org = m_dc.GetViewportOrg();
    m_viewportOrg = QPoint(org.x, org.y);
    CRgn clip;
    // The caller's clip, when there is one. ApplyClip intersects it with whatever the picture
    // sets, so the picture can't draw outside it.
    if (m_dc.GetClipRgn(clip))
        m_base = clip.Region();
    CRect box;
    // With nothing visible m_visible keeps its initial value; the drawing methods test it for
    // emptiness and return early.
    if (m_dc.GetClipBox(box) != NULLREGION && !box.IsRectEmpty())
        m_visible = QRectF(box.left, box.top, box.Width(), box.Height());
    // A picture starts from the objects and attributes of a fresh context.
    m_s.font = CFont().GetLogFont();
    m_dc.SetTextAlign(TA_LEFT | TA_TOP);
    m_dc.SetROP2(R2_COPYPEN);
    m_dc.SetSmoothing(false);
}

// Undoes the clip, the selected objects and the modes that playback left on the target, by going
// back to the level saved in the constructor.
CMetaPlayer::~CMetaPlayer() { m_dc.RestoreDC(m_savedLevel); }

// ---------------------------------------------------------------- attributes

void CMetaPlayer::Select(const LogObject& object)
{
    // The description is copied into the state, so a record that later deletes or replaces the
    // object doesn't change what is selected. The empty alternative matches none of the three
    // tests.
    if (const auto* pen = std::get_if<LogPen>(&object))
        m_s.pen = *pen;
    else if (const auto* brush = std::get_if<LogBrush>(&object))
        m_s.brush = *brush;
    else if (const auto* font = std::get_if<LOGFONT>(&object))
        m_s.font = *font;
}

QString CMetaPlayer::TextOfBytes(const std::string& bytes) const
{
    // The result depends on the font selected at this moment, so the bytes must be turned into
    // text when their record is played, not earlier. TextOut later turns the characters back into
    // bytes for the facade.
    return m_s.font.lfCharSet == SYMBOL_CHARSET ? MusicFontText(bytes) : FromCp1252(bytes);
}

void CMetaPlayer::SetBkMode(int mode)
{
    // Here and in the setters below, a value outside the known ones is ignored and the former one
    // stays.
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_s.bkMode = mode;
}

void CMetaPlayer::SetPolyFillMode(int mode)
{
    if (mode == ALTERNATE || mode == WINDING)
        m_s.fillMode = mode;
}

void CMetaPlayer::SetRop2(int rop2)
{
    if (rop2 >= 1 && rop2 <= 16)
        m_s.rop2 = rop2;
}

void CMetaPlayer::SetArcDirection(int direction)
{
    if (direction == kArcCounterClockwise || direction == kArcClockwise)
        m_s.arcDirection = direction;
}

// ---------------------------------------------------------------- mapping

QSizeF CMetaPlayer::FixedScale(int mode) const
{
    // Target pixels for one logical unit. The height is negative since y grows upwards in these
    // modes. At 96 pixels to the inch, 1440 twips come to 1440 * 3.78 * 25.4 / 1440 = 96 pixels.
    // The default serves the text mode, one unit to the pixel.
    const double x = m_pxPerMm.width(), y = m_pxPerMm.height();
    switch (mode) {
    case kMmLoMetric: return {x * 0.1, -y * 0.1};
    case kMmHiMetric: return {x * 0.01, -y * 0.01};
    case kMmLoEnglish: return {x * 0.254, -y * 0.254};
    case kMmHiEnglish: return {x * 0.0254, -y * 0.0254};
    case kMmTwips: return {x * 25.4 / 1440, -y * 25.4 / 1440};
    default: return {1, 1};
    }
}

QTransform CMetaPlayer::Page() const
{
    double sx = 1, sy = 1;
    if (m_s.mapMode == kMmIsotropic || m_s.mapMode == kMmAnisotropic) {
        // No divisor is zero: the extents start as nonzero values when a scalable mode is entered,
        // and the setters refuse zero.
        sx = m_s.viewportExt.width() / m_s.windowExt.width();
        sy = m_s.viewportExt.height() / m_s.windowExt.height();
        if (m_s.mapMode == kMmIsotropic) {
            // Units of equal size both ways: the smaller scale wins.
            const double m = std::min(std::abs(sx), std::abs(sy));
            // The signs are kept apart from the size, so an axis that is flipped stays flipped.
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    } else {
        const QSizeF f = FixedScale(m_s.mapMode);
        sx = f.width();
        sy = f.height();
    }
    // Amounts to (x - windowOrg) * scale + viewportOrg. With a window extent of 1000, a viewport
    // extent of 500, and origins of 100 and 20, x = 300 gives (300 - 100) * 0.5 + 20 = 120.
    return QTransform(sx, 0, 0, sy, m_s.viewportOrg.x() - m_s.windowOrg.x() * sx,
                      m_s.viewportOrg.y() - m_s.windowOrg.y() * sy);
}

const QTransform& CMetaPlayer::Full()
{
    // The product is kept until a mapping value changes. Whatever changes the world transform, map
    // mode, origins or extents, or restores a state, must clear m_fullValid, or later points are
    // placed by the old mapping.
    if (!m_fullValid) {
        // Qt applies the left factor first: world, then page, then the way to the target.
        m_full = m_s.world * Page() * m_toTarget;
        // A mapping that overflows puts everything far out of sight.
        if (!Finite(m_full))
            m_full = QTransform(0, 0, 0, 0, -1e9, -1e9);
        m_fullValid = true;
    }
    return m_full;
}

std::vector<QPointF> CMetaPlayer::Dev(const std::vector<QPointF>& points)
{
    const QTransform& t = Full();
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.push_back(t.map(p));
    return out;
}

bool CMetaPlayer::AxisAligned()
{
    const QTransform& t = Full();
    // Exact comparison: the slightest turn or shear sends shapes the general way, as polygons or
    // paths. So does a quarter turn, although its rectangles stay upright.
    return t.m12() == 0 && t.m21() == 0;
}

// The root of the area scale, one factor for both axes: a mapping that stretches 2 times across
// and 8 times down gives 4. Pen widths use it.
double CMetaPlayer::Scale() { return std::sqrt(std::abs(Full().determinant())); }

void CMetaPlayer::SetMapMode(int mode)
{
    // Setting the same mode again must not reset extents already given.
    if (mode < kMmText || mode > kMmAnisotropic || mode == m_s.mapMode)
        return;
    const bool scalable = mode == kMmIsotropic || mode == kMmAnisotropic;
    const bool wasScalable = m_s.mapMode == kMmIsotropic || m_s.mapMode == kMmAnisotropic;
    // Taking the old scale as the viewport extent over a window extent of 1 leaves the picture's
    // size unchanged until a record sets an extent. Between the two scalable modes the extents are
    // kept.
    if (scalable && !wasScalable) {
        // The extents start as those of the mode left.
        m_s.windowExt = QSizeF(1, 1);
        m_s.viewportExt = FixedScale(m_s.mapMode);
    }
    m_s.mapMode = mode;
    m_fullValid = false;
}

void CMetaPlayer::SetWindowOrg(QPointF p)
{
    m_s.windowOrg = p;
    m_fullValid = false;
}

void CMetaPlayer::SetViewportOrg(QPointF p)
{
    m_s.viewportOrg = p;
    m_fullValid = false;
}

void CMetaPlayer::SetWindowExt(QSizeF s)
{
    // Extents count only in the scalable modes. Zero is refused because Page divides by the window
    // extent, and a zero viewport extent would flatten the picture.
    if ((m_s.mapMode != kMmIsotropic && m_s.mapMode != kMmAnisotropic) || s.width() == 0 || s.height() == 0)
        return;
    m_s.windowExt = s;
    m_fullValid = false;
}

void CMetaPlayer::SetViewportExt(QSizeF s)
{
    if ((m_s.mapMode != kMmIsotropic && m_s.mapMode != kMmAnisotropic) || s.width() == 0 || s.height() == 0)
        return;
    m_s.viewportExt = s;
    m_fullValid = false;
}

void CMetaPlayer::SetWorldTransform(const QTransform& t)
{
    if (!Finite(t))
        return;
    m_s.world = t;
    m_fullValid = false;
}

void CMetaPlayer::ModifyWorldTransform(const QTransform& t, uint32_t mode)
{
    // Starts as the identity, which is what mode 1 asks for. Mode 3 applies the record's transform
    // after the present one, mode 4 replaces it, and an unknown mode changes nothing.
    QTransform next;
    switch (mode) {
    case 1: break;
    case 2: next = t * m_s.world; break;  // the record's transform applies first
    case 3: next = m_s.world * t; break;
    case 4: next = t; break;
    default: return;
    }
    SetWorldTransform(next);
}

void CMetaPlayer::SaveDC()
{
    // Copies the whole of m_s, with objects, mapping, position and clip. The path being built
    // lives outside it, so saving and restoring leave it alone.
    if (m_saved.size() < kMaxSavedStates)
        m_saved.push_back(m_s);
}

void CMetaPlayer::RestoreDC(int level)
{
    const int64_t count = int64_t(m_saved.size());
    // A negative level counts back from the newest save, a positive one from the oldest, starting
    // at 1. With three states saved, -1 gives index 2 and 1 gives index 0. In 64 bits no level can
    // overflow.
    const int64_t index = level < 0 ? count + level : int64_t(level) - 1;
    if (index < 0 || index >= count)
        return;
    m_s = m_saved[size_t(index)];
    // The restored state and the newer ones are dropped, so a save can be restored once only.
    m_saved.resize(size_t(index));
    m_fullValid = false;
    // The clip is the one part of the state that sits on the target between drawing calls, so it
    // must be put back now. Pens, brushes, fonts and modes are set again when something is drawn.
    ApplyClip();
}

// ---------------------------------------------------------------- realization

CPen CMetaPlayer::DevicePen()
{
    const LogPen& p = m_s.pen;
    const COLORREF color = p.color & 0xFFFFFF;
    int style = PS_SOLID;
    // The low four bits hold the dash style; the bits above, for caps, joins and pen type, are not
    // used.
    switch (p.style & 0xF) {
    case 1:  // dash, dash-dot, dash-dot-dot
    case 3:
    case 4: style = PS_DASH; break;
    case 2:  // dot, alternate
    case 8: style = PS_DOT; break;
    case 5: return CPen(PS_NULL, 0, color);
    // The record's own dash pattern is judged by its first dash alone: 6 or longer is drawn as
    // dashes, shorter as dots.
    case 7: style = p.firstDash >= 6 ? PS_DASH : PS_DOT; break;
    default: break;
    }
    // Cosmetic pens keep width 0 whatever the mapping. Others are scaled, so width 3 under a scale
    // of 2.5 becomes 8; one that scales to below half a pixel also ends at 0.
    int width = 0;
    if (!p.cosmetic) {
        const double w = p.width * Scale();
        width = std::isfinite(w) ? int(std::clamp(std::lround(w), 0L, long(kMaxPenPx))) : 0;
    }
    return CPen(style, width, color);
}

CBrush CMetaPlayer::DeviceBrush() const
{
    return m_s.brush.null ? CBrush::Null() : CBrush(m_s.brush.color & 0xFFFFFF);
}

CFont CMetaPlayer::DeviceFont()
{
    LOGFONT lf = m_s.font;
    const QTransform& t = Full();
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    // Height 0 asks for the default size and is passed on as it is. Any other height becomes at
    // least 1, as rounding it down to 0 would suddenly give the default size. The sign is kept,
    // since it tells character height from cell height.
    if (lf.lfHeight != 0) {
        const double h = std::abs(double(lf.lfHeight)) * sy;
        const int px = std::isfinite(h) ? int(std::clamp(std::lround(h), 1L, long(kMaxFontPx))) : 1;
        lf.lfHeight = lf.lfHeight < 0 ? -px : px;
    }
    // Width 0 lets the font choose its natural width; negative widths are treated the same.
    if (lf.lfWidth > 0) {
        const double w = lf.lfWidth * sx;
        lf.lfWidth = std::isfinite(w) ? int(std::clamp(std::lround(w), 0L, long(kMaxFontPx))) : 0;
    } else {
        lf.lfWidth = 0;
    }
    // The text turns with the mapping.
    const double turn = std::atan2(-t.m12(), t.m11()) * 1800 / kPi;
    // Angles are in tenths of a degree, counter-clockwise, while device y grows downwards, hence
    // the minus sign above. A mapping that turns the x axis straight up has m11 = 0 and m12 = -1,
    // which gives 900.
    const double angle = std::fmod(double(lf.lfEscapement) + (std::isfinite(turn) ? turn : 0), 3600);
    lf.lfEscapement = int(std::lround(angle));
    lf.lfOrientation = lf.lfEscapement;
    return CFont(lf);
}

// Must come before Limit and before the tests for a null pen or brush, since those read the
// objects selected on the target, not m_s.
void CMetaPlayer::RealizeShape()
{
    m_dc.SelectObject(DevicePen());
    m_dc.SelectObject(DeviceBrush());
    m_dc.SetPolyFillMode(m_s.fillMode);
    m_dc.SetROP2(FacadeRop2(m_s.rop2));
}

void CMetaPlayer::RealizeText()
{
    m_dc.SelectObject(DeviceFont());
    m_dc.SetTextColor(m_s.textColor & 0xFFFFFF);
    m_dc.SetBkColor(m_s.bkColor & 0xFFFFFF);
    m_dc.SetBkMode(m_s.bkMode);
    // The bit for updating the position is left out here, because the player moves m_s.pos itself
    // in DrawText.
    m_dc.SetTextAlign(m_s.textAlign & (TA_HORIZONTAL_MASK | TA_VERTICAL_MASK));
    // A shape drawn before may have left another mode on the target.
    m_dc.SetROP2(R2_COPYPEN);
}

QRectF CMetaPlayer::Limit()
{
    // Vector devices keep what they get, so their cut lies much farther
    // out, where no edge of it can show on any later playback.
    const double m = (m_dc.IsRaster() ? kMargin : kVectorMargin) + m_dc.GetCurrentPen().GetWidth();
    // The pen's width is added so that the ends and edges of a cut thick stroke stay out of sight:
    // a pen of 10 pixels moves the limit on a raster target from 64 to 74.
    return m_visible.adjusted(-m, -m, m, m);
}

bool CMetaPlayer::Inside(const QRectF& deviceBox) { return Within(deviceBox, Limit()); }

// ---------------------------------------------------------------- drawing helpers

void CMetaPlayer::DrawPolylines(const std::vector<std::vector<QPointF>>& lines)
{
    if (m_visible.isEmpty())
        return;
    RealizeShape();
    if (m_dc.GetCurrentPen().IsNull())
        return;
    const QRectF limit = Limit();
    for (const std::vector<QPointF>& line : lines) {
        if (line.size() < 2)
            continue;
        // A line that fits goes out whole, so its joins and dashes stay unbroken.
        if (Within(BoxOf(line), limit)) {
            const std::vector<CPoint> p = Pix(line);
            m_dc.Polyline(p.data(), int(p.size()));
            continue;
        }
        for (const std::vector<QPointF>& run : ClipPolyline(line, limit)) {
            const std::vector<CPoint> p = Pix(run);
            m_dc.Polyline(p.data(), int(p.size()));
        }
    }
}

void CMetaPlayer::DrawPolygons(const std::vector<std::vector<QPointF>>& polygons)
{
    if (m_visible.isEmpty() || polygons.empty())
        return;
    RealizeShape();
    const QRectF limit = Limit();
    bool inside = true;
    // One polygon reaching too far sends them all the cut way, because they must be filled
    // together for their overlaps to come out right.
    for (const std::vector<QPointF>& poly : polygons)
        inside = inside && Within(BoxOf(poly), limit);
    if (inside) {
        if (polygons.size() == 1) {
            const std::vector<CPoint> p = Pix(polygons.front());
            m_dc.Polygon(p.data(), int(p.size()));
            return;
        }
        // Several polygons go into one path so that the fill mode acts across them; drawn one by
        // one, a hole would be filled in.
        m_dc.BeginPath();
        for (const std::vector<QPointF>& poly : polygons) {
            if (poly.size() < 2)
                continue;
            AddFigure(m_dc, poly);
        }
        m_dc.EndPath();
        m_dc.StrokeAndFillPath();
        return;
    }
    // Reaching far out: the fill cut to the limit, the outline's visible runs.
    if (!m_dc.GetCurrentBrush().IsNull()) {
        m_dc.BeginPath();
        for (const std::vector<QPointF>& poly : polygons) {
            const std::vector<QPointF> cut = ClipPolygon(poly, limit);
            if (cut.size() < 3)
                continue;
            AddFigure(m_dc, cut);
        }
        m_dc.EndPath();
        m_dc.FillPath();
    }
    if (!m_dc.GetCurrentPen().IsNull()) {
        for (const std::vector<QPointF>& poly : polygons) {
            if (poly.size() < 2)
                continue;
            std::vector<QPointF> outline = poly;
            // ClipPolyline takes its points as an open line, so the closing edge has to be added.
            outline.push_back(poly.front());
            for (const std::vector<QPointF>& run : ClipPolyline(outline, limit)) {
                const std::vector<CPoint> p = Pix(run);
                m_dc.Polyline(p.data(), int(p.size()));
            }
        }
    }
}

// Copies the path's elements into the path open on the target, so it must run between BeginPath
// and EndPath there.
void CMetaPlayer::Replay(const QPainterPath& path)
{
    const int n = path.elementCount();
    QPointF start, last;
    int segments = 0;
    int i = 0;
    while (i < n) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            start = last = e;
            segments = 0;
            m_dc.MoveTo(Pix(e));
            ++i;
        } else if (e.isLineTo()) {
            m_dc.LineTo(Pix(e));
            last = e;
            ++segments;
            ++i;
        } else if (e.isCurveTo() && i + 2 < n) {
            // Qt stores a cubic as three elements in a row: the first control point, the second,
            // and the end point.
            const CPoint pts[3] = {Pix(e), Pix(path.elementAt(i + 1)), Pix(path.elementAt(i + 2))};
            m_dc.PolyBezierTo(pts, 3);
            last = path.elementAt(i + 2);
            ++segments;
            i += 3;
        } else {
            ++i;
            continue;
        }
        const bool figureEnds = i >= n || path.elementAt(i).isMoveTo();
        // Qt marks a closed figure only by a last point equal to the first. Comparing the rounded
        // points finds it, and closing gives the outline a join there instead of two ends. A
        // figure without segments is not closed.
        if (figureEnds && segments > 0 && Pix(last) == Pix(start))
            m_dc.CloseFigure();
    }
}

void CMetaPlayer::DrawPath(const QPainterPath& path, bool fill, bool stroke)
{
    if (m_visible.isEmpty() || path.isEmpty())
        return;
    RealizeShape();
    fill = fill && !m_dc.GetCurrentBrush().IsNull();
    stroke = stroke && !m_dc.GetCurrentPen().IsNull();
    if (!fill && !stroke)
        return;
    const QRectF limit = Limit();
    // The control points enclose the curves, so this test is cheap and can't miss a part that
    // bulges out.
    if (Within(path.controlPointRect(), limit)) {
        m_dc.BeginPath();
        Replay(path);
        m_dc.EndPath();
        if (fill && stroke)
            m_dc.StrokeAndFillPath();
        else if (fill)
            m_dc.FillPath();
        else
            m_dc.StrokePath();
        return;
    }
    // Reaching far out: flattened, then cut like polygons and polylines.
    const QList<QPolygonF> figures = path.toSubpathPolygons();
    // The fill comes first so that it doesn't cover the inner half of the outline.
    if (fill) {
        m_dc.BeginPath();
        for (const QPolygonF& f : figures) {
            const std::vector<QPointF> cut = ClipPolygon(std::vector<QPointF>(f.begin(), f.end()), limit);
            if (cut.size() < 3)
                continue;
            AddFigure(m_dc, cut);
        }
        m_dc.EndPath();
        m_dc.FillPath();
    }
    if (stroke) {
        // A closed subpath already ends at its first point, so no closing point is added, unlike
        // in DrawPolygons.
        for (const QPolygonF& f : figures)
            for (const std::vector<QPointF>& run : ClipPolyline(std::vector<QPointF>(f.begin(), f.end()), limit)) {
                const std::vector<CPoint> p = Pix(run);
                m_dc.Polyline(p.data(), int(p.size()));
            }
    }
}

// ---------------------------------------------------------------- lines and shapes

void CMetaPlayer::MoveTo(QPointF p)
{
    // The position stays in logical units and follows later changes of the mapping. Points put in
    // the path are mapped at once and keep the mapping that held when they were added.
    m_s.pos = p;
    if (m_inPath)
        m_path.moveTo(Dev(p));
}

void CMetaPlayer::LineTo(QPointF p)
{
    if (m_inPath) {
        // A path begun without a MoveTo starts at the current position. Without this, Qt would
        // start it at the origin.
        if (m_path.elementCount() == 0)
            m_path.moveTo(Dev(m_s.pos));
        m_path.lineTo(Dev(p));
    } else {
        DrawPolylines({{Dev(m_s.pos), Dev(p)}});
    }
    m_s.pos = p;
}

void CMetaPlayer::Polyline(const std::vector<QPointF>& points)
{
    // Unlike PolylineTo, this neither uses nor moves the current position.
    if (points.size() < 2)
        return;
    if (m_inPath) {
        m_path.moveTo(Dev(points.front()));
        for (size_t i = 1; i < points.size(); ++i)
            m_path.lineTo(Dev(points[i]));
        return;
    }
    DrawPolylines({Dev(points)});
}

void CMetaPlayer::PolylineTo(const std::vector<QPointF>& points)
{
    if (points.empty())
        return;
    if (m_inPath) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(Dev(m_s.pos));
        for (const QPointF& p : points)
            m_path.lineTo(Dev(p));
    } else {
        std::vector<QPointF> line;
        line.reserve(points.size() + 1);
        // The current position is joined to the points as one line, so that the first corner is a
        // join and not two loose ends.
        line.push_back(m_s.pos);
        line.insert(line.end(), points.begin(), points.end());
        DrawPolylines({Dev(line)});
    }
    m_s.pos = points.back();
}

void CMetaPlayer::PolyBezier(const std::vector<QPointF>& points)
{
    // One start point and three for each curve: 4, 7, 10 and so on. Any other count draws nothing.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    QPainterPath path(Dev(points[0]));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(Dev(points[i]), Dev(points[i + 1]), Dev(points[i + 2]));
    if (m_inPath)
        AddToPath(path);
    else
        DrawPath(path, false, true);
}

void CMetaPlayer::PolyBezierTo(const std::vector<QPointF>& points)
{
    // The start is the current position, so only whole groups of three are accepted; otherwise the
    // position stays too.
    if (points.size() < 3 || points.size() % 3 != 0)
        return;
    if (m_inPath) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(Dev(m_s.pos));
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            m_path.cubicTo(Dev(points[i]), Dev(points[i + 1]), Dev(points[i + 2]));
    } else {
        QPainterPath path(Dev(m_s.pos));
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            path.cubicTo(Dev(points[i]), Dev(points[i + 1]), Dev(points[i + 2]));
        DrawPath(path, false, true);
    }
    m_s.pos = points.back();
}

void CMetaPlayer::Polygon(const std::vector<QPointF>& points)
{
    if (points.size() < 2)
        return;
    if (m_inPath) {
        const std::vector<QPointF> d = Dev(points);
        m_path.addPolygon(QPolygonF(d.begin(), d.end()));
        // addPolygon leaves the figure open; without closing it the outline would lack its last
        // edge.
        m_path.closeSubpath();
        return;
    }
    DrawPolygons({Dev(points)});
}

namespace {

// The parts of points that counts gives, each of at least min points.
std::vector<std::vector<QPointF>> Split(const std::vector<QPointF>& points, const std::vector<uint32_t>& counts,
                                        size_t min)
{
    std::vector<std::vector<QPointF>> out;
    size_t at = 0;
    for (uint32_t c : counts) {
        // Stops at the first count that runs past the points and keeps the parts before it: five
        // points with counts 3 and 4 give one part. Comparing with what remains avoids an overflow
        // of at + c.
        if (c > points.size() - at)
            break;
        if (c >= min)
            out.emplace_back(points.begin() + std::ptrdiff_t(at), points.begin() + std::ptrdiff_t(at + c));
        // The points of a part too short to keep are still passed over, so that the next part
        // starts at the right place.
        at += c;
    }
    return out;
}

}  // namespace

void CMetaPlayer::PolyPolygon(const std::vector<QPointF>& points, const std::vector<uint32_t>& counts)
{
    std::vector<std::vector<QPointF>> polygons = Split(points, counts, 2);
    for (std::vector<QPointF>& p : polygons)
        p = Dev(p);
    if (m_inPath) {
        for (const std::vector<QPointF>& p : polygons) {
            m_path.addPolygon(QPolygonF(p.begin(), p.end()));
            m_path.closeSubpath();
        }
        return;
    }
    DrawPolygons(polygons);
}

void CMetaPlayer::PolyPolyline(const std::vector<QPointF>& points, const std::vector<uint32_t>& counts)
{
    std::vector<std::vector<QPointF>> lines = Split(points, counts, 2);
    for (std::vector<QPointF>& p : lines)
        p = Dev(p);
    if (m_inPath) {
        for (const std::vector<QPointF>& p : lines)
            m_path.addPolygon(QPolygonF(p.begin(), p.end()));
        return;
    }
    DrawPolylines(lines);
}

void CMetaPlayer::Rectangle(const QRectF& box)
{
    const QRectF r = box.normalized();
    const std::vector<QPointF> corners = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    if (m_inPath) {
        // With a path open, Polygon adds the corners to it and draws nothing.
        Polygon(corners);
        return;
    }
    if (m_visible.isEmpty())
        return;
    RealizeShape();
    if (AxisAligned()) {
        // Cut to the limit, the edges that move lie out of sight.
        const QRectF d = Full().mapRect(r).intersected(Limit());
        if (!d.isEmpty()) {
            const QRect p = PixelRect(d);
            // The far edges are built from the width and height because QRect::right() and
            // bottom() lie one less than left + width and top + height.
            m_dc.Rectangle(p.left(), p.top(), p.left() + p.width(), p.top() + p.height());
        }
        return;
    }
    DrawPolygons({Dev(corners)});
}

void CMetaPlayer::Ellipse(const QRectF& box)
{
    const QRectF r = box.normalized();
    QPainterPath shape;
    shape.addEllipse(r);
    if (m_inPath) {
        AddToPath(Full().map(shape));
        return;
    }
    if (m_visible.isEmpty())
        return;
    RealizeShape();
    if (AxisAligned()) {
        const QRectF d = Full().mapRect(r);
        // An ellipse can't be trimmed like a rectangle, as a smaller box would give another curve.
        // One that reaches beyond the limit goes through DrawPath, which flattens and cuts it.
        if (Inside(d)) {
            const QRect p = PixelRect(d);
            m_dc.Ellipse(p.left(), p.top(), p.left() + p.width(), p.top() + p.height());
            return;
        }
    }
    DrawPath(Full().map(shape), true, true);
}

void CMetaPlayer::RoundRect(const QRectF& box, QSizeF corner)
{
    const QRectF r = box.normalized();
    QPainterPath shape;
    // The corner is given as the full size of its ellipse and Qt wants radii, so 20 by 10 becomes
    // 10 and 5.
    shape.addRoundedRect(r, std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    if (m_inPath) {
        AddToPath(Full().map(shape));
        return;
    }
    if (m_visible.isEmpty())
        return;
    RealizeShape();
    if (AxisAligned()) {
        const QTransform& t = Full();
        const QRectF d = t.mapRect(r);
        const double cw = std::abs(corner.width() * t.m11()), ch = std::abs(corner.height() * t.m22());
        // The bound on the corner sizes keeps the conversion to int in range.
        if (Inside(d) && cw < 1e6 && ch < 1e6) {
            const QRect p = PixelRect(d);
            m_dc.RoundRect(p.left(), p.top(), p.left() + p.width(), p.top() + p.height(), int(std::lround(cw)),
                           int(std::lround(ch)));
            return;
        }
    }
    DrawPath(Full().map(shape), true, true);
}

QPainterPath CMetaPlayer::ArcPath(const QRectF& box, QPointF start, QPointF end, ArcKind kind) const
{
    const QRectF r = box.normalized();
    QPainterPath path;
    // A box without area has no ellipse, and the angles below would divide by zero. Arc draws
    // nothing for the empty path.
    if (r.width() <= 0 || r.height() <= 0)
        return path;
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2;
    // The angles of the rays through the two points, on the ellipse's own
    // parameter (Qt's arcs take that angle, counter-clockwise).
    auto angleOf = [&](QPointF p) { return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / kPi; };
    const double a0 = angleOf(start), a1 = angleOf(end);
    double sweep = std::fmod(a1 - a0, 360.0);
    // Qt's positive sweep runs counter-clockwise. From 0 to 90 degrees the sweep is 90 that way
    // and 90 - 360 = -270 clockwise. Equal angles give a full turn, not an empty arc.
    if (m_s.arcDirection == kArcCounterClockwise) {
        if (sweep <= 0)
            sweep += 360;
    } else if (sweep >= 0) {
        sweep -= 360;
    }
    if (kind == ArcKind::Pie) {
        path.moveTo(c);
        // Since the path stands at the centre, arcTo first draws the straight side out to the
        // arc's start; closing adds the other side.
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        // Moves to the arc's start first, so that no line leads there from elsewhere.
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    return path;
}

void CMetaPlayer::Arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind)
{
    const QPainterPath shape = ArcPath(box, start, end, kind);
    if (shape.isEmpty())
        return;
    if (m_inPath) {
        AddToPath(Full().map(shape));
        return;
    }
    DrawPath(Full().map(shape), kind != ArcKind::Arc, true);
}

// ---------------------------------------------------------------- paths

void CMetaPlayer::BeginPath()
{
    // Drops any earlier path, finished or not. From here until EndPath or AbortPath, shape calls
    // add to m_path instead of drawing.
    m_path = QPainterPath();
    m_inPath = true;
    m_pathReady = false;
}

void CMetaPlayer::EndPath()
{
    // Without a path being built, a finished one that still waits to be used is left as it is.
    if (!m_inPath)
        return;
    m_inPath = false;
    m_pathReady = true;
}

void CMetaPlayer::CloseFigure()
{
    if (m_inPath)
        m_path.closeSubpath();
}

void CMetaPlayer::AbortPath()
{
    m_inPath = false;
    m_pathReady = false;
    m_path = QPainterPath();
}

void CMetaPlayer::DrawReadyPath(bool fill, bool stroke)
{
    if (!m_pathReady)
        return;
    // Copied first, as AbortPath empties m_path. A path serves one call only; a second fill or
    // stroke finds nothing ready. Pen and brush are those selected now, not when the path was
    // built.
    const QPainterPath path = m_path;
    AbortPath();
    DrawPath(path, fill, stroke);
}

void CMetaPlayer::FillPath() { DrawReadyPath(true, false); }

void CMetaPlayer::StrokePath() { DrawReadyPath(false, true); }

void CMetaPlayer::StrokeAndFillPath() { DrawReadyPath(true, true); }

// ---------------------------------------------------------------- clipping

QRegion CMetaPlayer::Everything() const
{
    if (m_base)
        return *m_base;
    // The two extra pixels keep rounding from shaving off the edge of the visible part.
    return QRegion(PixelRect(m_visible.adjusted(-2, -2, 2, 2))).translated(m_viewportOrg);
}

QRegion CMetaPlayer::RegionOfPolygon(const std::vector<QPointF>& polygon) const
{
    // Cutting first keeps the region's cost tied to the visible size, however far the polygon
    // reaches.
    const std::vector<QPointF> cut = ClipPolygon(polygon, m_visible.adjusted(-2, -2, 2, 2));
    if (cut.size() < 3)
        return QRegion();
    QPolygon q;
    q.reserve(qsizetype(cut.size()));
    for (const QPointF& p : cut)
        q << QPoint(RoundCoord(p.x()), RoundCoord(p.y()));
    return QRegion(q, m_s.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill).translated(m_viewportOrg);
}

QRegion CMetaPlayer::RegionOfLogicalRect(const QRectF& logical)
{
    const QRectF r = logical.normalized();
    if (AxisAligned()) {
        const QRectF d = Full().mapRect(r).intersected(m_visible.adjusted(-2, -2, 2, 2));
        // A rectangle out of sight gives an empty region: intersecting with it hides everything,
        // excluding it changes nothing.
        if (d.isEmpty())
            return QRegion();
        return QRegion(PixelRect(d)).translated(m_viewportOrg);
    }
    return RegionOfPolygon(Dev(std::vector<QPointF>{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}));
}

void CMetaPlayer::CombineClip(const QRegion& region, int mode)
{
    // With no clip set, the modes that combine need something to start from: the caller's clip, or
    // else the visible part.
    const QRegion current = m_s.clip ? *m_s.clip : Everything();
    QRegion next;
    switch (mode) {
    case RGN_AND: next = current & region; break;
    case RGN_OR: next = current | region; break;
    case RGN_XOR: next = current ^ region; break;
    case RGN_DIFF: next = current - region; break;
    case RGN_COPY: next = region; break;
    default: return;
    }
    // The former clip then stays in force.
    if (next.rectCount() > kMaxClipRects)
        return;
    m_s.clip = next;
    ApplyClip();
}

void CMetaPlayer::ApplyClip()
{
    if (!m_s.clip) {
        if (m_base) {
            const CRgn base(*m_base);
            m_dc.SelectClipRgn(&base);
        } else {
            m_dc.SelectClipRgn(nullptr);
        }
        return;
    }
    // The caller's clip is applied here and not stored in m_s.clip, so it also holds after
    // RGN_COPY has replaced the picture's own clip.
    const CRgn clip(m_base ? (*m_s.clip & *m_base) : *m_s.clip);
    m_dc.SelectClipRgn(&clip);
}

void CMetaPlayer::IntersectClipRect(const QRectF& logical) { CombineClip(RegionOfLogicalRect(logical), RGN_AND); }

void CMetaPlayer::ExcludeClipRect(const QRectF& logical) { CombineClip(RegionOfLogicalRect(logical), RGN_DIFF); }

void CMetaPlayer::SelectClipRects(const std::vector<QRectF>* rects, int mode)
{
    if (!rects) {
        // No region with RGN_COPY removes the picture's clip. That differs from an empty list,
        // which makes an empty region and hides everything. With other modes a missing region does
        // nothing.
        if (mode == RGN_COPY) {
            m_s.clip.reset();
            ApplyClip();
        }
        return;
    }
    const QRectF reach = m_visible.adjusted(-2, -2, 2, 2);
    std::vector<QRegion> parts;
    parts.reserve(rects->size());
    for (const QRectF& r : *rects) {
        // These rectangles are in the recording's device units, so only the way to the target
        // applies, not the world or page mapping.
        const QRectF d = m_toTarget.mapRect(r.normalized()).intersected(reach);
        if (!d.isEmpty())
            parts.emplace_back(PixelRect(d).translated(m_viewportOrg));
    }
    CombineClip(Merge(std::move(parts), false), mode);
}

void CMetaPlayer::SelectClipPath(int mode)
{
    if (!m_pathReady)
        return;
    const QPainterPath path = m_path;
    AbortPath();
    std::vector<QRegion> parts;
    for (const QPolygonF& f : path.toSubpathPolygons())
        parts.push_back(RegionOfPolygon(std::vector<QPointF>(f.begin(), f.end())));
    // In alternate mode the figures are joined exclusively, so a square inside a larger one leaves
    // a ring; in winding mode they are united.
    CombineClip(Merge(std::move(parts), m_s.fillMode != WINDING), mode);
}

// ---------------------------------------------------------------- text

void CMetaPlayer::TextOut(QPointF reference, const QString& text, const std::vector<double>* dx, uint32_t options,
                          const QRectF* rect)
{
    if (m_visible.isEmpty())
        return;
    // With position updating on, the record's own point is ignored and the text starts where the
    // last one ended.
    const QPointF ref = (m_s.textAlign & kTaUpdateCp) ? m_s.pos : reference;
    RealizeText();
    const QTransform& t = Full();
    std::optional<CRect> box;
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
        const QRect d = PixelRect(t.mapRect(rect->normalized()).intersected(Limit()));
        box = CRect(d.left(), d.top(), d.left() + std::max(0, d.width()), d.top() + std::max(0, d.height()));
    }
    // The background is painted once, with no text. DrawText may place characters one at a time,
    // and a box drawn with each would wipe out those before it.
    if ((options & ETO_OPAQUE) && box)
        m_dc.ExtTextOut(box->left, box->top, ETO_OPAQUE, &*box, std::string_view());
    if (text.isEmpty() || (options & kEtoGlyphIndex))
        return;

    // One byte per character for the facade: the glyph codes of a symbol
    // font, the code page otherwise; the advances follow the characters.
    const bool symbol = m_s.font.lfCharSet == SYMBOL_CHARSET;
    std::string bytes;
    std::vector<double> advances;
    bytes.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const double d = dx && size_t(i) < dx->size() ? (*dx)[size_t(i)] : 0;
        // A surrogate pair becomes a single '?', and the low half's advance is added to it:
        // advances of 7 and 2 give one character of 9. Bytes and advances thus stay equal in
        // number.
        if (c.isLowSurrogate() && !advances.empty()) {
            advances.back() += d;
            continue;
        }
        const char16_t u = c.unicode();
        int b = '?';
        // Symbol fonts place their codes either directly at 0 to 0xFF or at 0xF000 to 0xF0FF, so
        // 0xF041 becomes 0x41.
        if (symbol)
            b = u <= 0xFF ? int(u) : (u >= 0xF000 && u <= 0xF0FF ? int(u - 0xF000) : '?');
        else if (!c.isSurrogate())
            b = UnicodeToCp1252(u);
        bytes.push_back(char(b < 0 ? '?' : b));
        advances.push_back(d);
    }
    // The zeros collected would otherwise read as a request for characters of no width; an empty
    // list means natural spacing.
    if (!dx)
        advances.clear();
    DrawText(t.map(ref), bytes, advances, options, box ? &*box : nullptr);
}

void CMetaPlayer::DrawText(QPointF origin, const std::string& bytes, const std::vector<double>& advances,
                           uint32_t options, const CRect* rect)
{
    const QRectF reach = m_visible.adjusted(-kTextReach, -kTextReach, kTextReach, kTextReach);
    if (!reach.contains(origin))
        return;
    const QTransform& t = Full();
    const uint32_t clipped = rect && (options & ETO_CLIPPED) ? ETO_CLIPPED : 0;
    const double sx = std::hypot(t.m11(), t.m12());
    // Measured with the font on the target, so RealizeText must have run. This width is in pixels,
    // while the advances are logical and need sx.
    const double natural = m_dc.GetTextExtent(bytes).cx;
    double total = natural;
    bool spaced = false;
    if (!advances.empty()) {
        double sum = 0;
        for (double a : advances)
            sum += a;
        // Advances adding up to 100 under a scale of 0.5 ask for 50 pixels. If the font gives
        // 50.6, the run is drawn whole; from more than a pixel's difference each character is
        // placed by itself.
        total = sum * sx;
        // Spacing the characters one by one only where the records ask for
        // another width than the font gives.
        spaced = bytes.size() > 1 && std::abs(total - natural) > 1;
    }
    // The negated form also turns away a NaN width.
    if (!(natural <= kMaxTextWidth && std::abs(total) <= kMaxTextWidth))
        return;
    const double angle = m_dc.GetCurrentFont().GetLogFont().lfEscapement / 10.0 * kPi / 180;
    // The unit step along the baseline in device coordinates. An escapement of 900 gives (0, -1),
    // which is upwards.
    const QPointF along(std::cos(angle), -std::sin(angle));
    const uint32_t horizontal = m_s.textAlign & TA_HORIZONTAL_MASK;
    if (!spaced) {
        const CPoint p = Pix(origin);
        m_dc.ExtTextOut(p.x, p.y, clipped, rect, bytes);
    } else {
        // Characters are placed from the left, so centred and right-aligned runs start half or all
        // of their width before the reference point.
        double at = horizontal == TA_CENTER ? -total / 2 : horizontal == TA_RIGHT ? -total : 0;
        m_dc.SetTextAlign(TA_LEFT | (m_s.textAlign & TA_VERTICAL_MASK));
        for (size_t k = 0; k < bytes.size(); ++k) {
            // The place is kept in doubles and rounded for each character, so rounding errors
            // don't add up along the run. Characters out of reach are skipped but still take their
            // advance.
            const QPointF place = origin + at * along;
            if (reach.contains(place)) {
                const CPoint p = Pix(place);
                m_dc.ExtTextOut(p.x, p.y, clipped, rect, std::string_view(bytes).substr(k, 1));
            }
            at += advances[k] * sx;
        }
    }
    if (m_s.textAlign & kTaUpdateCp) {
        // The current position moves past the text (back before it when
        // aligned right).
        const double move = horizontal == TA_CENTER ? 0 : horizontal == TA_RIGHT ? -total : total;
        bool invertible = false;
        const QTransform back = t.inverted(&invertible);
        // The new position is found in device pixels and taken back to logical units. A mapping
        // that flattens everything can't be reversed, and the position then stays.
        if (invertible)
            m_s.pos = back.map(origin + move * along);
    }
}

// ---------------------------------------------------------------- images

void CMetaPlayer::PatBlt(const QRectF& destination, uint32_t rop)
{
    if (m_visible.isEmpty())
        return;
    // Selects the brush that the pattern operations paint with.
    RealizeShape();
    const QRectF d = Full().mapRect(destination.normalized()).intersected(Limit());
    if (d.isEmpty())
        return;
    const QRect p = PixelRect(d);
    m_dc.PatBlt(p.left(), p.top(), p.width(), p.height(), rop);
}

void CMetaPlayer::DrawImage(const QRectF& destination, const QImage& image, uint32_t rop)
{
    if (m_visible.isEmpty() || image.isNull() || rop == kNopRop)
        return;
    // These operations don't use the source, so the image is not looked at.
    switch (rop) {
    case PATCOPY:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS: PatBlt(destination, rop); return;
    default: break;
    }
    const QTransform& t = Full();
    const double w = image.width(), h = image.height();
    // The corners are taken without normalizing, so a destination of negative width or height
    // mirrors the image.
    const QPointF p0 = t.map(destination.topLeft());
    const QPointF p1 = t.map(QPointF(destination.left() + destination.width(), destination.top()));
    const QPointF p2 = t.map(QPointF(destination.left(), destination.top() + destination.height()));
    // The image's pixels onto the parallelogram the destination becomes.
    const QTransform place((p1.x() - p0.x()) / w, (p1.y() - p0.y()) / w, (p2.x() - p0.x()) / h,
                           (p2.y() - p0.y()) / h, p0.x(), p0.y());
    // A destination flattened to a line or point covers no pixels.
    if (!Finite(place) || place.determinant() == 0)
        return;
    const QRectF covered = place.mapRect(QRectF(0, 0, w, h)).intersected(m_visible);
    if (covered.isEmpty())
        return;
    // Rounded outwards to take in pixels covered in part. The box has been cut to the visible
    // part, which keeps the pixel buffer to what can be seen.
    const int x0 = int(std::floor(covered.left())), y0 = int(std::floor(covered.top()));
    const int x1 = int(std::ceil(covered.right())), y1 = int(std::ceil(covered.bottom()));
    const int64_t most = m_dc.IsRaster() ? kMaxImagePixels : kMaxVectorImagePixels;
    if (x1 <= x0 || y1 <= y0 || int64_t(x1 - x0) * int64_t(y1 - y0) > most)
        return;

    // Outside the image the blit must leave the target alone: transparent
    // for copies, the neutral colour of the raster operation otherwise.
    uint32_t blit = SRCCOPY;
    QColor neutral = Qt::transparent;
    QImage source = image;
    switch (rop) {
    case SRCAND:
        blit = SRCAND;
        neutral = Qt::white;
        break;
    case SRCPAINT:
    case SRCINVERT:
        blit = rop;
        neutral = Qt::black;
        break;
    // The source shares its pixels with the caller's image until it is changed; inverting makes it
    // a separate copy, so the caller's stays as it was.
    case kNotSrcCopy: source.invertPixels(); break;
    default: break;
    }
    // On vector devices only SRCAND is kept; the other two operations become plain copies, so
    // their background has to be transparent and not black.
    if (!m_dc.IsRaster() && blit != SRCAND && blit != SRCCOPY) {
        blit = SRCCOPY;
        neutral = Qt::transparent;
    }
    QImage part(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
    if (part.isNull())
        return;
    part.fill(neutral);
    {
        QPainter painter(&part);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Placed first, then shifted, so that the buffer's pixel (0, 0) stands for the target's
        // (x0, y0).
        painter.setTransform(place * QTransform::fromTranslate(-x0, -y0));
        painter.drawImage(QPointF(0, 0), source);
    }
    // The raster operations work on colours alone. Transparent parts have already been merged with
    // the neutral colour, so the alpha can go.
    if (blit != SRCCOPY)
        part = part.convertToFormat(QImage::Format_RGB32);
    CImageDC from(part);
    // The buffer is already at the target's resolution, so pixels go over one to one.
    m_dc.BitBlt(x0, y0, part.width(), part.height(), &from, 0, 0, blit);
}

}  // namespace meta
