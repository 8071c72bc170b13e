// The Graphics commands of the score view: a new object of each kind at the
// cursor, grouping and ungrouping, the property sheet, mirroring and
// fitting a slur, the stacking order, and the transposable symbols. Every
// command that changes the score records one undo step named with the
// object's kind and a verb.
#include "views/score/ScoreView.h"
#include "views/score/OwnerPlace.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/MusicSymbolsDialog.h"
#include "dialogs/graphics/NewPolygonDialog.h"
#include "dialogs/graphics/TextPages.h"
#include "dialogs/score/WavyLineDialog.h"
#include "document/actions/ElementActions.h"
#include "document/actions/SnapshotActions.h"
#include "document/actions/SystemActions.h"
#include "graphics/GalleryFile.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "graphics/GroupObject.h"
#include "graphics/GuitarDiagramObject.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TextFieldObject.h"
#include "graphics/TransposingObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "graphics/WavyLineObject.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "model/fonts/FontRecord.h"
#include "platform/StringTable.h"
#include "platform/archive/ArchiveException.h"
#include "platform/richedit/RtfTempFile.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "views/score/ClipboardPicture.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The music symbol's size, 1/1000 pt, and its offsets' unit (half a line
// distance in 1/32 of it).
constexpr int MusicSymbolSize = 18000;
constexpr int OffsetUnit = 16;

int OwnerObjectCount(const CGraphicObject* object)
{
    const CGraphicObjectList* list = object ? object->GetOwnerList() : nullptr;
    return list ? list->GetCount() : 0;
}

bool IsOrderCommand(unsigned id)
{
    return id == ID_BEHIND_NOTES || (id >= ID_TO_FOREGROUND && id <= ID_ONE_BACK) || id == ID_TO_BEHIND_NOTES
           || id == ID_TO_FRONT_OF_NOTES;
}

bool IsInsertCommand(unsigned id)
{
    return id >= ScoreView::IdFirstInsertGraphic && id <= ScoreView::IdLastInsertGraphic && id != ID_GROUP
           && id != ID_UNGROUP;
}

// The settings file's offset of a music symbol, in half line distances:
// its own entry, else "Default", else none.
CPoint MusicSymbolOffset(uint8_t symbol)
{
    UseSettingsFile(1);
    const int defaultX = ReadSettingIntField("Offset", "Default", 0, 0, ',');
    const int defaultY = ReadSettingIntField("Offset", "Default", 1, 0, ',');
    char key[8];
    std::snprintf(key, sizeof key, "%d", int(symbol));
    const int x = ReadSettingIntField("Offset", key, 0, defaultX, ',');
    const int y = ReadSettingIntField("Offset", key, 1, defaultY, ',');
    UseSettingsFile(0);
    return CPoint(x, y);
}

bool ConfirmExpertFunction()
{
    return ShowMessageBox(IDS_EXPERT_FUNCTION, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDOK;
}

}  // namespace

const std::vector<unsigned>& ScoreView::GraphicsCommandIds()
{
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> v;
        for (unsigned id = IdFirstInsertGraphic; id <= IdLastInsertGraphic; ++id)
            v.push_back(id);
        for (unsigned id : {ID_BEHIND_NOTES, ID_TO_FOREGROUND, ID_TO_BACKGROUND, ID_ONE_FORWARD, ID_ONE_BACK,
                            ID_COPY_TO_GALLERY, ID_GALLERY, ID_EDIT_OBJECTS, ID_MIRROR_SLUR, ID_CREATE_TRANSPOSING,
                            ID_ARRANGE_TRANSPOSING, ID_ADAPT_TO_NOTES, ID_TO_BEHIND_NOTES, ID_TO_FRONT_OF_NOTES})
            v.push_back(id);
        for (unsigned id = IdFirstGalleryKey; id <= IdLastGalleryKey; ++id)
            v.push_back(id);
        std::sort(v.begin(), v.end());
        return v;
    }();
    return ids;
}

