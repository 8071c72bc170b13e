#pragma once
// What a device context draws on. The facade (CDC) turns every call of the
// drawing code into a few primitives in device pixels with everything
// resolved: the Windows rules (edge exclusion, line end points, alignment,
// mix modes) are applied before a provider sees anything, so providers stay
// small and a recording provider can store the calls and play them back
// into any other.
#include "platform/dc/GdiConstants.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QString>

#include <string>

// How a primitive combines with what is there. Vector devices only ever get
// Copy: the facade turns the others into Copy before calling them.
enum class DcMix {
    Copy,    // the colour replaces the pixel
    Xor,     // pixel ^ colour
    NotXor,  // ~(pixel ^ colour)
    Invert,  // ~pixel; the colour is ignored
    And,     // pixel & colour (blits)
    Or,      // pixel | colour (blits)
};

struct DcDeviceFacts {
    DeviceKind kind = DeviceKind::Memory;
    bool raster = true;        // pixel access and every mix are available
    int width = 0;             // drawing area in device pixels
    int height = 0;
    int originX = 0;           // device pixel of the drawing area's top-left
    int originY = 0;           // (recordings of a picture anywhere on the page)
    int dpiX = 96;
    int dpiY = 96;
    int bitsPerPixel = 32;
    // The whole sheet and the offset of the drawing area on it, in device
    // pixels; for devices without a sheet these equal the drawing area.
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
};

class CDcProvider {
public:
    virtual ~CDcProvider() = default;

    virtual DcDeviceFacts Facts() const = 0;

    // State: the clip in device pixels, or none for the whole surface.
    virtual void SetClip(const QRegion* clip) = 0;

    // Primitives, all in device pixels.
    // Exactly the pixels of the rectangle (right and bottom edges excluded).
    virtual void FillRect(const QRect& rect, const QColor& color, DcMix mix) = 0;
    // The pixels whose centres lie inside the outline, or coverage-blended
    // when smooth.
    virtual void FillPath(const QPainterPath& path, const QColor& color, DcMix mix, bool smooth) = 0;
    virtual void StrokePath(const QPainterPath& path, const QPen& pen, DcMix mix, bool smooth) = 0;
    // Text with its baseline starting at origin, turned by angle degrees
    // counter-clockwise about the origin.
    virtual void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                          double angle) = 0;
    // The part source of image placed with its top-left corner at target.
    virtual void DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix mix) = 0;

    // Pixel access of raster devices (nullptr on vector devices). Drawing is
    // finished (Suspend) before the image is handed out.
    virtual QImage* Raster() = 0;
    // Finishes pending drawing, so that the surface may be read or written
    // directly; the next primitive resumes with the same state.
    virtual void Suspend() = 0;

    // Documents and pages of printers and files; surfaces need none of it.
    virtual bool StartDoc(const std::string& /*name*/) { return true; }
    virtual bool StartPage() { return true; }
    virtual bool EndPage() { return true; }
    virtual bool EndDoc() { return true; }
    virtual bool AbortDoc() { return true; }
    // Why the last document or page step failed, for the user; empty when
    // none failed.
    virtual std::string FailureReason() const { return std::string(); }
};
