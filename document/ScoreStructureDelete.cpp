// Deleting voices, staves, systems and marked areas through undo actions,
// and the extraction of parts that keeps chosen voices only.
#include "document/Score.h"

#include "document/actions/ContainerActions.h"
#include "document/actions/ElementActions.h"
#include "document/actions/PropertyActions.h"
#include "document/actions/SelectionRecord.h"
#include "document/actions/SystemActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/selection/Selection.h"
#include "model/selection/TimeRangeIterator.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <memory>

namespace {

// Redundant signatures leave the voice through recorded removals, so that
// undoing the delete brings them back.
class CRecordingRemover : public CElementRemover {
public:
    CRecordingRemover(Score& score, const ScoreAddress& voice) : m_score(score), m_voice(voice) {}

    void RemoveElement(CVoice& voice, int index) override
    {
        ScoreAddress at = m_voice;
        at.element = index;
        m_score.DoAction(std::make_unique<CRemoveElementAction>(m_score, &voice, at));
    }

private:
    Score& m_score;
    ScoreAddress m_voice;
};

void RemoveRedundantSignaturesRecorded(Score& score, const ScoreAddress& address)
{
    if (CVoice* voice = score.GetVoice(address)) {
        CRecordingRemover remover(score, address);
        voice->RemoveRedundantSignatures(&remover);
    }
}

// Runs the element deletion once (cursor the anchor) and records it.
void DeleteElementsRecorded(Score& score, const ScoreAddress& voiceAddress, int first, int end,
                            const ScoreAddress& anchor)
{
    CVoice* voice = score.GetVoice(voiceAddress);
    if (!voice)
        return;
    // A selection kept from before an edit may reach past the voice.
    first = std::clamp(first, 0, voice->GetCount());
    end = std::clamp(end, 0, voice->GetCount());
    if (first >= end)
        return;
    auto action = std::make_unique<CDeleteElementsAction>(score, voice, first, end);
    ScoreAddress cursor = anchor;
    if (action->Redo(cursor, false))
        score.AddAction(std::move(action));
}

}  // namespace

void Score::DeleteVoice(int systemIndex, int staffIndex, int voiceIndex)
{
    // A change made while the history refuses actions could not be undone.
    if (!GetUndoManager().CanRecord())
        return;
    CSystem* system = GetSystem(systemIndex);
    CStaff* staff = GetStaff(systemIndex, staffIndex);
    if (!system || !staff || !staff->GetVoice(voiceIndex))
        return;

    const int voices = staff->GetVoiceCount();
    if (voices == 1) {
        AddAction(std::make_unique<CRemoveStaffAction>(*this, system, staffIndex));
        if (system->GetStaffCount() > 0)
            system->PlaceStaves();
    } else {
        AddAction(std::make_unique<CRemoveVoiceAction>(*this, staff, voiceIndex));
        if (voices == 2) {
            // The voice left alone takes automatic stems again.
            CVoice* remaining = staff->GetVoice(0);
            auto properties = std::make_unique<CVoicePropertiesAction>(*this, remaining);
            remaining->SetStemMode(0);
            AddAction(std::move(properties));
        }
    }

    if (system->GetStaffCount() == 0)
        AddAction(std::make_unique<CRemoveSystemAction>(*this, systemIndex));
}

