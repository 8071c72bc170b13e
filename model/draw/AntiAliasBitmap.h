#pragma once
// An off-screen surface for one anti-aliased shape (a sloped beam or a
// slur). The shape is filled black on a white surface of the target's
// colour depth, its edges are shaded grey pixel by pixel in the bitmap's own
// pixel format, and the caller combines the surface with the target by AND,
// so that white leaves the target alone and grey and black darken it.
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/dc/DC.h"

#include <cstdint>
#include <vector>

struct CRealPoint {
    double x = 0;
    double y = 0;
};

class CAntiAliasBitmap {
public:
    // width is rounded up to a multiple of 16, so that every row of the
    // pixel buffer is exactly width x bytes per pixel long.
    CAntiAliasBitmap(CDC* target, int width, int height);
    ~CAntiAliasBitmap();
    CAntiAliasBitmap(const CAntiAliasBitmap&) = delete;
    CAntiAliasBitmap& operator=(const CAntiAliasBitmap&) = delete;

    // The parallelogram from (x1, y1)-(x2, y2) down by thickness (0 counts
    // as 1), with shaded sloped edges.
    void DrawBeam(int x1, int y1, int x2, int y2, int thickness);
    // The crescent between two Bézier curves through the four points, the
    // end thickness at its ends and the middle thickness at its middle.
    void DrawSlur(CPoint start, CPoint control1, CPoint control2, CPoint end, int endThickness,
                  int middleThickness, double tolerance);

    // Pixel helpers; they work on the buffer between GetBits and PutBits.
    void GetBits();
    void PutBits();
    void SetPixelColor(int x, int y, COLORREF color);
    // Darkens to dark + (light - dark) * t, never lightens.
    void DarkenPixel(int x, int y, double t);
    void PlotPoint(double x, double y);
    void SmoothBezier(CRealPoint p0, CRealPoint p1, CRealPoint p2, CRealPoint p3, double tolerance);

    CDC* GetTarget() const { return m_target; }
    CDC& GetDC() { return m_memDC; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    CBitmap& Bitmap() { return m_bitmap; }

private:
    // The present grey of a buffer pixel (for 16 bits the blue component
    // times 8), or -1 outside the surface.
    int PixelLevel(int x, int y) const;

    CDC* m_target;
    CDC m_memDC;
    CBitmap m_bitmap;
    int m_width;
    int m_height;
    int m_bitsPerPixel = 0;
    std::vector<uint8_t> m_bits;
    int m_rowBytes = 0;
};
