#include "document/actions/ElementActions.h"

#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "model/fonts/FontTable.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"

#include <algorithm>
#include <span>

namespace {

// The voice's system and staff become the ones being edited.
void MakeActive(Score& score, const CVoicePath& path)
{
    score.SetActiveSystem(path.system, path.staff);
}

void FormatSystemOf(Score& score, const CVoicePath& path)
{
    if (CSystem* system = Resolve(score, CSystemPath{path.system}))
        system->Format();
}

}  // namespace

// Exchanging an element.

CReplaceElementAction::CReplaceElementAction(Score& score, CVoice* voice, const CVoiceItem* element, int index,
                                             const CSelection& before)
    : m_before(CSelectionRecord::From(before)),
      m_after(m_before),
      m_score(score),
      m_voice(PathOf(score, voice)),
      m_nIndex(index),
      m_pClone(element ? element->Clone() : nullptr)
{
}

CReplaceElementAction::~CReplaceElementAction() = default;

bool CReplaceElementAction::Redo(ScoreAddress&, bool last)
{
    CVoice* voice = Resolve(m_score, m_voice);
    if (voice && m_pClone && m_nIndex >= 0 && m_nIndex < voice->GetCount())
        m_pClone.reset(voice->SetElementAt(m_nIndex, m_pClone.release()));
    if (last) {
        FormatSystemOf(m_score, m_voice);
        m_after.Restore(m_score);
    }
    return true;
}

CReplaceElementAtAction::CReplaceElementAtAction(Score& score, CVoice* voice, int index, const CSelection& before)
    : CReplaceElementAction(score, voice, voice ? voice->GetAt(index) : nullptr, index, before)
{
    FormatSystemOf(score, m_voice);
}

// Inserting an element.

CInsertElementAction::CInsertElementAction(Score& score, CVoice* voice, const ScoreAddress& address,
                                           CVoiceItem* element)
    : m_score(score), m_voice(PathOf(score, voice)), m_address(address), m_pHeld(element)
{
}

CInsertElementAction::~CInsertElementAction() = default;

bool CInsertElementAction::Redo(ScoreAddress& cursor, bool)
{
    cursor = m_address;
    CVoice* voice = Resolve(m_score, m_voice);
    if (!voice || !m_pHeld)
        return false;
    m_nInserted = voice->InsertElement(m_pHeld.release(), std::clamp(m_address.element, 0, voice->GetCount()));
    MakeActive(m_score, m_voice);
    return true;
}

bool CInsertElementAction::Undo(ScoreAddress& cursor, bool)
{
    cursor = m_address;
    CVoice* voice = Resolve(m_score, m_voice);
    if (!voice || m_pHeld)
        return false;
    if (!voice->GetAt(m_nInserted))
        return false;
    m_pHeld.reset(voice->RemoveElementAt(m_nInserted));
    MakeActive(m_score, m_voice);
    return m_pHeld != nullptr;
}

// Deleting a range of elements.

CDeleteElementsAction::CDeleteElementsAction(Score& score, CVoice* voice, int first, int end)
    : m_score(score), m_voice(PathOf(score, voice)), m_nFirst(first), m_nEnd(end)
{
}

bool CDeleteElementsAction::Redo(ScoreAddress&, bool)
{
    CVoice* voice = Resolve(m_score, m_voice);
    if (!voice)
        return false;
    const int first = std::clamp(m_nFirst, 0, voice->GetCount());
    const int end = std::clamp(m_nEnd, first, voice->GetCount());
    CArchive ar = CArchive::ForWriting();
    // Fonts are written in full, so that the image reads back on its own.
    CFontTable::ResetSaveIndexes(ar);
    voice->WriteElements(ar, first, end);
    m_image = ar.TakeData();
    for (int i = end - 1; i >= first; --i)
        delete voice->RemoveElementAt(i);
    MakeActive(m_score, m_voice);
    return true;
}

bool CDeleteElementsAction::Undo(ScoreAddress&, bool)
{
    CVoice* voice = Resolve(m_score, m_voice);
    if (!voice || m_image.empty())
        return false;
    try {
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(m_image));
        CFontTable::ResetSaveIndexes(ar);
        voice->ReadElements(ar, std::clamp(m_nFirst, 0, voice->GetCount()));
    } catch (const CException&) {
        // Our own image; should it not read, the voice is left unchanged.
        return false;
    }
    m_image.clear();
    m_image.shrink_to_fit();
    MakeActive(m_score, m_voice);
    return true;
}

// Removing one element.

CRemoveElementAction::CRemoveElementAction(Score& score, CVoice* voice, const ScoreAddress& address)
    : m_score(score), m_voice(PathOf(score, voice)), m_address(address)
{
}

CRemoveElementAction::~CRemoveElementAction() = default;

bool CRemoveElementAction::Redo(ScoreAddress& cursor, bool)
{
    cursor = m_address;
    CVoice* voice = Resolve(m_score, m_voice);
    if (!voice || m_pHeld || !voice->GetAt(m_address.element))
        return false;
    m_pHeld.reset(voice->RemoveElementAt(m_address.element));
    MakeActive(m_score, m_voice);
    return true;
}

bool CRemoveElementAction::Undo(ScoreAddress& cursor, bool)
{
    cursor = m_address;
    CVoice* voice = Resolve(m_score, m_voice);
    if (!voice || !m_pHeld)
        return false;
    voice->InsertElement(m_pHeld.release(), std::clamp(m_address.element, 0, voice->GetCount()));
    MakeActive(m_score, m_voice);
    return true;
}
