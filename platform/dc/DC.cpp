#include "platform/dc/DC.h"

#include "platform/dc/PainterProvider.h"
#include "platform/dc/PdfFileProvider.h"
#include "platform/dc/pdf/PdfWriterProvider.h"
#include "platform/dc/PrinterProvider.h"
#include "platform/dc/SvgProvider.h"
#include "platform/dc/TextInkBox.h"
#include "platform/text/Cp1252.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQRgb(QRgb c) { return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))); }

// The on/off pattern of dotted and dashed one-pixel pens, in pixels; the same
// on every device so that previews and prints agree.
const QList<qreal> kDotPattern = {3, 3};
const QList<qreal> kDashPattern = {18, 6};

}  // namespace

// ---------------------------------------------------------------- set-up

CDC::CDC() = default;

CDC::CDC(std::unique_ptr<CDcProvider> provider) { SetProvider(std::move(provider)); }

CDC::~CDC()
{
    if (m_bitmap) {
        Flush();
        m_bitmap->m_selectedInto = nullptr;
        m_bitmap = nullptr;
    }
    // The provider may paint on the member surface: end it first.
    m_memoryProvider = nullptr;
    m_provider.reset();
}

void CDC::SetProvider(std::unique_ptr<CDcProvider> provider)
{
    m_provider = std::move(provider);
    m_facts = m_provider ? m_provider->Facts() : DcDeviceFacts{};
    ApplyClip();
}

bool CDC::CreateCompatibleDC(CDC* like)
{
    if (m_bitmap)
        ReleaseBitmap(m_bitmap);
    const int dpiX = like ? like->GetDeviceCaps(LOGPIXELSX) : 96;
    const int dpiY = like ? like->GetDeviceCaps(LOGPIXELSY) : 96;
    m_emptySurface = QImage(1, 1, QImage::Format_RGB32);
    m_emptySurface.fill(Qt::white);
    auto provider = std::make_unique<CImageProvider>(&m_emptySurface, DeviceKind::Memory, dpiX, dpiY);
    m_memoryProvider = provider.get();
    m_memory = true;
    m_state = State{};
    m_saved.clear();
    SetProvider(std::move(provider));
    return true;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!m_memory)
        return nullptr;
    CBitmap* previous = m_bitmap;
    if (previous == bitmap)
        return previous;
    if (bitmap && bitmap->m_selectedInto)
        bitmap->m_selectedInto->ReleaseBitmap(bitmap);
    if (previous)
        previous->m_selectedInto = nullptr;
    m_bitmap = bitmap;
    m_memoryProvider->SetImage(bitmap ? &bitmap->m_image : &m_emptySurface);
    if (bitmap)
        bitmap->m_selectedInto = this;
    m_facts = m_provider->Facts();
    ApplyClip();
    return previous;
}

void CDC::ReleaseBitmap(CBitmap* bitmap)
{
    if (m_bitmap != bitmap || !m_memoryProvider)
        return;
    m_memoryProvider->SetImage(&m_emptySurface);
    bitmap->m_selectedInto = nullptr;
    m_bitmap = nullptr;
    m_facts = m_provider->Facts();
}

void CDC::Flush()
{
    if (m_provider)
        m_provider->Suspend();
}

QImage* CDC::SurfaceImage() { return m_provider ? m_provider->Raster() : nullptr; }

unsigned CDC::BoundsState() const
{
    return (m_bounds.isEmpty() ? DCB_RESET : DCB_SET) | (m_boundsEnabled ? DCB_ENABLE : DCB_DISABLE);
}

unsigned CDC::SetBoundsRect(const CRect* rect, unsigned flags)
{
    const unsigned state = BoundsState();
    if (flags & DCB_RESET)
        m_bounds = QRect();
    if ((flags & DCB_ACCUMULATE) && rect)
        m_bounds |= DevRect(rect->left, rect->top, rect->right, rect->bottom).normalized();
    if (flags & DCB_ENABLE)
        m_boundsEnabled = true;
    if (flags & DCB_DISABLE)
        m_boundsEnabled = false;
    return state;
}

unsigned CDC::GetBoundsRect(CRect& rect, unsigned flags)
{
    const unsigned state = BoundsState();
    const QPoint origin = Dev(0, 0);
    rect = m_bounds.isEmpty() ? CRect()
                              : CRect(m_bounds.left() - origin.x(), m_bounds.top() - origin.y(),
                                      m_bounds.left() + m_bounds.width() - origin.x(),
                                      m_bounds.top() + m_bounds.height() - origin.y());
    if (flags & DCB_RESET)
        m_bounds = QRect();
    return state;
}

// ---------------------------------------------------------------- device facts

int CDC::GetDeviceCaps(int index) const
{
    const DcDeviceFacts f = m_provider ? m_provider->Facts() : DcDeviceFacts{};
    switch (index) {
    case LOGPIXELSX: return f.dpiX;
    case LOGPIXELSY: return f.dpiY;
    case HORZRES: return f.width;
    case VERTRES: return f.height;
    case BITSPIXEL: return f.bitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return f.bitsPerPixel <= 8 ? 1 << f.bitsPerPixel : -1;
    case HORZSIZE: return f.dpiX > 0 ? int(std::lround(f.width * 25.4 / f.dpiX)) : 0;
    case VERTSIZE: return f.dpiY > 0 ? int(std::lround(f.height * 25.4 / f.dpiY)) : 0;
    case TECHNOLOGY:
        return f.kind == DeviceKind::Printer ? DT_RASPRINTER : f.kind == DeviceKind::Metafile ? DT_METAFILE
                                                                                              : DT_RASDISPLAY;
    case RASTERCAPS: return f.raster ? RC_BITBLT : 0;
    case PHYSICALWIDTH: return f.physicalWidth;
    case PHYSICALHEIGHT: return f.physicalHeight;
    case PHYSICALOFFSETX: return f.physicalOffsetX;
    case PHYSICALOFFSETY: return f.physicalOffsetY;
    default: return 0;
    }
}

