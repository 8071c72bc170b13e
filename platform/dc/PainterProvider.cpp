#include "platform/dc/PainterProvider.h"

#include "platform/dc/TextInkBox.h"

#include <QPaintEngine>
#include <QPainterPath>

namespace {

QPainter::CompositionMode CompositionFor(DcMix mix)
{
    switch (mix) {
    case DcMix::Xor: return QPainter::RasterOp_SourceXorDestination;
    case DcMix::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case DcMix::Invert: return QPainter::RasterOp_NotDestination;
    case DcMix::And: return QPainter::RasterOp_SourceAndDestination;
    case DcMix::Or: return QPainter::RasterOp_SourceOrDestination;
    case DcMix::Copy: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

}  // namespace

CPainterProvider::~CPainterProvider() = default;

QPainter* CPainterProvider::Painter()
{
    if (PainterActive())
        return m_painter.get();
    QPaintDevice* device = Device();
    if (!device)
        return nullptr;
    if (!m_painter)
        m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(device))
        return nullptr;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (m_clip)
        m_painter->setClipRegion(*m_clip);
    return m_painter.get();
}

void CPainterProvider::EndPainter()
{
    if (PainterActive())
        m_painter->end();
}

void CPainterProvider::Suspend()
{
    if (EndsOnSuspend())
        EndPainter();
}

void CPainterProvider::SetClip(const QRegion* clip)
{
    if (clip)
        m_clip = *clip;
    else
        m_clip.reset();
    if (PainterActive()) {
        if (m_clip)
            m_painter->setClipRegion(*m_clip);
        else
            // Not setClipping(false): a raster painter ignores every later
            // clip region after it.
            m_painter->setClipRegion(QRegion(), Qt::NoClip);
    }
}

void CPainterProvider::Prepare(QPainter& p, DcMix mix, bool smooth)
{
    p.setCompositionMode(CompositionFor(mix));
    p.setRenderHint(QPainter::Antialiasing, smooth);
}

void CPainterProvider::FillRect(const QRect& rect, const QColor& color, DcMix mix)
{
    QPainter* p = Painter();
    if (!p || rect.isEmpty())
        return;
    Prepare(*p, mix, false);
    p->fillRect(rect, mix == DcMix::Invert ? QColor(Qt::black) : color);
}

void CPainterProvider::FillPath(const QPainterPath& path, const QColor& color, DcMix mix, bool smooth)
{
    QPainter* p = Painter();
    if (!p)
        return;
    Prepare(*p, mix, smooth);
    p->fillPath(path, mix == DcMix::Invert ? QColor(Qt::black) : color);
}

void CPainterProvider::StrokePath(const QPainterPath& path, const QPen& pen, DcMix mix, bool smooth)
{
    QPainter* p = Painter();
    if (!p)
        return;
    Prepare(*p, mix, smooth);
    p->strokePath(path, pen);
}

void CPainterProvider::DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                                double angle)
{
    QPainter* p = Painter();
    if (!p || text.isEmpty())
        return;
    Prepare(*p, DcMix::Copy, false);
    p->setFont(font);
    p->setPen(color);
    if (angle != 0.0) {
        p->save();
        p->translate(origin);
        p->rotate(-angle);
        p->drawText(QPointF(0, 0), text);
        p->restore();
    } else if (const QList<QGlyphRun>* runs =
                   p->paintEngine()->type() == QPaintEngine::Raster ? ShapedText(font, text) : nullptr) {
        // On images the same glyphs drawText would shape, shaped once per
        // font and text; other engines (printers, SVG) keep the characters.
        for (const QGlyphRun& run : *runs)
            p->drawGlyphRun(origin, run);
    } else {
        p->drawText(origin, text);
    }
}

void CPainterProvider::DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix mix)
{
    QPainter* p = Painter();
    if (!p)
        return;
    Prepare(*p, mix, false);
    p->drawImage(target, image, source);
}

int BitsPerPixelOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8: return 8;
    case QImage::Format_RGB555:
    case QImage::Format_RGB16:
    case QImage::Format_RGB444: return 16;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return 24;
    default: return 32;
    }
}

CImageProvider::CImageProvider(QImage* image, DeviceKind kind, int dpiX, int dpiY)
    : m_image(image), m_kind(kind), m_dpiX(dpiX), m_dpiY(dpiY)
{
}

CImageProvider::~CImageProvider() { EndPainter(); }

void CImageProvider::SetImage(QImage* image)
{
    EndPainter();
    m_image = image;
}

DcDeviceFacts CImageProvider::Facts() const
{
    DcDeviceFacts f;
    f.kind = m_kind;
    f.raster = true;
    f.width = m_image ? m_image->width() : 0;
    f.height = m_image ? m_image->height() : 0;
    f.dpiX = m_dpiX;
    f.dpiY = m_dpiY;
    f.bitsPerPixel = m_image ? BitsPerPixelOf(m_image->format()) : 32;
    f.physicalWidth = f.width;
    f.physicalHeight = f.height;
    return f;
}

QImage* CImageProvider::Raster()
{
    Suspend();
    return m_image;
}
