// Note entry from outside the keyboard: the mouse piano and the MIDI
// keyboard's step entry, and the audible entry that sounds an entered note
// while its key or button is held.
#include "views/score/ScoreView.h"

#include "document/actions/ElementActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Chord.h"
#include "model/elements/NoteHead.h"
#include "model/templates/StaveTemplate.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "sound/core/MidiOutPort.h"

#include <memory>

namespace {

constexpr int MaxSoundingEntries = 15;

// The notes audible entry has started and not yet stopped.
struct EntrySounds {
    int count = 0;
    int notes[MaxSoundingEntries] = {};
    int channels[MaxSoundingEntries] = {};
};
EntrySounds g_sounds;
CMidiOutPort* g_entryPort = nullptr;

bool IsMidiNote(int semitone) { return semitone >= 0 && semitone <= 127; }

const CStaveTemplate* TemplateOf(const CVoice* voice)
{
    const CStaff* staff = voice ? voice->GetOwner() : nullptr;
    return staff ? &staff->GetTemplate() : nullptr;
}

}  // namespace

CMidiOutPort* ScoreView::SetEntryMidiPort(CMidiOutPort* port)
{
    CMidiOutPort* previous = g_entryPort;
    g_entryPort = port;
    return previous;
}

CMidiOutPort* ScoreView::GetEntryMidiPort() { return g_entryPort; }

void SoundEnteredNote(Score&, const CVoice* voice, int semitone)
{
    const CMainApp& app = GetMainApp();
    // Pitches outside the MIDI range would index past the maps and the
    // port's table of sounding notes.
    if (!IsMidiNote(semitone) || g_sounds.count >= MaxSoundingEntries || app.m_bEntryHear == 0 || !g_entryPort)
        return;
    int channel = 0;
    int program = app.m_nEntrySound;
    int velocity = app.m_nEntryVolume;
    if (app.m_bEntryHear == 1) {
        const CStaveTemplate* stave = TemplateOf(voice);
        if (!stave)
            return;
        program = stave->m_nProgram;
        velocity = stave->m_nVolume;
        channel = stave->m_bPercussion ? app.m_nPercussionChannel : app.m_nMelodicChannel;
        if (stave->IsPlaybackMapUsed())
            semitone = stave->GetPlaybackMap()[size_t(semitone)];
        if (!IsMidiNote(semitone))
            return;
    }
    g_sounds.notes[g_sounds.count] = semitone;
    g_sounds.channels[g_sounds.count] = channel;
    ++g_sounds.count;
    g_entryPort->ProgramChange(channel, program);
    g_entryPort->NoteOn(channel, semitone, velocity);
}

void StopEntryNotes()
{
    if (g_entryPort)
        for (int i = 0; i < g_sounds.count; ++i)
            g_entryPort->NoteOff(g_sounds.channels[i], g_sounds.notes[i]);
    g_sounds.count = 0;
}

bool ScoreView::SpellForEntry(int semitone, int preference, int& step, int& alteration)
{
    Score* score = GetScore();
    const ScoreAddress& end = m_selection.GetEnd();
    CVoice* voice = score ? score->GetVoice(end) : nullptr;
    if (!voice || !IsMidiNote(semitone))
        return false;
    if (const CStaveTemplate* stave = TemplateOf(voice))
        semitone = stave->GetPlayInMap()[size_t(semitone)];
    if (!IsMidiNote(semitone))
        return false;
    CVoiceCursor cursor;
    cursor.Attach(voice);
    cursor.SeekIndex(end.element);
    const CKey key = cursor.GetKey();
    if (preference == 0) {
        // As played: a black key takes the key's side.
        const int side = key.GetAccidentals() > 0 ? 1 : key.GetAccidentals() < 0 ? -1 : 0;
        CChord::SpellPlayedKey(semitone, cursor.GetClef(), key, side, step, alteration);
    } else {
        CChord::SpellSemitone(semitone, cursor.GetClef(), key, step, preference);
        alteration = preference;
    }
    // The head record holds steps -64 ... 63 only.
    return step >= CNoteHead::MinStep && step <= CNoteHead::MaxStep;
}