// ---------------------------------------------------------------- objects and attributes

CPen CDC::SelectObject(const CPen& pen) { return std::exchange(m_state.pen, pen); }
CBrush CDC::SelectObject(const CBrush& brush) { return std::exchange(m_state.brush, brush); }
CFont CDC::SelectObject(const CFont& font) { return std::exchange(m_state.font, font); }

CGdiObject CDC::SelectObject(const CGdiObject& object)
{
    return std::visit([this](const auto& o) -> CGdiObject { return SelectObject(o); }, object);
}

CGdiObject CDC::SelectStockObject(int index) { return SelectObject(GetStockObject(index)); }

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
int CDC::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
uint32_t CDC::SetTextAlign(uint32_t align) { return std::exchange(m_state.textAlign, align); }
int CDC::SetROP2(int mode) { return std::exchange(m_state.rop2, mode); }
int CDC::SetPolyFillMode(int mode) { return std::exchange(m_state.polyFillMode, mode); }
bool CDC::SetSmoothing(bool on) { return std::exchange(m_state.smooth, on); }

bool CDC::SetTextAntialiasing(bool on)
{
    m_fontCache.reset();
    return std::exchange(m_bTextAntialiasing, on);
}

CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(m_state.viewportOrg, CPoint(x, y)); }

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint old = m_state.viewportOrg;
    m_state.viewportOrg.Offset(dx, dy);
    return old;
}

int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool CDC::RestoreDC(int saved)
{
    const int level = saved < 0 ? int(m_saved.size()) + 1 + saved : saved;
    if (level < 1 || level > int(m_saved.size()))
        return false;
    m_state = m_saved[size_t(level - 1)];
    m_saved.resize(size_t(level - 1));
    ApplyClip();
    return true;
}

// ---------------------------------------------------------------- clipping

QRegion CDC::SurfaceRegion() const { return QRegion(m_facts.originX, m_facts.originY, m_facts.width, m_facts.height); }

void CDC::ApplyClip()
{
    if (m_provider)
        m_provider->SetClip(m_state.clip ? &*m_state.clip : nullptr);
}

