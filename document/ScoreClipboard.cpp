#include "document/ScoreClipboard.h"

#include "document/Score.h"
#include "document/actions/ElementActions.h"
#include "document/actions/SystemActions.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"
#include "model/codings/ArchiveField.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "model/fonts/FontTable.h"
#include "platform/archive/ArchiveException.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <memory>

namespace {

CArchive BlockWriter()
{
    CArchive ar = CArchive::ForWriting();
    ar.Context().fileRevision = ArchiveContext::CurrentRevision;
    CFontTable::ResetSaveIndexes(ar);
    return ar;
}

CArchive BlockReader(std::span<const uint8_t> block)
{
    CArchive ar = CArchive::ForReading(block);
    ar.Context().fileRevision = ArchiveContext::CurrentRevision;
    CFontTable::ResetSaveIndexes(ar);
    return ar;
}

void ClampSelection(const Score& score, CSelection& selection)
{
    score.ClampCursor(selection.GetEnd());
    score.ClampCursor(selection.GetAnchor());
}

}  // namespace

std::vector<uint8_t> WriteNotesBlock(const CVoice& voice, int first, int end)
{
    CArchive ar = BlockWriter();
    voice.WriteElements(ar, first, end);
    return ar.TakeData();
}

std::vector<uint8_t> WriteSystemsBlock(Score& score, int first, int last)
{
    CArchive ar = BlockWriter();
    uint32_t templates = uint32_t(score.GetTemplate().GetCount());
    CArchiveField(templates).WriteCount(ar);
    score.WriteSystems(ar, first, last + 1);
    return ar.TakeData();
}

std::vector<uint8_t> WriteGraphicBlock(CGraphicObject& object)
{
    CArchive ar = BlockWriter();
    ar.WriteByte(uint8_t(object.GetType()));
    object.Serialize(ar);
    return ar.TakeData();
}

PasteResult PasteSystems(Score& score, std::span<const uint8_t> block, CSelection& selection)
{
    const int at = std::clamp(selection.GetEnd().system, 0, score.GetSystemCount());
    int count = 0;
    try {
        CArchive ar = BlockReader(block);
        uint32_t templates = 0;
        CArchiveField(templates).ReadCompact(ar);
        if (templates > uint32_t(score.GetTemplate().GetCount()))
            return PasteResult::TooManyStaves;
        count = score.ReadSystems(ar, at);
    } catch (const CException&) {
        return PasteResult::Damaged;
    }
    for (int i = 0; i < count; ++i)
        score.AddAction(std::make_unique<CInsertSystemAction>(score, at + i));
    score.CloseUndoStepIds(IDS_SYSTEMS, IDS_INSERT);
    ClampSelection(score, selection);
    score.UpdateAllViews(nullptr);
    return PasteResult::Pasted;
}

PasteResult PasteNotes(Score& score, std::span<const uint8_t> block, CSelection& selection)
{
    const ScoreAddress at = selection.GetEnd();
    CSystem* system = score.GetSystem(at.system);
    CVoice* voice = score.GetVoice(at);
    if (!system || !voice)
        return PasteResult::NoPlace;
    auto action = std::make_unique<CReplaceSystemAction>(score, at.system, selection);
    try {
        CArchive ar = BlockReader(block);
        voice->ReadElements(ar, at.element);
    } catch (const CException&) {
        // The voice read nothing in; the action with its copy goes.
        return PasteResult::Damaged;
    }
    ClampSelection(score, selection);
    action->m_after = CSelectionRecord::From(selection);
    score.AddAction(std::move(action));
    // The system laid out with the bars put in; where they made it run past
    // the printable width it breaks, in the same step.
    score.BreakGrownSystem(at.system, selection);
    score.CloseUndoStepIds(IDS_NOTES_ETC, IDS_INSERT);
    score.UpdateAllViews(nullptr);
    return PasteResult::Pasted;
}

bool CanPasteGraphicAt(const Score& score, const CSelection& selection)
{
    const ScoreAddress& at = selection.GetEnd();
    const CVoice* voice = score.GetSystemCount() > 0 ? score.GetVoice(at) : nullptr;
    const CVoiceItem* element = voice ? voice->GetAt(at.element) : nullptr;
    return element && (element->GetType() == CVoiceItem::typeChord || element->GetType() == CVoiceItem::typeRest);
}

PasteResult PasteGraphic(Score& score, std::span<const uint8_t> block, CSelection& selection, std::string* typeName)
{
    if (!CanPasteGraphicAt(score, selection))
        return PasteResult::NoPlace;
    const ScoreAddress at = selection.GetEnd();
    CVoice* voice = score.GetVoice(at);
    auto* owner = static_cast<CDurationItem*>(voice->GetAt(at.element));
    std::unique_ptr<CGraphicObject> object;
    try {
        CArchive ar = BlockReader(block);
        object.reset(CreateGraphicObject(ar.ReadByte()));
        if (!object)
            return PasteResult::Damaged;
        object->Serialize(ar);
    } catch (const CException&) {
        return PasteResult::Damaged;
    }
    // The record keeps the element as it was, without the new object.
    auto action = std::make_unique<CReplaceElementAction>(score, voice, owner, at.element, selection);
    action->m_after = CSelectionRecord::From(selection);
    const std::string name = object->GetTypeName();
    object->SetOwner(owner);
    owner->AddGraphic(object.release());
    score.AddAction(std::move(action));
    score.CloseUndoStepTextAndId(name, IDS_INSERT_FROM_CLIPBOARD);
    score.SetActiveSystem(at.system, at.staff);
    if (typeName)
        *typeName = name;
    return PasteResult::Pasted;
}
