// The vertical placement of a system's staves: each staff's space above and
// below from its stave template and its own extra spaces, the staves stacked
// one under the other with the group gaps between template groups, and the
// reach of the staff lines and bar lines.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemLayoutHooks.h"
#include "model/templates/TemplateSystem.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Template and staff values come from files; every sum is taken in 64 bits
// and held far inside the int range so that later arithmetic cannot wrap.
constexpr int64_t kLimit = 1 << 28;

int Bounded(int64_t v)
{
    return int(std::clamp<int64_t>(v, -kLimit, kLimit));
}

// The line y of a barline end (line position + 5) of a staff at y.
int LineY(int y, int space, int end)
{
    return Bounded(int64_t(y) + int64_t(space) * (5 - end));
}

}  // namespace

void CSystem::PlaceStaves()
{
    OutdateScreenInk();
    if (const SystemLayoutHook replacement = TestPlacementReplacement())
        replacement(*this);
    else
        RunPlaceStaves();
}

void CSystem::RunPlaceStaves()
{
    const CTemplateSystem& templates = GetTemplateSystem();
    const int64_t nl = templates.m_nNormalLine;
    const int count = GetStaffCount();
    std::vector<CStaff::Metrics> metrics(static_cast<size_t>(count));

    for (int i = 0; i < count; ++i) {
        const CStaff& staff = *m_staves[size_t(i)];
        const CStaveTemplate& stave = staff.GetTemplate();
        CStaff::Metrics& m = metrics[size_t(i)];
        m.spaceAbove = Bounded(nl * (int64_t(stave.m_nSpaceAbove) + staff.GetExtraAbove()));
        int64_t below = nl * (int64_t(stave.m_nSpaceBelow) + staff.GetExtraBelow());
        if (i + 1 < count) {
            // Where this staff's ink and the next one's would meet.
            below += std::max(0, staff.GetInkRoom());
            // The widest group spacing of the templates this staff and the
            // next one span; none when the next template is not further on.
            const int next = m_staves[size_t(i) + 1]->GetTemplateIndex();
            below += nl * templates.GetMaxGroupSpacing(staff.GetTemplateIndex(), next);
        }
        m.spaceBelow = Bounded(below);
        m.y = i == 0 ? m.spaceAbove
                     : Bounded(int64_t(metrics[size_t(i) - 1].y) + metrics[size_t(i) - 1].spaceBelow + m.spaceAbove);
    }

    auto topLineOf = [&](int i) {
        const CStaff& staff = *m_staves[size_t(i)];
        return LineY(metrics[size_t(i)].y, staff.GetSpace(), staff.GetTemplate().m_nUpperBarlineEnd);
    };
    for (int i = 0; i < count; ++i) {
        const CStaff& staff = *m_staves[size_t(i)];
        const CStaveTemplate& stave = staff.GetTemplate();
        CStaff::Metrics& m = metrics[size_t(i)];
        m.topLine = topLineOf(i);
        m.bottomLine = LineY(m.y, staff.GetSpace(), stave.m_nLowerBarlineEnd);
        m.nextTopLine = i + 1 < count ? topLineOf(i + 1) : m.bottomLine;
        m.barlineTop = (stave.m_nBarlineMode & CStaveTemplate::BarlineAcross) ? m.topLine : m.bottomLine;
        m.barlineBottom = (stave.m_nBarlineMode & CStaveTemplate::BarlineThrough) ? m.nextTopLine : m.bottomLine;
    }
    for (int i = 0; i < count; ++i)
        m_staves[size_t(i)]->SetMetrics(metrics[size_t(i)]);
}
