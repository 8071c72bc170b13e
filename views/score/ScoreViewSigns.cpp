// Clefs, keys and time signatures at the cursor: the sheet "Clef, key and
// time signature" (four menu entries open it), and F7/F8 for a treble or
// bass clef without a dialog, Shift for every voice of the system.
#include "views/score/ScoreView.h"
#include "resources/CommandIds.h"

#include "dialogs/signs/SignatureSheet.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/VoiceItem.h"
#include "model/codes/ClefCode.h"

#include <QGuiApplication>

namespace {

// The sheet's starting meter: 4/4, which the time page overrides but whose
// other bits it keeps.
constexpr uint32_t StartMeter = 0x20004;

}  // namespace

bool ScoreView::OnSignCommand(unsigned id)
{
    Score* score = GetScore();
    if (!score)
        return false;
    switch (id) {
    case ID_SIGNS_BUTTON:
    case ID_INSERT_SIGNS:
    case ID_INSERT_KEY:
    case ID_INSERT_TIME: {
        if (score->GetSystemCount() == 0)
            return true;
        uint8_t clef = CClefCode::TrebleCode;
        uint8_t key = 7;
        uint32_t meter = StartMeter;
        bool allVoices = !(m_selection.GetAnchor() == m_selection.GetEnd());
        if (RunSignatureSheet(clef, key, meter, allVoices))
            ApplySignatures(clef, key, meter, allVoices);
        return true;
    }
    case ID_TREBLE_CLEF:
    case ID_BASS_CLEF: {
        if (score->GetSystemCount() == 0 || Facts().duration)
            return true;
        const bool shift = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
        const CClefCode clef = id == ID_TREBLE_CLEF ? CClefCode(CClefCode::TrebleCode) : CClefCode(CClefCode::fClef, 1, 1);
        ApplySignatures(clef.GetCode(), Score::NoKeyChange, Score::NoMeterChange, shift);
        return true;
    }
    default: return false;
    }
}

bool ScoreView::GetSignCommandState(unsigned id, bool& enabled) const
{
    const Score* score = GetScore();
    const bool systems = score && score->GetSystemCount() > 0;
    switch (id) {
    case ID_SIGNS_BUTTON: enabled = systems; return true;
    case ID_INSERT_SIGNS:
    case ID_INSERT_KEY:
    case ID_INSERT_TIME:
    case ID_TREBLE_CLEF:
    case ID_BASS_CLEF: enabled = systems && !Facts().duration; return true;
    default: return false;
    }
}

void ScoreView::ApplySignatures(uint8_t clef, uint8_t key, uint32_t meter, bool allVoices)
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    ScoreAddress end = m_selection.GetEnd();
    if (allVoices) {
        const ScoreAddress anchor = m_selection.GetAnchor();
        const ScoreAddress start = end;
        const CSystem* system = score->GetSystem(anchor.system);
        const CVoice* own = score->GetVoice(anchor.system, anchor.staff, anchor.voice);
        if (system && own) {
            // The anchor's kind of element picks the place among those of
            // its time, so that a cursor after a barline puts the signs
            // after the barlines of the other voices too.
            const CDuration time = own->GetTimeAt(anchor.element);
            const CVoiceItem* item = own->GetAt(anchor.element);
            const int rank = item ? item->GetSortRank() : -1;
            for (int s = 0; s < system->GetStaffCount(); ++s) {
                const CStaff* staff = system->GetStaff(s);
                for (int v = 0; staff && v < staff->GetVoiceCount(); ++v) {
                    const CVoice* voice = staff->GetVoice(v);
                    const int index = voice->FindIndexAtTime(time, rank);
                    if (index < 0 || index >= voice->GetCount() ||
                        !IsEqualDuration(voice->GetTimeAt(index), time))
                        continue;
                    ScoreAddress at{anchor.system, s, v, index};
                    score->SetSignaturesAt(at, clef, key, meter);
                    // A plain cursor follows what happened in its own voice.
                    if (at.system == end.system && s == end.staff && v == end.voice && anchor == start)
                        end.element = at.element;
                }
            }
        }
    }
    else {
        score->SetSignaturesAt(end, clef, key, meter);
    }
    score->CloseUndoStepText("Clef/key/time signature");
    score->ClampCursor(end);
    score->MoveInVoice(end, 1, 0);
    m_prevSelection = m_selection;
    m_selection.SetEnd(end);
    m_selection.CollapseToEnd();
    m_selection.SetBlock(false);
    Invalidate(true);
    UpdateSelectionDisplay();
    UpdateCaret(true);
}