void Score::DeleteMarkedArea(const CSelection& marked, CSelection* follow)
{
    if (!GetUndoManager().CanRecord())
        return;
    CSelection selection = marked;
    if (selection.IsReversed())
        selection.Swap();
    const ScoreAddress anchor = selection.GetAnchor();
    const ScoreAddress end = selection.GetEnd();

    // Re-places and reformats the anchor's system unless the delete took it.
    CSystem* const anchorSystem = GetSystem(anchor.system);
    auto refreshAnchorSystem = [&] {
        if (anchorSystem && GetSystem(anchor.system) == anchorSystem) {
            anchorSystem->PlaceStaves();
            anchorSystem->Format();
        }
    };
    auto deleteStaff = [&](int system, int staff) {
        const CStaff* s = GetStaff(system, staff);
        for (int v = s ? s->GetVoiceCount() - 1 : -1; v >= 0; --v)
            DeleteVoice(system, staff, v);
    };

    switch (selection.GetKind(*this)) {
    case CSelection::kindVoiceRange:
        DeleteElementsRecorded(*this, anchor, anchor.element, end.element, anchor);
        RemoveRedundantSignaturesRecorded(*this, end);
        // The music after the gap moves up as typing before it would push
        // it on.
        BreakGrownSystem(anchor.system, follow ? *follow : selection);
        CloseUndoStep(IDS_DELETE_NOTES);
        return;
    case CSelection::kindVoiceBlock:
        for (int v = end.voice; v >= anchor.voice; --v)
            DeleteVoice(anchor.system, anchor.staff, v);
        CloseUndoStep(IDS_DELETE_VOICES);
        refreshAnchorSystem();
        break;
    case CSelection::kindStaffBlock:
        for (int s = end.staff; s >= anchor.staff; --s)
            deleteStaff(anchor.system, s);
        CloseUndoStep(IDS_DELETE_STAVES);
        refreshAnchorSystem();
        break;
    case CSelection::kindSystems:
        for (int n = end.system; n >= anchor.system; --n) {
            const CSystem* system = GetSystem(n);
            for (int s = system ? system->GetStaffCount() - 1 : -1; s >= 0; --s)
                deleteStaff(n, s);
        }
        CloseUndoStep(IDS_DELETE_SYSTEMS);
        break;
    case CSelection::kindTimeRange: {
        // Both ends in the moving end's system.
        ScoreAddress from = anchor;
        from.system = end.system;
        const CTimeRangeIterator range(*this, from, end);
        const CSystem* system = GetSystem(end.system);
        for (int s = 0; system && s < system->GetStaffCount(); ++s) {
            const CStaff* staff = system->GetStaff(s);
            for (int v = 0; v < staff->GetVoiceCount(); ++v) {
                const CVoice* voice = staff->GetVoice(v);
                const int first = voice->FindIndexAtTime(range.GetStartTime(), range.GetStartRank());
                const int last = voice->FindIndexAtTime(range.GetEndTime(), range.GetEndRank());
                ScoreAddress at{end.system, s, v, last};
                DeleteElementsRecorded(*this, at, first, last, anchor);
                at.element = first;
                RemoveRedundantSignaturesRecorded(*this, at);
            }
        }
        BreakGrownSystem(end.system, follow ? *follow : selection);
        CloseUndoStep(IDS_DELETE_SYSTEM_SECTION);
        return;
    }
    default:
        // A cursor or one note head: nothing to delete.
        return;
    }

    LayoutPages(false);
    RepaintAllViews(*this);
}

void Score::KeepVoices(const std::vector<std::string>& voicesPerTemplate)
{
    // The history names systems, staves and voices by index; after this
    // unrecorded change its paths would name other objects.
    ClearUndo();
    for (int n = GetSystemCount() - 1; n >= 0; --n) {
        CSystem* system = m_systems[size_t(n)];
        bool changed = false;
        for (int s = system->GetStaffCount() - 1; s >= 0; --s) {
            CStaff* staff = system->GetStaff(s);
            const size_t t = size_t(staff->GetTemplateIndex());
            const std::string& kept = t < voicesPerTemplate.size() ? voicesPerTemplate[t] : std::string();
            for (int v = staff->GetVoiceCount() - 1; v >= 0; --v) {
                if (kept.find(char('1' + v)) == std::string::npos) {
                    delete staff->RemoveVoiceAt(v);
                    changed = true;
                }
            }
            if (staff->GetVoiceCount() == 0)
                delete system->RemoveStaffAt(s);
            else if (staff->GetCurrentVoice() >= staff->GetVoiceCount())
                staff->SetCurrentVoice(0);
        }
        if (system->GetStaffCount() == 0)
            delete RemoveSystemAt(n);
        else if (changed)
            system->Format();
    }
    LayoutPages(true);
    if (m_bShowBarNumbers)
        RenumberBars();
    RepaintAllViews(*this);
}