int CDC::ClipKind() const
{
    const QRegion r = m_state.clip ? *m_state.clip : SurfaceRegion();
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect CDC::DevRect(int left, int top, int right, int bottom) const
{
    const QPoint a = Dev(left, top);
    const QPoint b = Dev(right, bottom);
    return QRect(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    const QRect r = DevRect(left, top, right, bottom);
    const QRegion current = m_state.clip ? *m_state.clip : SurfaceRegion();
    m_state.clip = r.isEmpty() ? QRegion() : current & QRegion(r);
    ApplyClip();
    return ClipKind();
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    const QRect r = DevRect(left, top, right, bottom);
    const QRegion current = m_state.clip ? *m_state.clip : SurfaceRegion();
    m_state.clip = r.isEmpty() ? current : current - QRegion(r);
    ApplyClip();
    return ClipKind();
}

int CDC::SelectClipRgn(const CRgn* region)
{
    if (region)
        m_state.clip = region->Region();
    else
        m_state.clip.reset();
    ApplyClip();
    return ClipKind();
}

int CDC::SelectClipRgn(const CRgn* region, int mode)
{
    if (mode == RGN_COPY || !region)
        return SelectClipRgn(mode == RGN_COPY ? region : nullptr);
    const QRegion current = m_state.clip ? *m_state.clip : SurfaceRegion();
    const QRegion& r = region->Region();
    switch (mode) {
    case RGN_AND: m_state.clip = current & r; break;
    case RGN_OR: m_state.clip = current | r; break;
    case RGN_XOR: m_state.clip = current ^ r; break;
    case RGN_DIFF: m_state.clip = current - r; break;
    default: return ERROR;
    }
    ApplyClip();
    return ClipKind();
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    if (m_state.clip) {
        m_state.clip->translate(dx, dy);
        ApplyClip();
    }
    return ClipKind();
}

int CDC::GetClipBox(CRect& box) const
{
    const QRegion r = m_state.clip ? *m_state.clip : SurfaceRegion();
    box = r.isEmpty() ? CRect() : FromQRect(r.boundingRect());
    if (!r.isEmpty())
        box.OffsetRect(-m_state.viewportOrg.x, -m_state.viewportOrg.y);
    return ClipKind();
}

bool CDC::PtVisible(int x, int y) const
{
    const QRegion r = m_state.clip ? *m_state.clip : SurfaceRegion();
    return r.contains(Dev(x, y));
}

bool CDC::GetClipRgn(CRgn& region) const
{
    if (!m_state.clip)
        return false;
    region = CRgn(*m_state.clip);
    return true;
}

// ---------------------------------------------------------------- pens, brushes, mixes

DcMix CDC::PenMix() const
{
    switch (m_state.rop2) {
    case R2_XORPEN: return DcMix::Xor;
    case R2_NOTXORPEN: return DcMix::NotXor;
    case R2_NOT: return DcMix::Invert;
    default: return DcMix::Copy;
    }
}

QColor CDC::PenColor() const
{
    if (m_state.rop2 == R2_BLACK)
        return Qt::black;
    if (m_state.rop2 == R2_WHITE)
        return Qt::white;
    return ToQColor(m_state.pen.GetColor());
}

QColor CDC::BrushColor() const
{
    if (m_state.rop2 == R2_BLACK)
        return Qt::black;
    if (m_state.rop2 == R2_WHITE)
        return Qt::white;
    return ToQColor(m_state.brush.GetColor());
}

void CDC::FillRectDirect(const QRect& rect, const QColor& color, DcMix mix)
{
    AddBounds(rect.normalized());
    if (m_provider && !rect.isEmpty() && !Dropped(mix))
        m_provider->FillRect(rect.normalized(), color, Mix(mix));
}

void CDC::StrokeWithPen(const QPainterPath& path)
{
    const CPen& pen = m_state.pen;
    if (!m_provider || pen.IsNull() || Dropped(PenMix()))
        return;
    const bool patterned = pen.GetStyle() == PS_DOT || pen.GetStyle() == PS_DASH;
    const bool cosmetic = pen.GetWidth() <= 1 || patterned;
    if (m_boundsEnabled) {
        const int grow = (cosmetic ? 1 : pen.GetWidth()) / 2 + 2;
        AddBounds(path.boundingRect().toAlignedRect().adjusted(-grow, -grow, grow, grow));
    }
    QPen qpen(PenColor(), cosmetic ? 0 : pen.GetWidth());
    if (cosmetic) {
        // A flat end leaves the last point undrawn, as LineTo must.
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
        if (patterned)
            qpen.setDashPattern(pen.GetStyle() == PS_DOT ? kDotPattern : kDashPattern);
    } else {
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    // One-pixel aliased lines put point (x, y) on pixel (x, y); every other
    // stroke is centred on the pixel centres. Straight one-pixel lines on
    // raster devices are set pixel by pixel here, so that every segment
    // leaves out its end point whichever way it runs. On a raster device a
    // wide aliased pen of an even width covers the rows (columns) y - w/2
    // + 1 ... y + w/2 of a line through row y: it is centred between pixels,
    // where no edge of the stroke runs through a pixel centre. Edges on the
    // centres would leave each such pixel to the rasterizer's rounding,
    // which differs from one place on the surface to another, and the
    // picture would change with the scroll position.
    if (cosmetic && !m_state.smooth && m_facts.raster && IsPolyline(path))
        RasterizeSegments(path, patterned ? (pen.GetStyle() == PS_DOT ? kDotPattern : kDashPattern) : QList<qreal>());
    else if (cosmetic && !m_state.smooth)
        m_provider->StrokePath(path, qpen, Mix(PenMix()), false);
    else if (!m_state.smooth && m_facts.raster && pen.GetWidth() % 2 == 0)
        m_provider->StrokePath(path.translated(1, 1), qpen, Mix(PenMix()), false);
    else
        m_provider->StrokePath(path.translated(0.5, 0.5), qpen, Mix(PenMix()), m_state.smooth);
}

bool CDC::IsPolyline(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isCurveTo())
            return false;
    return true;
}

void CDC::RasterizeSegments(const QPainterPath& path, const QList<qreal>& pattern)
{
    const QColor color = PenColor();
    const DcMix mix = PenMix();
    int patternLength = 0;
    for (qreal p : pattern)
        patternLength += int(p);
    int step = 0;  // position in the pattern, carried from segment to segment
    auto on = [&]() {
        if (patternLength == 0)
            return true;
        int k = step % patternLength;
        for (int i = 0; i < pattern.size(); ++i) {
            if (k < int(pattern[i]))
                return i % 2 == 0;
            k -= int(pattern[i]);
        }
        return true;
    };
    QPoint start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPoint p(int(std::lround(e.x)), int(std::lround(e.y)));
        if (e.isMoveTo()) {
            start = p;
            continue;
        }
        // Bresenham along the major axis; the end point itself stays out.
        const int64_t dx = int64_t(p.x()) - start.x(), dy = int64_t(p.y()) - start.y();
        const int64_t adx = std::abs(dx), ady = std::abs(dy);
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const int64_t count = std::max(adx, ady);
        const bool xMajor = adx >= ady;
        const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
        // Only the steps whose pixel can land on the surface (or in the
        // clip) are walked: a segment far longer than any device costs
        // its visible part. The minor coordinate after n steps is
        // ceil((2 minor n - major) / (2 major)), as the stepping below
        // gives it.
        const QRect area = m_state.clip ? m_state.clip->boundingRect() : SurfaceRegion().boundingRect();
        auto stepsInto = [&](int64_t from, int dir, int64_t low, int64_t high, int64_t& first, int64_t& last) {
            // n with low <= from + dir n <= high.
            const int64_t a = dir > 0 ? low - from : from - high;
            const int64_t b = dir > 0 ? high - from : from - low;
            first = std::max(first, a);
            last = std::min(last, b);
        };
        int64_t first = 0, last = count - 1;
        const int margin = 2;
        if (xMajor) {
            stepsInto(start.x(), sx, int64_t(area.left()) - margin, int64_t(area.right()) + margin, first, last);
            if (ady > 0) {
                // y moves ady / adx per step: widen its window by a step.
                int64_t yFirst = 0, yLast = count - 1;
                stepsInto(start.y(), sy, int64_t(area.top()) - margin, int64_t(area.bottom()) + margin, yFirst, yLast);
                first = std::max(first, yFirst * adx / ady - 2);
                last = std::min(last, yLast * adx / ady + adx / ady + 2);
            } else if (start.y() < area.top() - margin || start.y() > area.bottom() + margin) {
                last = -1;
            }
        } else {
            stepsInto(start.y(), sy, int64_t(area.top()) - margin, int64_t(area.bottom()) + margin, first, last);
            if (adx > 0) {
                int64_t xFirst = 0, xLast = count - 1;
                stepsInto(start.x(), sx, int64_t(area.left()) - margin, int64_t(area.right()) + margin, xFirst, xLast);
                first = std::max(first, xFirst * ady / adx - 2);
                last = std::min(last, xLast * ady / adx + ady / adx + 2);
            } else if (start.x() < area.left() - margin || start.x() > area.right() + margin) {
                last = -1;
            }
        }
        first = std::max<int64_t>(first, 0);
        last = std::min(last, count - 1);
        if (first > last) {
            step += int(count % std::max(patternLength, 1));
            start = p;
            continue;
        }
        // The state after the first n steps.
        auto ceilDiv = [](int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); };
        const int64_t k = major > 0 ? ceilDiv(2 * minor * first - major, 2 * major) : 0;
        int64_t x = start.x(), y = start.y();
        int64_t error = 2 * minor * first - 2 * major * k;
        if (xMajor) {
            x += sx * first;
            y += sy * k;
        } else {
            y += sy * first;
            x += sx * k;
        }
        step += int(first % std::max(patternLength, 1));
        if (patternLength == 0 && minor == 0) {
            // A solid horizontal or vertical segment is one run: its steps
            // from first to last.
            const int64_t x0 = start.x() + (xMajor ? sx * first : 0), y0 = start.y() + (xMajor ? 0 : sy * first);
            const int64_t x1 = start.x() + (xMajor ? sx * last : 0), y1 = start.y() + (xMajor ? 0 : sy * last);
            m_provider->FillRect(QRect(int(std::min(x0, x1)), int(std::min(y0, y1)), int(std::abs(x1 - x0) + 1),
                                       int(std::abs(y1 - y0) + 1)),
                                 color, mix);
            start = p;
            continue;
        }
        // Runs of pixels along the major axis go out as one rectangle each
        // (corners inclusive; empty while rx1 < rx0).
        int64_t rx0 = 0, ry0 = 0, rx1 = -1, ry1 = -1;
        auto flush = [&]() {
            if (rx1 >= rx0)
                m_provider->FillRect(QRect(int(rx0), int(ry0), int(rx1 - rx0 + 1), int(ry1 - ry0 + 1)), color, mix);
            rx1 = rx0 - 1;
        };
        for (int64_t n = first; n <= last; ++n) {
            if (on()) {
                const int64_t jx0 = std::min(rx0, x), jy0 = std::min(ry0, y);
                const int64_t jx1 = std::max(rx1, x), jy1 = std::max(ry1, y);
                if (rx1 >= rx0 &&
                    (jx1 - jx0 + 1) * (jy1 - jy0 + 1) == (rx1 - rx0 + 1) * (ry1 - ry0 + 1) + 1) {
                    // The pixel continues the run.
                    rx0 = jx0, ry0 = jy0, rx1 = jx1, ry1 = jy1;
                } else {
                    flush();
                    rx0 = rx1 = x;
                    ry0 = ry1 = y;
                }
            } else {
                flush();
            }
            ++step;
            if (xMajor) {
                x += sx;
                error += 2 * ady;
                if (error > adx) {
                    y += sy;
                    error -= 2 * adx;
                }
            } else {
                y += sy;
                error += 2 * adx;
                if (error > ady) {
                    x += sx;
                    error -= 2 * ady;
                }
            }
        }
        step += int((count - 1 - last) % std::max(patternLength, 1));
        flush();
        start = p;
    }
}

