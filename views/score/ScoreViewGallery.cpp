// The gallery of the score view: the gallery dialog, copying an object into
// the gallery and inserting gallery object n at the cursor (Ctrl, Alt or
// Ctrl+Alt with a digit for the first thirty). The gallery is recorded for
// undo as a whole.
#include "views/score/ScoreView.h"
#include "resources/StringIds.h"

#include "dialogs/graphics/GalleryDialog.h"
#include "document/actions/ElementActions.h"
#include "document/actions/SnapshotActions.h"
#include "graphics/GalleryFile.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/GraphicTracker.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "platform/ui/MessageBox.h"

#include <memory>

// Inserts a clone of gallery object n on the element at the moving end, as
// one step with whatever the open step holds already.
namespace {

bool InsertGalleryClone(ScoreView& view, Score& score, int n)
{
    CSelection& selection = view.GetSelection();
    const ScoreAddress at = selection.GetEnd();
    CVoice* voice = score.GetVoice(at);
    if (!voice || at.element < 0 || at.element >= voice->GetCount())
        return false;
    auto* element = dynamic_cast<CDurationItem*>(voice->GetAt(at.element));
    const CGraphicObject* original = score.GetGallery().GetAt(n);
    if (!element || !element->IsNoteOrRest() || !original)
        return false;
    auto action = std::make_unique<CReplaceElementAction>(score, voice, element, at.element, selection);
    CGraphicObject* clone = original->Clone();
    clone->SetOwner(element);
    // A transposing object asks for its note first.
    if (clone->GetTransposeMode() > 0)
        clone->EditProperties();
    element->AddGraphic(clone);
    action->m_after = CSelectionRecord::From(selection);
    score.AddAction(std::move(action));
    score.CloseUndoStepTextAndId(clone->GetTypeName(), IDS_INSERT_FROM_GALLERY);
    score.SetActiveSystem(at.system, at.staff);
    CRect bounds = clone->GetBoundsRect(view.GetMapping());
    view.GetMapping().DocToDeviceRect(bounds);
    bounds.NormalizeRect();
    view.InvalidateRect(&bounds, true);
    return true;
}

}  // namespace

void ScoreView::OnGallery(bool openedByCopy)
{
    Score* score = GetScore();
    if (!score)
        return;
    const ScoreAddress& at = m_selection.GetEnd();
    const CVoice* voice = score->GetVoice(at);
    const CVoiceItem* element =
        voice && at.element >= 0 && at.element < voice->GetCount() ? voice->GetAt(at.element) : nullptr;
    auto snapshot = std::make_unique<CGallerySnapshotAction>(*score);
    CGalleryDialog dialog(score->GetGallery(), score->m_galleryNames, this);
    dialog.m_bCanInsert = element && element->IsNoteOrRest();
    dialog.m_bOpenedByCopy = openedByCopy;
    const int result = dialog.DoModal();
    // The dialog's edits go with the step in any case.
    score->AddAction(std::move(snapshot));
    if (result != IDOK || dialog.m_nChosen < 0 || !InsertGalleryClone(*this, *score, dialog.m_nChosen))
        score->CloseUndoStep(IDS_EDIT_GALLERY);
}

void ScoreView::OnCopyToGallery()
{
    Score* score = GetScore();
    const CGraphicObject* object = CommandObject();
    if (!score || !object)
        return;
    auto snapshot = std::make_unique<CGallerySnapshotAction>(*score);
    // The names go index for index with the objects.
    FitGalleryNames(score->m_galleryNames, score->GetGallery().GetCount());
    CGraphicObject* clone = object->Clone();
    clone->SetOwner(nullptr);
    score->GetGallery().Add(clone);
    score->m_galleryNames.push_back(UnnamedGalleryName());
    // The copy is its own step, closed before the dialog records its own.
    score->AddAction(std::move(snapshot));
    score->CloseUndoStep(IDS_ADD_TO_GALLERY);
    OnGallery(true);
}

void ScoreView::OnInsertGalleryObject(int index)
{
    Score* score = GetScore();
    if (!score || index < 0 || index >= score->GetGallery().GetCount())
        return;
    InsertGalleryClone(*this, *score, index);
}
