#pragma once
// The fitted zooms of the score view, in 1/100 % (10000 = 100 %): all pages
// at once, or n pages side by side (n = 0: one whole page). One inch is 2540
// document units, so a zoom z shows d units as MulDiv(d, z * dpi, 25400000)
// pixels.
#include <cstdint>

struct CZoomFitInput {
    int32_t paperWidth = 0;
    int32_t paperHeight = 0;
    int32_t leftMargin = 0;
    int32_t topMargin = 0;
    int32_t rightMargin = 0;
    int32_t bottomMargin = 0;
    int32_t pageCount = 1;
    bool pageLayout = false;
    // The client area in pixels and the screen's resolution.
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    // Answered when the client has no area (a minimised window).
    int32_t currentZoom = 10000;
};

namespace ZoomFits {

constexpr int32_t PageGap = 200;

int32_t AllPages(const CZoomFitInput& in);
int32_t PagesAcross(const CZoomFitInput& in, int n);

}  // namespace ZoomFits
