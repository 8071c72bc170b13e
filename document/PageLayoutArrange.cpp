#include "document/PageLayout.h"

#include "document/Score.h"
#include "model/containers/System.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace PageLayout {
namespace {

ActiveViewProvider& ActiveView()
{
    static ActiveViewProvider provider;
    return provider;
}

int32_t ClampToInt32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool HasPage(const Score& score, int page)
{
    return page >= 0 && size_t(page) < score.m_pageX.size() && size_t(page) < score.m_pageY.size();
}

}  // namespace

int32_t ReachAboveFirstPage(const Score& score)
{
    if (!HasPage(score, 0))
        return 0;
    // Objects follow their page: measured from the page's content origin
    // as it is placed now.
    const int64_t origin = score.m_pageY[0];
    int64_t highest = origin;
    const auto [first, last] = GetPageSystems(score, 0);
    for (int s = std::max(first, 0); s <= std::min(last, score.GetSystemCount() - 1); ++s)
        highest = std::min<int64_t>(highest, HighestObjectInk(*score.GetSystem(s), ClampToInt32(origin)));
    return ClampToInt32(std::max<int64_t>(0, origin - highest));
}

ActiveViewProvider SetActiveViewProvider(ActiveViewProvider provider)
{
    return std::exchange(ActiveView(), std::move(provider));
}

bool ArrangePages(Score& score, const ArrangeView* view)
{
    std::optional<ArrangeView> active;
    if (!view && ActiveView()) {
        active = ActiveView()(score);
        if (active)
            view = &*active;
    }

    const int64_t gap = PageGap;
    const int64_t width = score.GetPaperWidth();
    const int64_t height = score.GetPaperHeight();
    const int64_t left = score.GetLeftMargin();
    const int64_t top = score.GetTopMargin();
    const int64_t pages = int64_t(std::min(score.m_pageX.size(), score.m_pageY.size()));

    int64_t perRow = 1;
    if (view) {
        score.m_bPageView = view->pageView ? 1 : 0;
        // A paper narrower than the gap would make every page a column.
        const int64_t columns = gap + width > 0 ? std::max(0, view->clientWidth) / (gap + width) : 0;
        perRow = columns > 0 && score.m_bPageView ? columns : 1;
    }
    const int64_t rows = (pages + perRow - 1) / perRow;
    const std::vector<uint32_t> oldX = score.m_pageX;
    const std::vector<uint32_t> oldY = score.m_pageY;

    // Room above the first pages for the objects that reach above them
    // (a title over the first system): the views cannot scroll above the
    // document's top. The sheets leave their top margin and the gap for
    // them; the strip starts at its first content.
    const int64_t reach = ReachAboveFirstPage(score);
    score.m_nFirstPageReach = ClampToInt32(reach);
    const int64_t lead = reach > 0 ? reach + gap : 0;
    int64_t extentX = 0;
    int64_t extentY = 0;
    if (score.m_bPageView) {
        const int64_t down = std::max<int64_t>(0, lead - top - gap);
        for (int64_t i = 0; i < pages; ++i) {
            score.m_pageX[size_t(i)] = uint32_t(ClampToInt32(gap + (i % perRow) * (gap + width) + left));
            score.m_pageY[size_t(i)] = uint32_t(ClampToInt32((i / perRow) * (gap + height) + top + gap + down));
        }
        extentX = gap + perRow * (gap + width);
        extentY = gap + rows * (gap + height) + down;
    } else {
        // The strip keeps the gap of the sheets on its left: what stands at
        // its content's left edge (a left-aligned stave name) would else
        // lose its first letter to the window's edge.
        int64_t y = lead;
        for (int64_t i = 0; i < pages; ++i) {
            score.m_pageX[size_t(i)] = uint32_t(gap);
            score.m_pageY[size_t(i)] = uint32_t(ClampToInt32(y));
            const int64_t strip = size_t(i) < score.m_pageHeights.size() ? score.m_pageHeights[size_t(i)] : 0;
            y += strip;
        }
        extentX = gap + StripWidthFactor * int64_t(GetPrintableWidth(score));
        extentY = y;
    }

    // Systems on pages that moved are no longer where the windows saw them
    // drawn.
    if (score.m_pageX != oldX || score.m_pageY != oldY)
        for (const CSystem* system : score.GetSystems())
            system->OutdateScreenInk();
    const bool changed = score.m_nPagesPerRow != perRow;
    score.m_nPagesPerRow = ClampToInt32(perRow);
    score.SetExtent(ClampToInt32(extentX), ClampToInt32(extentY));
    return changed;
}

bool ArrangeWhenFirstPageReachChanged(Score& score)
{
    if (ReachAboveFirstPage(score) == score.m_nFirstPageReach)
        return false;
    ArrangePages(score);
    return true;
}

CPoint GetPagePosition(const Score& score, int page)
{
    if (!HasPage(score, page))
        return CPoint(0, 0);
    return CPoint(int(score.m_pageX[size_t(page)]), int(score.m_pageY[size_t(page)]));
}

CPoint GetPageOrigin(const Score& score, int page)
{
    CPoint origin = GetPagePosition(score, page);
    if (score.m_bPageView)
        origin.Offset(-score.GetLeftMargin(), -score.GetTopMargin());
    return origin;
}

CSize GetPaperSize(const Score& score)
{
    return score.GetPaperSize();
}

CRect GetPageRect(const Score& score, int page)
{
    const CPoint origin = GetPageOrigin(score, page);
    const CSize paper = GetPaperSize(score);
    return CRect(origin.x, origin.y, origin.x + paper.cx, origin.y + paper.cy);
}

CRect GetPageContentRect(const Score& score, int page)
{
    const CPoint origin = GetPagePosition(score, page);
    int32_t height = 0;
    if (score.m_bPageView)
        height = score.GetPaperHeight() - score.GetTopMargin() - score.GetBottomMargin();
    else if (page >= 0 && size_t(page) < score.m_pageHeights.size())
        height = ClampToInt32(score.m_pageHeights[size_t(page)]);
    return CRect(origin.x, origin.y, origin.x + GetPrintableWidth(score), origin.y + height);
}

std::pair<int, int> GetPageSystems(const Score& score, int page)
{
    const auto& last = score.m_lastSystemOfPage;
    if (page < 0 || size_t(page) >= last.size())
        return {0, -1};
    const int first = page == 0 ? 0 : ClampToInt32(int64_t(last[size_t(page) - 1]) + 1);
    return {first, ClampToInt32(last[size_t(page)])};
}

int PageFromPoint(const Score& score, CPoint point)
{
    const int pages = int(std::min(score.m_pageX.size(), score.m_pageY.size()));
    for (int n = pages - 1; n >= 1; --n) {
        const CPoint origin = GetPageOrigin(score, n);
        if (point.x >= origin.x && point.y >= origin.y)
            return n;
    }
    return 0;
}

int32_t GetPrintableWidth(const Score& score)
{
    return score.GetPaperWidth() - score.GetLeftMargin() - score.GetRightMargin();
}

}  // namespace PageLayout
