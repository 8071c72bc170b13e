/*
 * Computes zooms by dividing the client area in pixels by the extent of a page arrangement in
 * document units. AllPages searches for a column count and a row count that hold the pages, while
 * PagesAcross is told how many pages stand side by side. Both leave the scaling to Fit and return
 * the current zoom when there is no usable area.
 */
#include "views/score/ZoomFits.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <cstdint>

namespace ZoomFits {

namespace {

constexpr int32_t kUnits = 25400000;  // 2540 units per inch times 100 %
constexpr int kMaxColumns = 100;

// 64-bit products, so that large papers or resolutions cannot wrap.
int32_t Fit(int32_t pixels, int32_t dpi, int64_t units)
{
    if (units <= 0 || dpi <= 0)
        return 0;
    // Rounds half up by comparing twice the remainder with the divisor. 960 pixels at 96 dpi for
    // 2540 units give 100000, or 1000 %.
    return int32_t(int64_t(pixels) * kUnits / (int64_t(dpi) * units) +
                   ((int64_t(pixels) * kUnits % (int64_t(dpi) * units)) * 2 >= int64_t(dpi) * units ? 1 : 0));
}

}  // namespace

int32_t AllPages(const CZoomFitInput& in)
{
    const int32_t W = in.clientWidth, H = in.clientHeight;
    if (W <= 0 || H <= 0 || in.paperWidth <= 0 || in.paperHeight <= 0)
        return in.currentZoom;
    const int32_t a = PageGap, pw = in.paperWidth, ph = in.paperHeight;
    const int32_t n = std::max(1, in.pageCount);
    int i = 1;
    // Finds the fewest columns whose width, scaled to the window's proportions, leaves enough
    // rows. With a 1000 x 500 client, 2000 x 3000 paper and 3 pages, i = 4 is the first to give a
    // row: (4200 - 200) / 3200 = 1.
    for (; i <= kMaxColumns; ++i) {
        const int32_t w = 2 * a + i * pw;
        const int32_t rows = (MulDiv(w, H, W) - a) / (a + ph);
        if (i * rows >= n)
            break;
    }
    int j = 1;
    for (; j <= kMaxColumns; ++j) {
        const int32_t h = 2 * a + j * ph;
        const int32_t columns = (MulDiv(h, W, H) - a) / (a + pw);
        if (j * columns >= n)
            break;
    }
    const int32_t zoomX = Fit(W, in.dpiX, a + int64_t(a + pw) * i);
    const int32_t zoomY = Fit(H, in.dpiY, a + int64_t(a + ph) * j);
    // Filling the width and filling the height are alternatives, so the larger zoom wins. The 1
    // taken off outweighs any rounding up in Fit.
    return std::max(zoomX - 1, zoomY - 1);
}

int32_t PagesAcross(const CZoomFitInput& in, int n)
{
    const int32_t W = in.clientWidth, H = in.clientHeight;
    if (W <= 0 || H <= 0)
        return in.currentZoom;
    int32_t d, pageWidth, pageHeight;
    if (in.pageLayout) {
        d = PageGap;
        pageWidth = in.paperWidth;
        pageHeight = in.paperHeight;
    } else {
        d = 0;
        pageWidth = in.paperWidth - in.leftMargin - in.rightMargin;
        pageHeight = in.paperHeight - in.topMargin - in.bottomMargin;
    }
    if (pageWidth <= 0 || pageHeight <= 0)
        return in.currentZoom;
    // A row of n pages has n + 1 gaps: two pages of 2000 with gap 200 need 200 + 2 * 2200 = 4600.
    const int64_t across = n >= 1 ? d + int64_t(n) * (d + pageWidth) : pageWidth + 2 * int64_t(d);
    const int64_t down = n >= 1 ? pageHeight : pageHeight + 2 * int64_t(d);
    const int32_t zoomX = Fit(W, in.dpiX, across);
    const int32_t zoomY = Fit(H, in.dpiY, down);
    // For n pages only the width counts, so they may be taller than the window; one whole page
    // needs the smaller zoom.
    if (n >= 1)
        return zoomX - 1;
    return std::min(zoomX - 1, zoomY - 1);
}

}  // namespace ZoomFits