void CDC::FillWithBrush(const QPainterPath& path)
{
    if (!m_provider || m_state.brush.IsNull() || Dropped(PenMix()))
        return;
    QPainterPath p = path;
    p.setFillRule(m_state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (m_boundsEnabled)
        AddBounds(p.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    m_provider->FillPath(p, BrushColor(), Mix(PenMix()), m_state.smooth);
}

// ---------------------------------------------------------------- lines and curves

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m_state.pos;
    m_state.pos = CPoint(x, y);
    if (m_inPath)
        m_path.moveTo(Dev(x, y));
    return old;
}

bool CDC::LineTo(int x, int y)
{
    if (m_inPath) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(Dev(m_state.pos.x, m_state.pos.y));
        m_path.lineTo(Dev(x, y));
    } else if (CPoint(x, y) != m_state.pos) {
        QPainterPath path(Dev(m_state.pos.x, m_state.pos.y));
        path.lineTo(Dev(x, y));
        StrokeWithPen(path);
    }
    m_state.pos = CPoint(x, y);
    return true;
}

bool CDC::Polyline(const CPoint* points, int count)
{
    if (count < 2)
        return false;
    if (m_inPath) {
        m_path.moveTo(Dev(points[0].x, points[0].y));
        for (int i = 1; i < count; ++i)
            m_path.lineTo(Dev(points[i].x, points[i].y));
        return true;
    }
    QPainterPath path(Dev(points[0].x, points[0].y));
    for (int i = 1; i < count; ++i)
        path.lineTo(Dev(points[i].x, points[i].y));
    StrokeWithPen(path);
    return true;
}

