#pragma once
// A device context that records: the drawing code draws into it as into a
// vector device (DeviceKind::Metafile, no raster mixes), and the recording
// then becomes EMF or WMF bytes, an SVG picture, or is played back.
#include "platform/dc/DC.h"
#include "platform/dc/metafile/MetaRecording.h"

// The provider behind CMetafileDC; usable on its own with a CDC.
class CRecordingProvider : public CDcProvider {
public:
    explicit CRecordingProvider(const QRect& bounds, int dpiX = 96, int dpiY = 96);

    DcDeviceFacts Facts() const override;
    void SetClip(const QRegion* clip) override;
    void FillRect(const QRect& rect, const QColor& color, DcMix mix) override;
    void FillPath(const QPainterPath& path, const QColor& color, DcMix mix, bool smooth) override;
    void StrokePath(const QPainterPath& path, const QPen& pen, DcMix mix, bool smooth) override;
    void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                  double angle) override;
    void DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix mix) override;
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}

    const CMetaRecording& Recording() const { return m_recording; }
    CMetaRecording& Recording() { return m_recording; }

private:
    CMetaRecording m_recording;
    std::optional<QRegion> m_clip;  // the clip last recorded
};

class CMetafileDC : public CDC {
public:
    // bounds: the picture's rectangle in device pixels (the drawing code's
    // own pixels; it need not start at 0, 0). dpi: the resolution the
    // drawing is made for, normally the screen's.
    explicit CMetafileDC(const QRect& bounds, int dpiX = 96, int dpiY = 96);

    const CMetaRecording& Recording() const;
};
