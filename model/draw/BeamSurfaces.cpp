#include "model/draw/BeamSurfaces.h"

#include "model/draw/AntiAliasBitmap.h"
#include "model/draw/DrawSwitches.h"
#include "platform/dc/DC.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>

namespace {

// Everything the surface's pixels depend on.
struct Shape {
    int dx, dy, thickness;
    int dark, light;
    int format;
    int dpiX, dpiY;
    bool operator==(const Shape&) const = default;
};

struct ShapeHash {
    size_t operator()(const Shape& s) const
    {
        size_t h = 0;
        for (const int v : {s.dx, s.dy, s.thickness, s.dark, s.light, s.format, s.dpiX, s.dpiY})
            h = h * 1000003u ^ std::hash<int>()(v);
        return h;
    }
};

// Held to a few megabytes; a surface larger than a quarter of that is made
// for its one drawing.
constexpr int64_t kMaxPixels = int64_t(1) << 22;

}  // namespace

CAntiAliasBitmap& GetBeamSurface(CDC* target, int dx, int dy, int thickness)
{
    // Printing and export draw off the interface thread.
    thread_local std::unordered_map<Shape, std::unique_ptr<CAntiAliasBitmap>, ShapeHash> kept;
    thread_local int64_t keptPixels = 0;
    thread_local std::unique_ptr<CAntiAliasBitmap> single;

    int format = int(QImage::Format_RGB32);
    if (target)
        if (const QImage* surface = target->SurfaceImage(); surface && !surface->isNull())
            format = int(surface->format());
    const Shape shape{dx,
                      dy,
                      thickness,
                      SmoothDarkLevel(),
                      SmoothLightLevel(),
                      format,
                      target ? target->GetDeviceCaps(LOGPIXELSX) : 96,
                      target ? target->GetDeviceCaps(LOGPIXELSY) : 96};
    if (const auto it = kept.find(shape); it != kept.end())
        return *it->second;

    auto made = std::make_unique<CAntiAliasBitmap>(target, dx + 1, std::abs(dy) + thickness + 1);
    if (dy < 0)
        made->DrawBeam(0, -dy, dx, 0, thickness);
    else
        made->DrawBeam(0, 0, dx, dy, thickness);
    const int64_t pixels = int64_t(made->Width()) * made->Height();
    if (pixels > kMaxPixels / 4) {
        single = std::move(made);
        return *single;
    }
    if (keptPixels + pixels > kMaxPixels) {
        kept.clear();
        keptPixels = 0;
    }
    keptPixels += pixels;
    return *kept.emplace(shape, std::move(made)).first->second;
}