void CDC::AddBezierToPath(QPainterPath& path, const CPoint* points, int count)
{
    for (int i = 0; i + 2 < count; i += 3)
        path.cubicTo(Dev(points[i].x, points[i].y), Dev(points[i + 1].x, points[i + 1].y),
                     Dev(points[i + 2].x, points[i + 2].y));
}

bool CDC::PolyBezier(const CPoint* points, int count)
{
    if (count < 4 || (count - 1) % 3 != 0)
        return false;
    if (m_inPath) {
        m_path.moveTo(Dev(points[0].x, points[0].y));
        AddBezierToPath(m_path, points + 1, count - 1);
        return true;
    }
    QPainterPath path(Dev(points[0].x, points[0].y));
    AddBezierToPath(path, points + 1, count - 1);
    StrokeWithPen(path);
    return true;
}

bool CDC::PolyBezierTo(const CPoint* points, int count)
{
    if (count < 3 || count % 3 != 0)
        return false;
    if (m_inPath) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(Dev(m_state.pos.x, m_state.pos.y));
        AddBezierToPath(m_path, points, count);
    } else {
        QPainterPath path(Dev(m_state.pos.x, m_state.pos.y));
        AddBezierToPath(path, points, count);
        StrokeWithPen(path);
    }
    m_state.pos = points[count - 1];
    return true;
}

// ---------------------------------------------------------------- filled shapes

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    QRect r = DevRect(left, top, right, bottom).normalized();
    if (m_inPath) {
        m_path.addRect(QRectF(r));
        return true;
    }
    if (r.width() < 1 || r.height() < 1)
        return true;
    const CPen& pen = m_state.pen;
    if (pen.IsNull()) {
        // Without a pen the filled area is one pixel smaller each way.
        r.setWidth(r.width() - 1);
        r.setHeight(r.height() - 1);
        if (!m_state.brush.IsNull() && !r.isEmpty())
            FillRectDirect(r, BrushColor(), PenMix());
        return true;
    }
    if (!m_state.brush.IsNull())
        FillRectDirect(r.adjusted(1, 1, -1, -1), BrushColor(), PenMix());
    if (pen.GetStyle() == PS_SOLID && pen.GetWidth() <= 1) {
        // The frame pixel by pixel, each once, so that XOR frames erase.
        const QColor c = PenColor();
        const DcMix mix = PenMix();
        FillRectDirect(QRect(r.left(), r.top(), r.width(), 1), c, mix);
        if (r.height() > 1)
            FillRectDirect(QRect(r.left(), r.bottom(), r.width(), 1), c, mix);
        if (r.height() > 2) {
            FillRectDirect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), c, mix);
            if (r.width() > 1)
                FillRectDirect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), c, mix);
        }
        return true;
    }
    QPainterPath frame;
    frame.addRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
    StrokeWithPen(frame);
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    QRect r = DevRect(left, top, right, bottom).normalized();
    if (m_inPath) {
        m_path.addEllipse(QRectF(r));
        return true;
    }
    if (r.width() < 1 || r.height() < 1)
        return true;
    if (m_state.pen.IsNull()) {
        QPainterPath fill;
        fill.addEllipse(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
        FillWithBrush(fill);
        return true;
    }
    QPainterPath fill;
    fill.addEllipse(QRectF(r));
    FillWithBrush(fill);
    QPainterPath outline;
    outline.addEllipse(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
    StrokeWithPen(outline);
    return true;
}

bool CDC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    QRect r = DevRect(left, top, right, bottom).normalized();
    const qreal rx = std::abs(cornerWidth) / 2.0, ry = std::abs(cornerHeight) / 2.0;
    if (m_inPath) {
        m_path.addRoundedRect(QRectF(r), rx, ry);
        return true;
    }
    if (r.width() < 1 || r.height() < 1)
        return true;
    const bool nullPen = m_state.pen.IsNull();
    QPainterPath fill;
    fill.addRoundedRect(nullPen ? QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1) : QRectF(r), rx, ry);
    FillWithBrush(fill);
    if (!nullPen) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1), rx, ry);
        StrokeWithPen(outline);
    }
    return true;
}

bool CDC::Polygon(const CPoint* points, int count)
{
    if (count < 2)
        return false;
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(Dev(points[i].x, points[i].y));
    if (m_inPath) {
        m_path.addPolygon(polygon);
        m_path.closeSubpath();
        return true;
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    FillWithBrush(path);
    StrokeWithPen(path);
    return true;
}

// ---------------------------------------------------------------- brush fills and regions

void CDC::FillRect(const CRect& rect, const CBrush& brush)
{
    if (!brush.IsNull())
        FillRectDirect(DevRect(rect.left, rect.top, rect.right, rect.bottom), ToQColor(brush.GetColor()), DcMix::Copy);
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    FillRectDirect(DevRect(rect.left, rect.top, rect.right, rect.bottom), ToQColor(color), DcMix::Copy);
}

void CDC::FrameRect(const CRect& rect, const CBrush& brush)
{
    if (brush.IsNull())
        return;
    const QRect r = DevRect(rect.left, rect.top, rect.right, rect.bottom).normalized();
    if (r.isEmpty())
        return;
    const QColor c = ToQColor(brush.GetColor());
    FillRectDirect(QRect(r.left(), r.top(), r.width(), 1), c, DcMix::Copy);
    if (r.height() > 1)
        FillRectDirect(QRect(r.left(), r.bottom(), r.width(), 1), c, DcMix::Copy);
    if (r.height() > 2) {
        FillRectDirect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), c, DcMix::Copy);
        if (r.width() > 1)
            FillRectDirect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), c, DcMix::Copy);
    }
}

