#pragma once
// Paths of the recording in the integer coordinates of the metafile
// records: figures of whole points, curves kept or flattened.
#include <QPainterPath>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace meta {

// A coordinate rounded and held inside the 32-bit range (NaN gives 0).
// Halves round down, so that the half-pixel shift the facade gives wide and
// smooth strokes lands back on the pixel the drawing code meant.
int32_t RoundCoord(double v);
QPoint RoundPoint(const QPointF& p);

// One figure as a polygon of whole points (curves flattened); closed when
// its last point returns to its first.
struct Figure {
    std::vector<QPoint> points;
    bool closed = false;
};
std::vector<Figure> Figures(const QPainterPath& path);

bool HasCurves(const QPainterPath& path);

// Inclusive bounds of points, as the records' bounds rectangles are.
struct Bounds {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    void Add(const QPoint& p);
    void Add(const Bounds& b);
};
Bounds BoundsOf(const QPainterPath& path, int grow = 0);

}  // namespace meta
