#pragma once
// The anti-aliased surfaces of sloped beams, kept by shape. A system's
// beams are drawn again at every repaint of it, most of them unchanged, and
// building a surface (fill, shape, edges shaded pixel by pixel) costs far
// more than copying it.
class CAntiAliasBitmap;
class CDC;

// The surface of a beam from (0, 0) over dx columns (dx >= 0) rising or
// falling dy, thickness thick, its higher end at the top, built for the
// target as CAntiAliasBitmap builds it: the same pixels, made once for each
// shape, pixel format and smoothing grey levels. Valid until the next call.
CAntiAliasBitmap& GetBeamSurface(CDC* target, int dx, int dy, int thickness);