bool ScoreView::OnGraphicsCommand(unsigned id)
{
    if (id >= IdFirstGalleryKey && id <= IdLastGalleryKey) {
        OnInsertGalleryObject(int(id - IdFirstGalleryKey));
        return true;
    }
    if (id >= IdFirstInsertGraphic && id <= IdLastInsertGraphic) {
        OnInsertGraphic(id);
        return true;
    }
    if (IsOrderCommand(id)) {
        OnOrderCommand(id);
        return true;
    }
    switch (id) {
    case ID_EDIT_OBJECTS: OnEditObjects(); return true;
    case ID_MIRROR_SLUR: OnMirrorSlur(); return true;
    case ID_ADAPT_TO_NOTES: OnAdaptToNotes(); return true;
    case ID_CREATE_TRANSPOSING: OnCreateTransposingObject(); return true;
    case ID_ARRANGE_TRANSPOSING: OnArrangeTransposingObjects(); return true;
    case ID_COPY_TO_GALLERY: OnCopyToGallery(); return true;
    case ID_GALLERY: OnGallery(); return true;
    default: return false;
    }
}

CGraphicObject* ScoreView::CommandObject() const
{
    if (m_markedObjects.size() == 1)
        return m_markedObjects.front()->GetObject();
    return GetScoreViewShared().contextObject;
}

CGraphicObject* ScoreView::OrderObject() const
{
    if (m_markedObjects.size() == 1)
        return m_markedObjects.front()->GetObject();
    const ScoreViewShared& shared = GetScoreViewShared();
    const Score* score = GetScore();
    // The hovered and context pointers may be older than the last undo:
    // the object is found again where the pointer was.
    if (!score || !shared.hoverWanted || !shared.lastMouseValid)
        return nullptr;
    return score->GraphicFromPoint(shared.lastMousePoint, GetMapping());
}

bool ScoreView::GetGraphicsCommandState(unsigned id, bool& enabled, int& check) const
{
    if (std::find(GraphicsCommandIds().begin(), GraphicsCommandIds().end(), id) == GraphicsCommandIds().end())
        return false;
    check = 0;
    enabled = true;
    const Score* score = GetScore();
    if (id >= IdFirstInsertGraphic && id <= IdLastInsertGraphic) {
        if (!score || score->GetSystemCount() == 0) {
            enabled = false;
        } else if (id == ID_GROUP) {
            enabled = m_markedObjects.size() >= 2;
        } else if (id == ID_UNGROUP) {
            const CGraphicObject* context = GetScoreViewShared().contextObject;
            if (m_markedObjects.size() == 1) {
                const CGraphicObject* marked = m_markedObjects.front()->GetObject();
                enabled = marked && marked->IsGroup();
            } else {
                enabled = context && context->IsGroup();
            }
        } else {
            // The cursor element, as the command finds it.
            CSelection range = m_selection;
            if (range.IsReversed())
                range.Swap();
            const CVoice* voice = score->GetVoice(range.GetEnd());
            const int index = range.GetAnchor().element;
            const CVoiceItem* element =
                voice && index >= 0 && index < voice->GetCount() ? voice->GetAt(index) : nullptr;
            enabled = element && element->IsNoteOrRest();
            if (enabled && id == ID_PASTE_PICTURE)
                enabled = ClipboardOffersEnhMetafile();
        }
        return true;
    }
    if (id == ID_EDIT_OBJECTS || id == ID_COPY_TO_GALLERY) {
        enabled = CommandObject() != nullptr;
        return true;
    }
    if (id == ID_MIRROR_SLUR || id == ID_ADAPT_TO_NOTES) {
        const CGraphicObject* object = CommandObject();
        const int type = object ? object->GetType() : -1;
        enabled = type == graphicSlur || (id == ID_ADAPT_TO_NOTES && type == graphicTupletBracket);
        return true;
    }
    if (IsOrderCommand(id)) {
        const CGraphicObject* object = OrderObject();
        if (!object) {
            enabled = false;
            return true;
        }
        const bool behind = object->IsBehindNotes();
        switch (id) {
        case ID_BEHIND_NOTES: check = behind ? 1 : 0; break;
        case ID_TO_BEHIND_NOTES:
        case ID_TO_FRONT_OF_NOTES: {
            const bool there = id == ID_TO_BEHIND_NOTES ? behind : !behind;
            check = there ? 1 : 0;
            enabled = !there;
            break;
        }
        default:
            if (OwnerObjectCount(object) < 2)
                enabled = false;
            else if (id == ID_TO_FOREGROUND || id == ID_ONE_FORWARD)
                enabled = !object->IsInFront();
            else
                enabled = !object->IsAtBack();
            break;
        }
        return true;
    }
    // The gallery and the transposable symbols have no update of their own.
    return true;
}

// ---------------------------------------------------------------- insert

