#pragma once
// The primitives on a QPainter, shared by every provider that draws with
// one (images, printers, SVG). The painter is begun on first use and its
// state re-applied after a suspension.
#include "platform/dc/DcProvider.h"

#include <QPainter>

#include <memory>
#include <optional>

class CPainterProvider : public CDcProvider {
public:
    ~CPainterProvider() override;

    void SetClip(const QRegion* clip) override;
    void FillRect(const QRect& rect, const QColor& color, DcMix mix) override;
    void FillPath(const QPainterPath& path, const QColor& color, DcMix mix, bool smooth) override;
    void StrokePath(const QPainterPath& path, const QPen& pen, DcMix mix, bool smooth) override;
    void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                  double angle) override;
    void DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix mix) override;
    void Suspend() override;

protected:
    // The device to paint on; nullptr while there is none.
    virtual QPaintDevice* Device() = 0;
    // Printers end their job when the painter ends, so they never suspend.
    virtual bool EndsOnSuspend() const { return true; }
    // Ends the painter for good (end of document, device going away).
    void EndPainter();
    bool PainterActive() const { return m_painter && m_painter->isActive(); }
    QPainter* Painter();

private:
    void Prepare(QPainter& p, DcMix mix, bool smooth);

    std::unique_ptr<QPainter> m_painter;
    std::optional<QRegion> m_clip;
};

// A raster surface: memory bitmaps, the views' window surfaces, pages
// rendered for bitmap export. The image is not owned.
class CImageProvider : public CPainterProvider {
public:
    CImageProvider(QImage* image, DeviceKind kind, int dpiX = 96, int dpiY = 96);
    ~CImageProvider() override;
    DcDeviceFacts Facts() const override;
    QImage* Raster() override;
    // Points the provider at another image (or none); drawing on the old one
    // is finished first.
    void SetImage(QImage* image);

protected:
    QPaintDevice* Device() override { return m_image; }

private:
    QImage* m_image;
    DeviceKind m_kind;
    int m_dpiX, m_dpiY;
};

// Bits per pixel of an image format as a bitmap of that format has them.
int BitsPerPixelOf(QImage::Format format);
