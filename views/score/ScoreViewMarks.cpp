// The marked graphic objects of the score view: each has an edit-handle
// tracker that the view owns. Tab cycles through the objects of the
// cursor's voice, the arrow keys nudge the marked objects and Delete
// removes them, each change one undo step.
#include "views/score/ScoreView.h"
#include "views/score/OwnerPlace.h"

#include "document/actions/ElementActions.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "platform/MulDiv.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "views/framework/KeyInput.h"

#include <algorithm>
#include <memory>

namespace {

// Nudges are in 1/32 of the owner staff's line distance.
constexpr int NudgeUnitsPerSpace = 32;

int OwnerSpace(const CGraphicObject* object)
{
    const CVoiceItem* owner = object->GetOwner();
    const CVoice* voice = owner ? owner->GetOwner() : nullptr;
    const CStaff* staff = voice ? voice->GetOwner() : nullptr;
    return staff ? staff->GetSpace() : CGraphicObject::UnownedLineDistance;
}

}  // namespace

bool ScoreView::IsMarked(const CGraphicObject* object) const
{
    return object && std::any_of(m_markedObjects.begin(), m_markedObjects.end(),
                                 [object](const CGraphicTracker* t) { return t->GetObject() == object; });
}

CGraphicObject* ScoreView::GetMarkedObject(int n) const
{
    return n >= 0 && n < int(m_markedObjects.size()) ? m_markedObjects[size_t(n)]->GetObject() : nullptr;
}

bool ScoreView::MarkObject(CGraphicObject* object)
{
    // One tracker per object: a second would edit (and delete) it twice.
    if (!object || IsMarked(object))
        return false;
    CGraphicTracker* tracker = object->CreateTracker();
    if (!tracker)
        return false;
    if (tracker->GetObject() != object)
        tracker->Attach(object);
    m_markedObjects.push_back(tracker);
    // The hover highlight inverts what lies under it: it goes before the
    // handles are drawn, else taking it off later would invert them too. A
    // marked object shows none; another object under the pointer gets it
    // back with the next move.
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.hoverShown && shared.hoverOwner == this)
        ToggleDragFeedback();
    shared.hoverWanted = false;
    // As every repaint draws the handles: over the picture, not inverting
    // it, so that a repaint of part of them leaves them as they were.
    CDC* dc = GetWindowDC();
    dc->SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE);
    tracker->Draw(*dc, GetMapping(), false);
    CRect drawn;
    dc->GetBoundsRect(drawn, DCB_RESET);
    m_handlesArea.UnionRect(m_handlesArea, drawn);
    ReleaseWindowDC(dc);
    return true;
}

void ScoreView::RemoveMarks()
{
    for (CGraphicTracker* tracker : m_markedObjects)
        delete tracker;
    m_markedObjects.clear();
    ScoreViewShared& shared = GetScoreViewShared();
    if (shared.hoverShown && shared.hoverOwner == this)
        ToggleDragFeedback();
    Invalidate(true);
}

void ScoreView::MarkNextObject(bool backward)
{
    Score* score = GetScore();
    CVoice* voice = score ? score->GetVoice(m_selection.GetEnd()) : nullptr;
    if (!voice)
        return;
    const bool forward = !backward;
    auto firstOf = [forward](CVoiceItem* element) {
        return element ? static_cast<CDurationItem*>(element)->GetAdjacentGraphic(nullptr, forward) : nullptr;
    };
    CGraphicObject* found = nullptr;
    if (m_markedObjects.empty()) {
        found = firstOf(voice->FindNextWithGraphics(nullptr, forward));
    } else {
        CGraphicObject* current = m_markedObjects.front()->GetObject();
        auto* owner = current ? dynamic_cast<CDurationItem*>(current->GetOwner()) : nullptr;
        if (owner)
            found = owner->GetAdjacentGraphic(current, forward);
        if (!found)
            found = firstOf(voice->FindNextWithGraphics(owner, forward));
        // The only element of the voice with objects: round again on it.
        if (!found && owner && owner->GetOwner() == voice)
            found = owner->GetAdjacentGraphic(nullptr, forward);
    }
    if (!found || (m_markedObjects.size() == 1 && m_markedObjects.front()->GetObject() == found))
        return;
    // The old marks' handles go with their area.
    const CViewMapping& mapping = GetMapping();
    for (CGraphicTracker* tracker : m_markedObjects) {
        if (const CGraphicObject* object = tracker->GetObject()) {
            CRect area = object->GetUpdateRect(mapping);
            if (object->HasEndAnchor())
                area.UnionRect(area, object->GetAnchorMarkRect(mapping, true));
            area.OffsetRect(tracker->PageOffset());
            mapping.DocToDeviceRect(area);
            area.NormalizeRect();
            area.InflateRect(2 * CGraphicObject::HandleSize, 2 * CGraphicObject::HandleSize);
            InvalidateRect(&area, true);
        }
        delete tracker;
    }
    m_markedObjects.clear();
    MarkObject(found);
}

bool ScoreView::NudgeMarkedObjects(unsigned key)
{
    if (m_markedObjects.empty())
        return false;
    Score* score = GetScore();
    const int d = GetMainApp().m_nDraw;
    int dx = 0, dy = 0;
    switch (key) {
    case VK_LEFT: dx = -d; break;
    case VK_RIGHT: dx = d; break;
    case VK_UP: dy = -d; break;
    case VK_DOWN: dy = d; break;
    default: break;
    }
    for (CGraphicTracker* tracker : m_markedObjects) {
        CGraphicObject* object = tracker->GetObject();
        if (!object)
            continue;
        const int space = OwnerSpace(object);
        const int x = MulDiv(dx, space, NudgeUnitsPerSpace), y = MulDiv(dy, space, NudgeUnitsPerSpace);
        OwnerPlace place;
        if ((x == 0 && y == 0) || !FindOwnerPlace(*score, object, place))
            continue;
        score->AddAction(std::make_unique<CReplaceElementAction>(*score, place.voice, place.owner, place.index));
        object->Offset(x, y);
        tracker->Attach(object);
        score->CloseUndoStepTextAndId(object->GetTypeName(), IDS_STRETCH_MOVE);
    }
    Invalidate(true);
    return true;
}

void ScoreView::DeleteMarkedObjects()
{
    Score* score = GetScore();
    std::vector<CGraphicTracker*> trackers;
    trackers.swap(m_markedObjects);
    for (CGraphicTracker* tracker : trackers) {
        CGraphicObject* object = tracker->GetObject();
        delete tracker;
        OwnerPlace place;
        if (!score || !FindOwnerPlace(*score, object, place))
            continue;
        // The record keeps the element with the object, for Undo.
        auto action = std::make_unique<CReplaceElementAtAction>(*score, place.voice, place.index, m_selection);
        const std::string name = object->GetTypeName();
        place.owner->RemoveGraphic(object);
        delete object;
        score->AddAction(std::move(action));
        score->CloseUndoStepTextAndId(name, IDS_DELETE_OBJECT);
    }
    // Other views may show the objects marked or hovered.
    if (score)
        DropObjectStateOfViews(*score);
    Invalidate(true);
}