void CDC::InvertRect(const CRect& rect)
{
    FillRectDirect(DevRect(rect.left, rect.top, rect.right, rect.bottom), Qt::black, DcMix::Invert);
}

bool CDC::FillRgn(const CRgn& region, const CBrush& brush)
{
    if (brush.IsNull())
        return true;
    const QColor c = m_state.rop2 == R2_BLACK ? QColor(Qt::black)
                     : m_state.rop2 == R2_WHITE ? QColor(Qt::white)
                                                : ToQColor(brush.GetColor());
    const QRegion r = region.Region().translated(m_state.viewportOrg.x, m_state.viewportOrg.y);
    for (const QRect& part : r)
        FillRectDirect(part, c, PenMix());
    return true;
}

bool CDC::FrameRgn(const CRgn& region, const CBrush& brush, int width, int height)
{
    const QRegion& r = region.Region();
    const QRegion inner = r & r.translated(width, 0) & r.translated(-width, 0) & r.translated(0, height) &
                          r.translated(0, -height);
    return FillRgn(CRgn(r - inner), brush);
}

bool CDC::InvertRgn(const CRgn& region)
{
    const QRegion r = region.Region().translated(m_state.viewportOrg.x, m_state.viewportOrg.y);
    for (const QRect& part : r)
        FillRectDirect(part, Qt::black, DcMix::Invert);
    return true;
}

// ---------------------------------------------------------------- paths

bool CDC::BeginPath()
{
    m_path = QPainterPath();
    m_inPath = true;
    m_pathReady = false;
    return true;
}

bool CDC::EndPath()
{
    if (!m_inPath)
        return false;
    m_inPath = false;
    m_pathReady = true;
    return true;
}

bool CDC::AbortPath()
{
    m_inPath = false;
    m_pathReady = false;
    m_path = QPainterPath();
    return true;
}

bool CDC::CloseFigure()
{
    if (!m_inPath)
        return false;
    m_path.closeSubpath();
    return true;
}

bool CDC::StrokeAndFillPath()
{
    if (!m_pathReady)
        return false;
    QPainterPath closed = m_path;
    closed.closeSubpath();
    FillWithBrush(closed);
    StrokeWithPen(m_path);
    AbortPath();
    return true;
}

bool CDC::FillPath()
{
    if (!m_pathReady)
        return false;
    QPainterPath closed = m_path;
    closed.closeSubpath();
    FillWithBrush(closed);
    AbortPath();
    return true;
}

bool CDC::StrokePath()
{
    if (!m_pathReady)
        return false;
    StrokeWithPen(m_path);
    AbortPath();
    return true;
}

bool CDC::SelectClipPath(int mode)
{
    if (!m_pathReady)
        return false;
    QPainterPath closed = m_path;
    closed.closeSubpath();
    closed.setFillRule(m_state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    CRgn region;
    const QRect box = closed.boundingRect().toAlignedRect();
    QRegion pixels;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (closed.contains(QPointF(x + 0.5, y + 0.5)))
                pixels += QRect(x, y, 1, 1);
    region.Region() = pixels;
    AbortPath();
    SelectClipRgn(&region, mode);
    return true;
}

bool CDC::PathToRegion(CRgn& region)
{
    if (!m_pathReady)
        return false;
    // Curves become line segments between whole pixels, as the figures of a
    // flattened path; every figure is closed.
    std::vector<CPoint> points;
    std::vector<int> counts;
    for (const QPolygonF& figure : m_path.toSubpathPolygons()) {
        int count = 0;
        for (const QPointF& p : figure) {
            const CPoint q(int(std::lround(p.x())), int(std::lround(p.y())));
            if (count > 0 && points.back() == q)
                continue;
            points.push_back(q);
            ++count;
        }
        if (count > 1 && points.back() == points[points.size() - size_t(count)]) {
            points.pop_back();
            --count;
        }
        counts.push_back(count);
    }
    AbortPath();
    region.CreatePolyPolygonRgn(points.data(), counts.data(), int(counts.size()), m_state.polyFillMode);
    return true;
}

// ---------------------------------------------------------------- text

QString CDC::DecodeText(std::string_view text, uint8_t charSet)
{
    const std::string bytes(text);
    return charSet == SYMBOL_CHARSET ? MusicFontText(bytes) : FromCp1252(bytes);
}

QFont CDC::ResolveFont(const LOGFONT& lf)
{
    QFont font(FromCp1252(lf.lfFaceName));
    QFont::StyleStrategy strategy = QFont::PreferDefault;
    // The music font must give its own glyphs or none: no substitution of
    // single characters from other fonts.
    if (lf.lfCharSet == SYMBOL_CHARSET)
        strategy = QFont::StyleStrategy(strategy | QFont::NoFontMerging);
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        strategy = QFont::StyleStrategy(strategy | QFont::NoAntialias);
    font.setStyleStrategy(strategy);
    font.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Text goes out glyph after glyph, without pair kerning.
    font.setKerning(false);
    const int64_t height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    double em = double(-height);
    if (height > 0) {
        // A positive height is the cell (ascent plus descent): find the em
        // that gives that cell.
        QFont probe = font;
        probe.setPixelSize(1000);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        em = cell > 0 ? double(height) * 1000.0 / cell : double(height);
    }
    font.setPixelSize(int(std::lround(std::clamp(em, 1.0, double(LargestTextEm)))));
    if (lf.lfWidth > 0) {
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(int(std::lround(std::clamp(100.0 * lf.lfWidth / natural, 1.0, double(LargestTextStretch)))));
    }
    return font;
}

QFont CDC::CurrentQFont() const
{
    const LOGFONT& lf = m_state.font.GetLogFont();
    if (!m_fontCache || m_fontCache->first != lf) {
        QFont font = ResolveFont(lf);
        if (!m_bTextAntialiasing)
            font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
        m_fontCache = std::make_pair(lf, font);
    }
    return m_fontCache->second;
}

bool CDC::TextOut(int x, int y, std::string_view text) { return ExtTextOut(x, y, 0, nullptr, text); }

bool CDC::ExtTextOut(int x, int y, uint32_t options, const CRect* rect, std::string_view text)
{
    return DrawTextString(x, y, options, rect, DecodeText(text, m_state.font.GetLogFont().lfCharSet));
}

bool CDC::ExtTextOutW(int x, int y, uint32_t options, const CRect* rect, std::u16string_view text)
{
    return DrawTextString(x, y, options, rect,
                          QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())));
}