void ScoreView::OnInsertGraphic(unsigned id)
{
    if (id == ID_GROUP || id == ID_UNGROUP) {
        Score* score = GetScore();
        if (!score)
            return;
        if (id == ID_GROUP) {
            if (m_markedObjects.size() < 2)
                return;
            CGraphicObject* first = m_markedObjects.front()->GetObject();
            OwnerPlace place;
            if (!FindOwnerPlace(*score, first, place))
                return;
            auto action = std::make_unique<CReplaceElementAction>(*score, place.voice, place.owner, place.index,
                                                                  m_selection);
            auto* group = new CGroupObject(place.owner);
            // The owner's marked objects, in the owner's order; marked
            // objects of other owners stay where they are.
            std::vector<CGraphicObject*> members;
            if (const CGraphicObjectList* list = place.owner->GetGraphics())
                for (CGraphicObject* object : list->GetObjects())
                    if (IsMarked(object))
                        members.push_back(object);
            for (CGraphicObject* member : members) {
                place.owner->RemoveGraphic(member);
                group->AddMember(member);
            }
            for (CGraphicTracker* tracker : m_markedObjects)
                delete tracker;
            m_markedObjects.clear();
            place.owner->AddGraphic(group);
            if (CGraphicTracker* tracker = group->CreateTracker()) {
                if (tracker->GetObject() != group)
                    tracker->Attach(group);
                m_markedObjects.push_back(tracker);
            }
            action->m_after = CSelectionRecord::From(m_selection);
            score->AddAction(std::move(action));
            score->CloseUndoStep(IDS_STEP_GROUP);
            // The other views may hold the members marked.
            for (CDocumentView* v : score->GetViews())
                if (auto* view = dynamic_cast<ScoreView*>(v); view && view != this)
                    view->DropObjectState();
            Invalidate(true);
        } else {
            ScoreViewShared& shared = GetScoreViewShared();
            SetGraphicUngroupActive(true);
            CGraphicObject* group = nullptr;
            if (shared.contextObject && shared.contextObject->IsGroup() && shared.hoverOwner == this) {
                group = shared.contextObject;
                if (shared.hoverShown)
                    ToggleDragFeedback();
                shared.contextObject = nullptr;
            } else if (m_markedObjects.size() == 1) {
                group = m_markedObjects.front()->GetObject();
            }
            OwnerPlace place;
            if (!group || !group->IsGroup() || !FindOwnerPlace(*score, group, place)) {
                SetGraphicUngroupActive(false);
                return;
            }
            auto action = std::make_unique<CReplaceElementAction>(*score, place.voice, place.owner, place.index,
                                                                  m_selection);
            if (!group->Ungroup()) {
                SetGraphicUngroupActive(false);
                return;
            }
            shared.contextObject = nullptr;
            shared.hoverObject = nullptr;
            shared.hoverWanted = false;
            for (CGraphicTracker* tracker : m_markedObjects)
                delete tracker;
            m_markedObjects.clear();
            action->m_after = CSelectionRecord::From(m_selection);
            score->AddAction(std::move(action));
            score->CloseUndoStep(IDS_STEP_UNGROUP);
            DropObjectStateOfViews(*score);
            SetGraphicUngroupActive(false);
            Invalidate(true);
        }
        UpdateCaret(false);
        InvertSelection();
        if (CSystem* system = score->GetSystem(m_selection.GetEnd().system))
            system->Format();
        InvertSelection();
        UpdateCaret(true);
        score->UpdateAllViews(nullptr, 0, 0);
        return;
    }
    if (!IsInsertCommand(id))
        return;

    Score* score = GetScore();
    if (!score)
        return;
    CSelection range = m_selection;
    if (range.IsReversed())
        range.Swap();
    const ScoreAddress start = range.GetAnchor();
    const ScoreAddress end = range.GetEnd();
    CVoice* voice = score->GetVoice(end);
    const int index = start.element;
    if (!voice || index < 0 || index >= voice->GetCount() || !voice->GetAt(index)->IsNoteOrRest())
        return;
    auto* owner = dynamic_cast<CDurationItem*>(voice->GetAt(index));
    if (!owner)
        return;

    std::unique_ptr<CGraphicObject> object;
    switch (id) {
    case ID_LINE: object = std::make_unique<CLineObject>(owner); break;
    case ID_POLYGON: {
        CNewPolygonDialog dialog(this);
        dialog.m_nCorners = 3;
        if (dialog.DoModal() == IDOK)
            object = std::make_unique<CPolygonObject>(owner, dialog.m_nCorners);
        break;
    }
    case ID_RECTANGLE: object = std::make_unique<CRectangleObject>(owner, 0); break;
    case ID_ELLIPSE: object = std::make_unique<CRectangleObject>(owner, -1); break;
    case ID_TEXT_FIELD: {
        // The page writes its text into a private temporary file, which
        // goes with the handle on every way out.
        std::unique_ptr<QTemporaryFile> file;
        try {
            file = CreateRtfTempFile();
        } catch (const CException& e) {
            ShowMessageBox(e.what(), MB_OK | MB_ICONSTOP);
            break;
        }
        CDlgPageEditText page;
        page.m_strPath = TempFilePath(*file);
        CPropertySheetX sheet(IDS_TEXT_FIELD, this, 0);
        sheet.AddPage(&page);
        if (sheet.DoModal() == IDOK) {
            try {
                object = std::make_unique<CTextFieldObject>(owner, page.m_strPath);
            } catch (const CException& e) {
                ShowMessageBox(e.what(), MB_OK | MB_ICONSTOP);
            }
        }
        break;
    }
    case ID_PLAIN_TEXT: {
        auto text = std::make_unique<CPlainTextObject>(owner);
        if (text->EditProperties() && !text->GetText().empty())
            object = std::move(text);
        break;
    }
    case ID_WAVY_LINE: {
        CWavyLineDialog dialog(this);
        const int result = dialog.DoModal();
        if (result == IDOK)
            object = std::make_unique<CTrillLineObject>(owner);
        else if (result == IDFREEWAVYLINE)
            object = std::make_unique<CWavyLineObject>(owner);
        break;
    }
    case ID_STAVES: object = std::make_unique<CStaveLinesObject>(owner); break;
    case ID_SLUR: object = std::make_unique<CSlurObject>(owner); break;
    case ID_CRESCENDO: object = std::make_unique<CHairpinObject>(owner, false); break;
    case ID_DECRESCENDO: object = std::make_unique<CHairpinObject>(owner, true); break;
    case ID_REPEAT_BOX: {
        auto box = std::make_unique<CRepeatBoxObject>(owner);
        // A box right behind a first ending that ends here is the second.
        bool second = false;
        for (int i = 0; i < index && !second; ++i) {
            auto* element = dynamic_cast<CDurationItem*>(voice->GetAt(i));
            const CGraphicObjectList* list = element ? element->GetGraphics() : nullptr;
            if (!list)
                continue;
            for (const CGraphicObject* other : list->GetObjects()) {
                auto* earlier = other->GetType() == graphicRepeatBox ? dynamic_cast<const CRepeatBoxObject*>(other)
                                                                     : nullptr;
                if (earlier && i + earlier->GetAnchorOffset() + 1 == index && earlier->GetFirstNumber() == 1
                    && earlier->GetLastNumber() == 1) {
                    second = true;
                    break;
                }
            }
        }
        if (second) {
            box->SetNumbers(2, 2);
            // Closed only at the very end of the music.
            const bool atEnd = IsEqualDuration(voice->GetTimeAt(end.element), voice->GetEndTime())
                               && end.system == score->GetSystemCount() - 1;
            box->SetRightClosed(atEnd);
        } else {
            box->SetNumbers(1, 1);
            box->SetRightClosed(true);
        }
        object = std::move(box);
        break;
    }
    case ID_TUPLET_BRACKET: object = std::make_unique<CTupletBracketObject>(owner); break;
    case ID_PASTE_PICTURE: {
        CEnhMetaFile picture = GetClipboardEnhMetafile();
        // A clipboard without a picture ends the command as it is.
        if (!picture.IsValid())
            return;
        object = std::make_unique<CMetafileObject>(owner, std::move(picture));
        break;
    }
    case ID_GUITAR_DIAGRAM: {
        auto diagram = std::make_unique<CGuitarDiagramObject>(owner);
        if (diagram->EditProperties())
            object = std::move(diagram);
        break;
    }
    case ID_MUSIC_SYMBOL:
        if (const uint8_t symbol = RunMusicSymbolsDialog(this)) {
            auto text = std::make_unique<CPlainTextObject>(owner, std::string(1, char(symbol)));
            const CPoint offset = MusicSymbolOffset(symbol);
            CPoint position = text->GetOffset();
            position.x += OffsetUnit * offset.x;
            position.y -= OffsetUnit * offset.y;
            text->SetOffset(position);
            CFontRecord music(CFontRecord::musicFont);
            music.SetSize(MusicSymbolSize);
            text->GetFont().SetRecord(music);
            text->Measure();
            object = std::move(text);
        }
        break;
    default: break;
    }

    if (object) {
        // The rests and chords strictly between the ends.
        int between = 0;
        for (int i = start.element + 1; i < end.element && i < voice->GetCount(); ++i)
            if (voice->GetAt(i)->IsNoteOrRest())
                ++between;
        object->SetAnchorOffset(between);
        auto action = std::make_unique<CReplaceElementAction>(*score, voice, owner, index, range);
        CGraphicObject* attached = object.release();
        const std::string name = attached->GetTypeName();
        owner->AddGraphic(attached);
        attached->AdaptToNotes();
        action->m_after = CSelectionRecord::From(range);
        score->AddAction(std::move(action));
        score->CloseUndoStepTextAndId(name, IDS_INSERT);
    }
    UpdateCaret(false);
    InvertSelection();
    if (CSystem* system = score->GetSystem(m_selection.GetEnd().system))
        system->Format();
    InvertSelection();
    UpdateCaret(true);
    score->UpdateAllViews(nullptr, 0, 0);
}

