#include "document/PageLayout.h"

#include "document/Score.h"
#include "model/containers/System.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace PageLayout {
namespace {

// Heights and distances come from files through the template; sums of many
// of them are kept in 64 bits and stored clamped.
int32_t ClampToInt32(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
}

}  // namespace

bool LayoutPages(Score& score, bool placeStaves)
{
    const std::vector<CSystem*>& systems = score.GetSystems();
    if (placeStaves)
        for (CSystem* system : systems)
            system->PlaceStaves();

    const CTemplateSystem& tmpl = score.GetTemplate();
    const int64_t usable = int64_t(score.GetPaperHeight()) - score.GetBottomMargin() - score.GetTopMargin();
    const int64_t distance = std::max<int32_t>(0, tmpl.GetSystemDistance());
    const int64_t topSpace = std::max<int32_t>(0, tmpl.GetTopSystemSpace());
    const int justify = tmpl.m_nVertAdjust;
    const int count = int(systems.size());
    auto height = [&](int i) { return int64_t(std::max(0, systems[size_t(i)]->GetHeight())); };

    // How far each system's ink reaches above and below it; measured from
    // the system itself, so its place does not matter.
    std::vector<SystemReach> reach;
    reach.reserve(size_t(count));
    for (const CSystem* system : systems)
        reach.push_back(ReachOfSystem(*system));

    std::vector<uint32_t> lastSystem;
    std::vector<uint32_t> stripHeights;
    int first = 0;
    while (first < count) {
        const int page = int(lastSystem.size());
        // Later pages start with the room their first system's ink takes
        // above it (high notes with their stems and beams, slurs and texts
        // over them), so that nothing of it prints in the top margin. The
        // first page keeps its top system space, or more where its first
        // system's notes need it; objects over that system (a title) stand
        // where the user put them.
        int64_t y = first == 0 ? std::max<int64_t>(topSpace, ChordReachAbove(*systems[0])) : reach[size_t(first)].above;
        int i = first;
        for (;;) {
            CSystem* system = systems[size_t(i)];
            system->SetYOffset(ClampToInt32(y));
            system->SetPage(page);
            y += height(i);
            if (i == count - 1 || (system->GetFlags() & CSystem::FlagNewPage))
                break;
            // Systems one under the other keep their ink apart: the room
            // below the upper and above the lower comes on top of the
            // distance. The next system stays on the page only with its
            // ink above the bottom margin.
            const int32_t room = RoomBetween(reach[size_t(i)], reach[size_t(i + 1)]);
            if (y + height(i + 1) + distance + room + reach[size_t(i + 1)].below >= usable)
                break;
            y += distance + room;
            ++i;
        }
        const int onPage = i - first + 1;
        int64_t contentHeight = y;
        if (onPage > 1 && (justify == 2 || (justify == 1 && i != count - 1))) {
            // The systems after the first share the room left, so the last
            // one's ink ends on the bottom margin.
            const int32_t room = ClampToInt32(usable - reach[size_t(i)].below - y);
            for (int j = 1; j < onPage; ++j) {
                CSystem* system = systems[size_t(first + j)];
                system->SetYOffset(ClampToInt32(int64_t(system->GetYOffset()) + MulDiv(j, room, onPage - 1)));
            }
            contentHeight = usable;
        }
        lastSystem.push_back(uint32_t(i));
        stripHeights.push_back(uint32_t(ClampToInt32(contentHeight + distance)));
        first = i + 1;
    }

    const size_t pages = lastSystem.size();
    score.SetPageCount(int32_t(pages));
    score.m_lastSystemOfPage = std::move(lastSystem);
    score.m_pageHeights = std::move(stripHeights);
    score.m_pageX.assign(pages, 0);
    score.m_pageY.assign(pages, 0);
    score.m_systemReach = std::move(reach);
    return ArrangePages(score, nullptr);
}

namespace {

// Whether system n's ink no longer reaches as far above and below it as
// when the pages were laid out: its place on its page, the room between it
// and its neighbours and whether it fits its page follow from that.
bool ReachChangedAt(const Score& score, int n)
{
    if (size_t(n) >= score.m_systemReach.size())
        return false;
    return ReachOfSystem(*score.GetSystem(n)) != score.m_systemReach[size_t(n)];
}

}  // namespace

bool SystemReachChanged(const Score& score, const CSystem& system)
{
    for (int n = 0; n < score.GetSystemCount(); ++n)
        if (score.GetSystem(n) == &system)
            return ReachChangedAt(score, n);
    return false;
}

bool AnySystemReachChanged(const Score& score)
{
    for (int n = 0; n < score.GetSystemCount(); ++n)
        if (ReachChangedAt(score, n))
            return true;
    return false;
}

int64_t NumberSystem(CSystem& system, int64_t next)
{
    const int64_t number =
        std::clamp<int64_t>((system.IsNumberingReset() ? 1 : next) + system.GetBarNumberCorrection(), INT32_MIN, INT32_MAX);
    system.SetFirstBarNumber(int(number));
    return number;
}

void RenumberBars(Score& score)
{
    if (!score.ShowsBarNumbers())
        return;
    int64_t number = 1;
    for (CSystem* system : score.GetSystems()) {
        number = NumberSystem(*system, number);
        const int bars = system->GetBarCount();
        system->SetStoredBarCount(bars);
        number += bars;
    }
}

}  // namespace PageLayout