bool CDC::DrawTextString(int x, int y, uint32_t options, const CRect* rect, const QString& s)
{
    if (!m_provider)
        return false;
    if ((options & ETO_OPAQUE) && rect)
        FillRectDirect(DevRect(rect->left, rect->top, rect->right, rect->bottom), ToQColor(m_state.bkColor),
                       DcMix::Copy);
    if (s.isEmpty())
        return true;

    const LOGFONT& lf = m_state.font.GetLogFont();
    const QFont font = CurrentQFont();
    const QFontMetrics metrics(font);
    // Measuring shapes the whole string: only an alignment or a background
    // that needs the width pays for it (music signs are drawn left-aligned
    // on their baseline, without a background).
    const unsigned horizontal = m_state.textAlign & TA_HORIZONTAL_MASK;
    const bool opaqueCell = m_state.bkMode == OPAQUE;
    const int width = (horizontal == TA_CENTER || horizontal == TA_RIGHT || opaqueCell) ? TextAdvance(font, s) : 0;
    const int ascent = metrics.ascent();
    const int descent = metrics.descent();

    // Offsets from the reference point to the start of the baseline, in the
    // text's own direction.
    int dx = 0;
    switch (horizontal) {
    case TA_CENTER: dx = -width / 2; break;
    case TA_RIGHT: dx = -width; break;
    default: break;
    }
    int dy = 0;
    switch (m_state.textAlign & TA_VERTICAL_MASK) {
    case TA_BASELINE: dy = 0; break;
    case TA_BOTTOM: dy = -descent; break;
    default: dy = ascent; break;
    }
    const double angle = lf.lfEscapement / 10.0;
    QTransform turn;
    turn.rotate(-angle);
    const QPoint reference = Dev(x, y);
    const QPointF origin = QPointF(reference) + turn.map(QPointF(dx, dy));

    std::optional<QRegion> savedClip;
    const bool clipped = (options & ETO_CLIPPED) && rect;
    if (clipped) {
        savedClip = m_state.clip;
        const QRegion current = m_state.clip ? *m_state.clip : SurfaceRegion();
        m_state.clip = current & QRegion(DevRect(rect->left, rect->top, rect->right, rect->bottom).normalized());
        ApplyClip();
    }
    if (opaqueCell) {
        QPainterPath cell;
        cell.addPolygon(turn.map(QPolygonF(QRectF(dx, dy - ascent, width, ascent + descent)))
                            .translated(QPointF(reference)));
        if (angle == 0.0)
            FillRectDirect(QRect(reference.x() + dx, reference.y() + dy - ascent, width, ascent + descent),
                           ToQColor(m_state.bkColor), DcMix::Copy);
        else
            m_provider->FillPath(cell, ToQColor(m_state.bkColor), DcMix::Copy, false);
        if (m_boundsEnabled)
            AddBounds(cell.boundingRect().toAlignedRect());
    }
    if (m_boundsEnabled) {
        // The glyphs' ink, with the pixels anti-aliasing may touch.
        QTransform at;
        at.translate(origin.x(), origin.y());
        at.rotate(-angle);
        AddBounds(at.mapRect(TextInkBox(font, s)).toAlignedRect());
    }
    m_provider->DrawText(origin, s, font, ToQColor(m_state.textColor), angle);
    if (clipped) {
        m_state.clip = savedClip;
        ApplyClip();
    }
    return true;
}

CSize CDC::GetTextExtent(std::string_view text) const
{
    const QFont font = CurrentQFont();
    const QFontMetrics metrics(font);
    const QString s = DecodeText(text, m_state.font.GetLogFont().lfCharSet);
    return CSize(TextAdvance(font, s), metrics.ascent() + metrics.descent());
}