// ---------------------------------------------------------------- edit

void ScoreView::OnEditObjects()
{
    Score* score = GetScore();
    CGraphicObject* object = CommandObject();
    OwnerPlace place;
    if (!score || !FindOwnerPlace(*score, object, place))
        return;
    auto action = std::make_unique<CReplaceElementAction>(*score, place.voice, place.owner, place.index, m_selection);
    if (!object->EditProperties())
        return;
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    score->CloseUndoStepTextAndId(object->GetTypeName(), IDS_STEP_EDIT);
    if (m_markedObjects.size() == 1 && m_markedObjects.front()->GetObject() == object) {
        delete m_markedObjects.front();
        m_markedObjects.clear();
        if (CGraphicTracker* tracker = object->CreateTracker()) {
            if (tracker->GetObject() != object)
                tracker->Attach(object);
            m_markedObjects.push_back(tracker);
        }
    }
    if (CSystem* system = score->GetSystem(m_selection.GetEnd().system))
        system->Format();
    Invalidate(true);
}

void ScoreView::OnMirrorSlur()
{
    auto* slur = dynamic_cast<CSlurObject*>(CommandObject());
    if (slur)
        ChangeObjectAsOneStep(*slur, IDS_STEP_MIRROR, [slur] { slur->Mirror(); });
}

