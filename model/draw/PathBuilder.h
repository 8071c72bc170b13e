#pragma once
// Builds a filled outline either in the device context's path (path mode)
// or in its own list of points, drawn as one polygon. The second way gives
// devices that dislike paths (old metafiles) a plain polygon; curves are
// flattened with integer arithmetic.
#include "platform/Geometry.h"

#include <vector>

class CDC;

class CPathBuilder {
public:
    static constexpr int kMaxPoints = 2000;

    explicit CPathBuilder(CDC* dc);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Groups of three points (control, control, end) from the last point.
    void PolyBezierTo(const CPoint* points, int count);
    void CloseFigure();
    void Fill();

    // The point list of the polygon way (empty in path mode).
    const std::vector<CPoint>& Points() const { return m_points; }
    bool UsesPath() const { return m_pathMode; }

private:
    void AddBezier(CPoint start, CPoint control1, CPoint control2, CPoint end);
    // Coordinates in 1/16 pixel.
    void FlattenBezier(CPoint p0, CPoint p1, CPoint p2, CPoint p3, int budget);
    void AddPoint(CPoint p);

    CDC* m_dc;
    bool m_pathMode;
    std::vector<CPoint> m_points;
};
