#include "platform/dc/metafile/MetafileDC.h"

CRecordingProvider::CRecordingProvider(const QRect& bounds, int dpiX, int dpiY)
    : m_recording(bounds.normalized(), dpiX, dpiY)
{
}

DcDeviceFacts CRecordingProvider::Facts() const
{
    const QRect& b = m_recording.Bounds();
    DcDeviceFacts f;
    f.kind = DeviceKind::Metafile;
    f.raster = false;
    f.width = b.width();
    f.height = b.height();
    f.originX = b.left();
    f.originY = b.top();
    f.dpiX = m_recording.DpiX();
    f.dpiY = m_recording.DpiY();
    f.bitsPerPixel = 24;
    f.physicalWidth = f.width;
    f.physicalHeight = f.height;
    return f;
}

void CRecordingProvider::SetClip(const QRegion* clip)
{
    // The facade re-applies its clip after every state change; only real
    // changes become records.
    std::optional<QRegion> wanted;
    if (clip)
        wanted = *clip;
    if (wanted == m_clip)
        return;
    m_clip = wanted;
    m_recording.Add(meta::ClipRecord{wanted});
}

// The facade hands vector devices nothing but plain copies, so the mixes
// are not recorded.
void CRecordingProvider::FillRect(const QRect& rect, const QColor& color, DcMix /*mix*/)
{
    if (!rect.isEmpty())
        m_recording.Add(meta::FillRectRecord{rect, color});
}

void CRecordingProvider::FillPath(const QPainterPath& path, const QColor& color, DcMix /*mix*/, bool smooth)
{
    if (!path.isEmpty())
        m_recording.Add(meta::FillPathRecord{path, color, smooth});
}

void CRecordingProvider::StrokePath(const QPainterPath& path, const QPen& pen, DcMix /*mix*/, bool smooth)
{
    if (!path.isEmpty() && pen.style() != Qt::NoPen)
        m_recording.Add(meta::StrokePathRecord{path, pen, smooth});
}

void CRecordingProvider::DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                                  double angle)
{
    if (text.isEmpty())
        return;
    // The facade resolves symbol-set fonts (the music font) without font
    // merging and no other font that way.
    const bool symbol = (font.styleStrategy() & QFont::NoFontMerging) != 0;
    m_recording.Add(meta::TextRecord{origin, text, font, color, angle, symbol});
}

void CRecordingProvider::DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix /*mix*/)
{
    const QRect part = source.intersected(image.rect());
    if (part.isEmpty())
        return;
    m_recording.Add(meta::ImageRecord{target + (part.topLeft() - source.topLeft()), image.copy(part)});
}

CMetafileDC::CMetafileDC(const QRect& bounds, int dpiX, int dpiY)
    : CDC(std::make_unique<CRecordingProvider>(bounds, dpiX, dpiY))
{
}

const CMetaRecording& CMetafileDC::Recording() const
{
    return static_cast<const CRecordingProvider*>(Provider())->Recording();
}