void ScoreView::OnAdaptToNotes()
{
    CGraphicObject* object = CommandObject();
    const int type = object ? object->GetType() : -1;
    if (type == graphicSlur || type == graphicTupletBracket)
        ChangeObjectAsOneStep(*object, IDS_STEP_ADAPT, [object] { object->AdaptToNotes(); });
}

// An object changed in place as one step named by the object's type and
// the given string: its owner element is recorded before the change, the
// handles of a marked object follow it.
void ScoreView::ChangeObjectAsOneStep(CGraphicObject& object, unsigned stepString, const std::function<void()>& change)
{
    Score* score = GetScore();
    OwnerPlace place;
    if (!score || !FindOwnerPlace(*score, &object, place))
        return;
    auto action = std::make_unique<CReplaceElementAction>(*score, place.voice, place.owner, place.index, m_selection);
    change();
    for (CGraphicTracker* tracker : m_markedObjects)
        if (tracker->GetObject() == &object)
            tracker->Attach(&object);
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    score->CloseUndoStepTextAndId(object.GetTypeName(), stepString);
    Invalidate(true);
}

// ---------------------------------------------------------------- order

void ScoreView::OnOrderCommand(unsigned id)
{
    Score* score = GetScore();
    CGraphicObject* object = OrderObject();
    OwnerPlace place;
    if (!score || !FindOwnerPlace(*score, object, place))
        return;
    if (id == ID_TO_BEHIND_NOTES || id == ID_TO_FRONT_OF_NOTES) {
        // Only when the object is on the other side.
        if (object->IsBehindNotes() == (id == ID_TO_BEHIND_NOTES))
            return;
        id = ID_BEHIND_NOTES;
    }
    auto action = std::make_unique<CReplaceElementAction>(*score, place.voice, place.owner, place.index, m_selection);
    unsigned name = 0;
    bool moved = true;
    switch (id) {
    case ID_BEHIND_NOTES:
        object->SetBehindNotes(!object->IsBehindNotes());
        name = object->IsBehindNotes() ? IDS_BEHIND_NOTES : IDS_FRONT_OF_NOTES;
        break;
    case ID_TO_FOREGROUND: moved = object->MoveToFront(); name = IDS_TO_FOREGROUND; break;
    case ID_TO_BACKGROUND: moved = object->MoveToBack(); name = IDS_TO_BACKGROUND; break;
    case ID_ONE_FORWARD: moved = object->MoveForward(); name = IDS_ONE_FORWARD; break;
    case ID_ONE_BACK: moved = object->MoveBackward(); name = IDS_ONE_BACK; break;
    default: return;
    }
    // An object already in that place records nothing.
    if (!moved)
        return;
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    score->CloseUndoStepTextAndId(object->GetTypeName(), name);
    // The layer changes how the object is hit.
    for (CGraphicTracker* tracker : m_markedObjects)
        if (tracker->GetObject() == object)
            tracker->Attach(object);
    Invalidate(true);
}

