#pragma once
// Geometry shared by the graphic objects: hit regions that can be reduced
// to a frame, the region of a thick line, a cubic Bezier curve with halving
// and a height lookup, and the fitting of slurs and tuplet brackets to the
// notes they span.
//
// The fitting works in object units (1/32 line distance, y downwards).
#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

class CRgn;

// The region becomes the rectangle; with frame set and 2t less than both
// width and height, the rectangle inset by t is cut away, leaving a frame
// t thick. Device pixels.
void MakeFrameRectRegion(CRgn& region, const CRect& rect, int thickness, bool frame);
// The same with a rounded rectangle whose corner ellipse is c by c.
void MakeFrameRoundRectRegion(CRgn& region, const CRect& rect, int corner, int thickness, bool frame);
// The same with ellipses.
void MakeFrameEllipseRegion(CRgn& region, const CRect& rect, int thickness, bool frame);
// The segment lengthened by w at both ends and widened by w on both sides;
// a segment of length 0 gives the square of side 2w around its point.
void MakeThickLineRegion(CRgn& region, int x1, int y1, int x2, int y2, int halfWidth);

struct BezierCurve {
    struct Point {
        double x = 0;
        double y = 0;
    };
    Point p[4];

    BezierCurve() = default;
    BezierCurve(CPoint p0, CPoint p1, CPoint p2, CPoint p3)
        : p{{double(p0.x), double(p0.y)}, {double(p1.x), double(p1.y)}, {double(p2.x), double(p2.y)},
            {double(p3.x), double(p3.y)}}
    {
    }

    // x at t = 1/2, truncated toward zero.
    int MidX() const;
    // The half from t = 0 to 1/2 (left) or from 1/2 to 1.
    BezierCurve Split(bool left) const;
    // y at x: the first point's y left of the curve, the last point's
    // right of it, else found by halving.
    int YAtX(int x) const;
};

// The notes a slur or tuplet bracket spans, from the owner to the end
// anchor (count >= 1), prepared by the object.
struct NoteFitInput {
    int count = 0;
    // 0 decide from the stems; 1 below the notes; other values above.
    int direction = 0;
    std::vector<int> x;
    // Smallest y of each note (highest head or upward stem end).
    std::vector<int> top;
    // Largest y of each note.
    std::vector<int> bottom;
    std::vector<uint8_t> stemUp;
    int last = -1;

    void Allocate(int n);
    void Free();

    // The head-side extent of note k: bottom with stem up, else top.
    int HeadSide(int k) const { return stemUp[size_t(k)] ? bottom[size_t(k)] : top[size_t(k)]; }

    // How unevenly the notes stand out on one side (1 below, 0 above).
    double SlopeSpread(int side) const;
    // The four points of a slur: start and first control point relative to
    // x[0], second control point and end relative to x[last]; y absolute.
    void FitSlur(CPoint& start, CPoint& control1, CPoint& control2, CPoint& end) const;
    // The two end points of a tuplet bracket, two line distances beyond the
    // stem-side extent at each end.
    void FitBracketEnds(CPoint& start, CPoint& end) const;
};