// A head added to or taken from the chord at the cursor, recorded as the
// keyboard's chord mode records it.
static bool ToggleHeadRecorded(Score& score, CSelection& selection, int step, int alteration)
{
    const ScoreAddress& end = selection.GetEnd();
    CVoice* voice = score.GetVoice(end);
    auto* chord = voice ? dynamic_cast<CChord*>(voice->GetAt(end.element)) : nullptr;
    if (!chord)
        return false;
    auto action = std::make_unique<CReplaceElementAction>(score, voice, chord, end.element, selection);
    const int head = chord->ToggleHead(step);
    if (head >= 0)
        chord->GetHead(head).SetAlteration(alteration);
    action->m_after = CSelectionRecord::From(selection);
    score.AddAction(std::move(action));
    ScoreView::LayOutEntry(score, end.system, selection);
    score.CloseUndoStep(head >= 0 ? IDS_INSERT_NOTE_HEAD : IDS_DELETE_NOTE_HEAD);
    score.SetActiveSystem(end.system, end.staff);
    return true;
}

void ScoreView::EnterPianoNote(int semitone, int valueChange)
{
    const StepSelections stepSelections(*this);
    Score* score = GetScore();
    if (!score || !IsMidiNote(semitone))
        return;
    CMainApp& app = GetMainApp();
    const bool empty = score->GetSystemCount() == 0;
    if (empty)
        CreateFirstSystem();
    int step = 0, alteration = 0;
    if (!SpellForEntry(semitone, 0, step, alteration)) {
        if (empty && score->GetSystemCount() > 0)
            score->CloseUndoStep(IDS_INSERT_NOTE);
        return;
    }
    ScoreAddress& end = m_selection.GetEnd();
    CVoice* voice = score->GetVoice(end);
    SoundEnteredNote(*score, voice, semitone);

    if (app.m_bChordMode && end.element < voice->GetCount()) {
        ToggleHeadRecorded(*score, m_selection, step, alteration);
        return;
    }
    int value = app.GetEntryNoteValue();
    if (valueChange > 0 && value > 0)
        --value;
    else if (valueChange < 0 && value < 7)
        ++value;
    InsertEnteredChord(value, step, alteration, app.m_bChordMode);
    app.InvalidateEntryPanes();
    UpdateCaret(false);
    if (CSystem* system = score->GetSystem(end.system))
        system->Format();
    score->ClampCursor(m_selection.GetAnchor());
    score->ClampCursor(m_selection.GetEnd());
    m_selection.CollapseToEnd();
    m_prevSelection = m_selection;
    score->UpdateAllViews(nullptr);
    UpdateCaret(true);
    ScrollCursorIntoView();
}

void ScoreView::EnterMidiNote(int semitone, int kind)
{
    const StepSelections stepSelections(*this);
    Score* score = GetScore();
    if (!score || !IsMidiNote(semitone) || kind < 0 || kind > 2)
        return;
    CMainApp& app = GetMainApp();
    const bool empty = score->GetSystemCount() == 0;
    // Only a new chord can start a score; adding to or stepping over a
    // chord needs one.
    if (empty && kind != 0)
        return;
    if (empty)
        CreateFirstSystem();
    const int preference = app.m_nAccidental > 0 ? 1 : app.m_nAccidental < 0 ? -1 : 0;
    if (preference != 0)
        app.SetEntryAccidental(0);
    int step = 0, alteration = 0;
    if (!SpellForEntry(semitone, preference, step, alteration)) {
        if (empty && score->GetSystemCount() > 0)
            score->CloseUndoStep(IDS_INSERT_NOTE);
        return;
    }
    ScoreAddress& end = m_selection.GetEnd();
    if (kind == 1) {
        ToggleHeadRecorded(*score, m_selection, step, alteration);
    } else if (kind == 0) {
        InsertEnteredChord(app.GetEntryNoteValue(), step, alteration, true);
        app.InvalidateEntryPanes();
    } else {
        score->MoveInVoice(end, 1, 0);
        m_selection.CollapseToEnd();
        m_prevSelection = m_selection;
    }
    UpdateCaret(false);
    if (CSystem* system = score->GetSystem(end.system))
        system->Format();
    UpdateCaret(true);
    ScrollCursorIntoView();
}