bool CDC::GetTextMetrics(TEXTMETRIC& tm) const
{
    const LOGFONT& lf = m_state.font.GetLogFont();
    const QFont font = CurrentQFont();
    const QFontMetrics metrics(font);
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
    tm.tmExternalLeading = std::max(0, metrics.leading());
    tm.tmAveCharWidth = metrics.averageCharWidth();
    tm.tmMaxCharWidth = metrics.maxWidth();
    tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmCharSet = lf.lfCharSet;
    return true;
}

std::string CDC::GetTextFace() const { return ToCp1252(QFontInfo(CurrentQFont()).family()); }

// ---------------------------------------------------------------- raster operations

bool CDC::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    const QRect r = DevRect(x, y, x + width, y + height).normalized();
    switch (rop) {
    case PATCOPY:
        if (!m_state.brush.IsNull())
            FillRectDirect(r, ToQColor(m_state.brush.GetColor()), DcMix::Copy);
        return true;
    case PATINVERT:
        if (!m_state.brush.IsNull())
            FillRectDirect(r, ToQColor(m_state.brush.GetColor()), DcMix::Xor);
        return true;
    case NOTPATCOPY:
        // A plain fill on every device: only the colour is inverted.
        if (!m_state.brush.IsNull())
            FillRectDirect(r, ToQColor(m_state.brush.GetColor() ^ 0xFFFFFF), DcMix::Copy);
        return true;
    case DSTINVERT: FillRectDirect(r, Qt::black, DcMix::Invert); return true;
    case BLACKNESS: FillRectDirect(r, Qt::black, DcMix::Copy); return true;
    case WHITENESS: FillRectDirect(r, Qt::white, DcMix::Copy); return true;
    default: return false;
    }
}

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, uint32_t rop)
{
    DcMix mix;
    switch (rop) {
    case SRCCOPY: mix = DcMix::Copy; break;
    case SRCAND: mix = DcMix::And; break;
    case SRCPAINT: mix = DcMix::Or; break;
    case SRCINVERT: mix = DcMix::Xor; break;
    default: return PatBlt(x, y, width, height, rop);
    }
    if (!m_provider || !source || width <= 0 || height <= 0)
        return false;
    QImage* image = source->SurfaceImage();
    if (!image)
        return false;
    const QPoint from = source->Dev(sx, sy);
    // A copy of the part, so that a context may blit from its own surface.
    QImage part = image->copy(QRect(from, QSize(width, height)));
    if (part.format() == QImage::Format_Mono || part.format() == QImage::Format_MonoLSB) {
        // A monochrome bitmap takes its colours from the target: 0 bits the
        // text colour, 1 bits the background colour.
        part.setColorTable({ToQColor(m_state.textColor).rgb(), ToQColor(m_state.bkColor).rgb()});
        part = part.convertToFormat(QImage::Format_RGB32);
    }
    if (!m_facts.raster && mix == DcMix::And) {
        // Paper and vector files cannot AND: leave out the white pixels
        // (which would leave the target alone) and lay the rest on top.
        part = part.convertToFormat(QImage::Format_ARGB32);
        for (int py = 0; py < part.height(); ++py) {
            QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(py));
            for (int px = 0; px < part.width(); ++px)
                if ((row[px] & 0xFFFFFF) == 0xFFFFFF)
                    row[px] = 0;
        }
    }
    AddBounds(QRect(Dev(x, y), part.size()));
    m_provider->DrawImage(Dev(x, y), part, part.rect(), Mix(mix));
    return true;
}

COLORREF CDC::GetPixel(int x, int y)
{
    const QPoint p = Dev(x, y);
    if (m_state.clip && !m_state.clip->contains(p))
        return CLR_INVALID;
    QImage* image = SurfaceImage();
    if (!image || !image->rect().contains(p))
        return CLR_INVALID;
    return FromQRgb(image->pixel(p));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    FillRectDirect(QRect(Dev(x, y), QSize(1, 1)), ToQColor(color), DcMix::Copy);
    const COLORREF stored = GetPixel(x, y);
    return stored == CLR_INVALID ? color : stored;
}

// ---------------------------------------------------------------- documents

bool CDC::StartDoc(const std::string& name) { return m_provider && m_provider->StartDoc(name); }
bool CDC::StartPage() { return m_provider && m_provider->StartPage(); }
bool CDC::EndPage() { return m_provider && m_provider->EndPage(); }
bool CDC::EndDoc() { return m_provider && m_provider->EndDoc(); }
bool CDC::AbortDoc() { return m_provider && m_provider->AbortDoc(); }
std::string CDC::GetFailureReason() const { return m_provider ? m_provider->FailureReason() : std::string(); }

// ---------------------------------------------------------------- concrete contexts

CImageDC::CImageDC(QImage& image, DeviceKind kind, int dpiX, int dpiY)
    : CDC(std::make_unique<CImageProvider>(&image, kind, dpiX, dpiY))
{
}

CPrinterDC::CPrinterDC(QPrinter& printer) : CDC(std::make_unique<CPrinterProvider>(printer)) {}

CPdfFileDC::CPdfFileDC(const std::string& path, bool landscape)
    : CDC(std::make_unique<CPdfWriterProvider>(path, PdfFilePageLayout(landscape), PdfFileDpi))
{
}

CQtPdfFileDC::CQtPdfFileDC(const std::string& path, bool landscape)
    : CDC(std::make_unique<CPdfFileProvider>(path, PdfFilePageLayout(landscape), PdfFileDpi))
{
}

CSvgDC::CSvgDC(QSvgGenerator& generator) : CDC(std::make_unique<CSvgProvider>(generator)) {}
