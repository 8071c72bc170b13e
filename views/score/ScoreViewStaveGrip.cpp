// The stave-spacing drag: with colour information on, the top and bottom
// edges of a stave's margin marker are grips. Dragging one shows a rubber
// band in whole line distances; the release changes the stave's extra space
// above or below by as many line distances, as one step.
#include "views/score/ScoreView.h"

#include "document/actions/PropertyActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "platform/ui/PointerShapes.h"
#include "resources/StringIds.h"
#include "views/framework/SurfaceDC.h"

#include <algorithm>
#include <memory>

namespace {

// How far from the marker's top and bottom the grips reach, pixels.
constexpr int GripReach = 6;
// The range a stave's extra spaces are kept in, line distances.
constexpr int MaxExtraSpace = 100;

}  // namespace

int ScoreView::HitMarginMarker(CPoint point, StaveGrip& grip) const
{
    const Score* score = GetScore();
    if (!score)
        return 0;
    const CViewMapping& mapping = GetMapping();
    CPoint doc = point;
    mapping.DeviceToDocPoint(doc);
    const int s = score->SystemFromPoint(doc);
    const CSystem* system = score->GetSystem(s);
    if (!system)
        return 0;
    const CPoint origin = system->GetOrigin();
    const int k = system->StaffFromY(doc.y - origin.y);
    const CStaff* staff = system->GetStaff(k);
    if (!staff)
        return 0;
    int x0 = 0, x1 = 0, top = 0, templateTop = 0, templateBottom = 0, bottom = 0;
    staff->GetMarginMetrics(mapping, GetStaffViewFlags(), x0, x1, top, templateTop, templateBottom, bottom);
    if (point.x < x0 || point.x >= x1 || point.y < top || point.y > bottom)
        return 0;
    const CStaff::Metrics metrics = staff->GetMetrics();
    grip.system = s;
    grip.staff = k;
    grip.left = x0;
    grip.right = x1;
    const int middle = (top + bottom) / 2;
    if (point.y < middle && point.y < top + GripReach) {
        grip.top = true;
        grip.anchorY = top;
        grip.limitY = mapping.DocToDeviceY(origin.y + metrics.topLine);
        return 1;
    }
    if (point.y >= middle && point.y > bottom - GripReach) {
        grip.top = false;
        grip.anchorY = bottom;
        grip.limitY = mapping.DocToDeviceY(origin.y + metrics.bottomLine);
        return 2;
    }
    return 3;
}

bool ScoreView::StartStaveGrip(CPoint point)
{
    StaveGrip grip;
    const int hit = HitMarginMarker(point, grip);
    if (hit == 0)
        return false;
    if (hit == 3) {
        // Elsewhere in the marker only a band already running starts again,
        // at its old edge.
        if (!m_grip.active)
            return false;
        grip = m_grip;
    }
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.rubberBandShown && shared.rubberBandOwner == this)
        ToggleRubberBand();
    UpdateCaret(false);
    grip.active = true;
    grip.startY = point.y;
    grip.edgeY = grip.anchorY;
    grip.delta = 0;
    m_grip = grip;
    shared.rubberBand = CRect(grip.left, grip.anchorY, grip.right, grip.anchorY);
    ToggleRubberBand();
    m_bMouseCaptured = true;
    m_lastDragPoint = point;
    SetScoreCursor(grip.top ? pointer::GripTop : pointer::GripBottom);
    UpdateCursorShape();
    return true;
}

void ScoreView::MoveStaveGrip(CPoint point)
{
    const Score* score = GetScore();
    if (!score)
        return;
    const CViewMapping& mapping = GetMapping();
    const int line = score->GetTemplate().m_nNormalLine;
    const int d = mapping.UnscaleY(point.y - m_grip.startY);
    int edge = m_grip.anchorY + mapping.ScaleY(RoundToMultiple(d, line));
    // The top edge stops at the first line, the bottom edge at the last.
    edge = m_grip.top ? std::min(edge, m_grip.limitY) : std::max(edge, m_grip.limitY);
    m_grip.delta = RoundedQuotient(d, line);
    if (edge == m_grip.edgeY)
        return;
    ScoreViewShared& shared = GetScoreViewShared();
    {
        CClientDC dc(this);
        InvertRubberBand(dc, CRect(m_grip.left, std::min(edge, m_grip.edgeY), m_grip.right,
                                   std::max(edge, m_grip.edgeY)));
    }
    m_grip.edgeY = edge;
    shared.rubberBand = CRect(m_grip.left, std::min(edge, m_grip.anchorY), m_grip.right,
                              std::max(edge, m_grip.anchorY));
}

void ScoreView::FinishStaveGrip()
{
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.rubberBandShown && shared.rubberBandOwner == this)
        ToggleRubberBand();
    const StaveGrip grip = m_grip;
    m_grip.active = false;
    Score* score = GetScore();
    CSystem* system = score ? score->GetSystem(grip.system) : nullptr;
    CStaff* staff = system ? system->GetStaff(grip.staff) : nullptr;
    if (staff) {
        int above = staff->GetExtraAbove(), below = staff->GetExtraBelow();
        if (grip.top)
            above -= grip.delta;
        else
            below += grip.delta;
        above = std::clamp(above, 0, MaxExtraSpace);
        below = std::clamp(below, 0, MaxExtraSpace);
        // A drag that comes back where it began changes nothing and
        // records nothing.
        if (above != staff->GetExtraAbove() || below != staff->GetExtraBelow()) {
            score->DoAction(std::make_unique<CStaffSpacingAction>(*score, staff, above, below, staff->GetColor()));
            score->CloseUndoStep(IDS_FORMAT_STAVE);
            if ((system = score->GetSystem(grip.system)))
                system->Format();
            score->LayoutPages(false);
            score->UpdateAllViews(nullptr);
        }
    }
    UpdateCaret(true);
}