// ---------------------------------------------------------------- transposable symbols

void ScoreView::OnCreateTransposingObject()
{
    Score* score = GetScore();
    if (!score || !ConfirmExpertFunction())
        return;
    auto snapshot = std::make_unique<CGallerySnapshotAction>(*score);
    const ScoreAddress& anchor = m_selection.GetAnchor();
    const ScoreAddress& end = m_selection.GetEnd();
    if (anchor.system != end.system || anchor.staff != end.staff)
        return;
    const int count = end.element - anchor.element;
    if (count != CTransposingObject::ChromaticCount && count != CTransposingObject::SlotCount)
        return;
    const CVoice* voice = score->GetVoice(end);
    if (!voice || anchor.element < 0 || anchor.element + count > voice->GetCount())
        return;
    std::vector<const CGraphicObject*> firsts;
    for (int j = 0; j < count; ++j) {
        auto* element = dynamic_cast<const CDurationItem*>(voice->GetAt(anchor.element + j));
        const CGraphicObject* first = element && element->IsNoteOrRest() ? element->GetGraphicAt(0) : nullptr;
        if (!first)
            return;
        firsts.push_back(first);
    }
    auto* transposing = new CTransposingObject();
    const bool chromatic = count == CTransposingObject::ChromaticCount;
    transposing->SetChromatic(chromatic);
    const int firstSlot = chromatic ? CTransposingObject::ChromaticFirstSlot : 0;
    for (int j = 0; j < count; ++j) {
        CGraphicObject* variant = firsts[size_t(j)]->Clone();
        variant->SetOwner(nullptr);
        transposing->SetVariant(firstSlot + j, variant);
    }
    FitGalleryNames(score->m_galleryNames, score->GetGallery().GetCount());
    score->GetGallery().Add(transposing);
    score->m_galleryNames.push_back(LoadString(IDS_TRANSPOSE));
    score->AddAction(std::move(snapshot));
    score->CloseUndoStep(IDS_CREATE_TRANSPOSING);
    OnGallery();
}

void ScoreView::OnArrangeTransposingObjects()
{
    Score* score = GetScore();
    if (!score || !ConfirmExpertFunction())
        return;
    const ScoreAddress position = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(position);
    if (!voice || position.element < 0 || position.element >= voice->GetCount())
        return;
    auto* element = dynamic_cast<CDurationItem*>(voice->GetAt(position.element));
    auto* transposing =
        element && element->IsNoteOrRest() ? dynamic_cast<CTransposingObject*>(element->GetGraphicAt(0)) : nullptr;
    if (!transposing)
        return;
    const int mode = transposing->GetTransposeMode();
    const int count = mode == 1 ? CTransposingObject::ChromaticCount : CTransposingObject::SlotCount;
    const int firstSlot = mode == 1 ? CTransposingObject::ChromaticFirstSlot : 0;
    if (position.element + count >= voice->GetCount())
        return;
    CSelection at;
    at.GetAnchor() = position;
    at.GetEnd() = position;
    auto action = std::make_unique<CReplaceSystemsAction>(*score, at);
    for (int i = 0; i < count; ++i) {
        auto* target = dynamic_cast<CDurationItem*>(voice->GetAt(position.element + i + 1));
        if (!target || !target->IsNoteOrRest())
            break;
        if (const CGraphicObject* variant = transposing->GetVariant(firstSlot + i))
            target->AddGraphic(variant->Clone());
    }
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_ARRANGE_TRANSPOSING);
    if (CSystem* system = score->GetSystem(position.system))
        system->Format();
    score->UpdateAllViews(nullptr, 0, 0);
}
