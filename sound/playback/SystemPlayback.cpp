// System playback: all voices of a system together, system after system, on
// an absolute schedule.
#include "sound/playback/PlaybackThreads.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/playback/PlaybackCursor.h"
#include "sound/playback/PlaybackRun.h"
#include "sound/playback/ScoreLockGuard.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Plays one request on the calling thread. Play walks a cursor through one system at a time: a
// step sounds the events of the current moment under the score lock and, inside it, the port lock,
// moves the cursor on, gives up both locks and then waits. The score can change during the wait,
// so a step first checks the cursor.
class CSystemPlayer {
public:
    CSystemPlayer(const PlaybackRequest& request, bool repeats) : m_run(request), m_repeats(repeats) {}

    void Play();

private:
    CPlaybackScore& Score() { return m_run.Score(); }
    // Builds the cursor on the address's system at the time of its element.
    void BuildCursor(const ScoreAddress& at);
    void BuildCursorAt(int system, CDuration time);
    void ProgramChannels();
    int SystemTempo(int system) const;
    // One event: the notes of a chord go off at its end and on at its onset.
    void SoundEvent(const CVoiceItem& element, bool end, const ScoreAddress& address);
    bool SystemStillThere();

    CPlaybackRun m_run;
    bool m_repeats;
    // Empty until Play builds it under the score lock; replaced as a whole after an edit, at a new
    // system and for a repeat.
    std::optional<CPlaybackCursor> m_cursor;
    // Scratch list, refilled for each chord that sounds or ends.
    std::vector<int> m_keys;
};

// A missing system or a tempo of zero or less counts as 120.
int CSystemPlayer::SystemTempo(int system) const
{
    const CSystem* s = m_run.Score().GetSystem(system);
    return s && s->GetTempo() > 0 ? s->GetTempo() : 120;
}

// The caller holds the score lock. The time is passed by value because it may come from the old
// cursor, which emplace destroys before SkipTo uses it.
void CSystemPlayer::BuildCursorAt(int system, CDuration time)
{
    ScoreAddress at;
    at.system = system;
    m_cursor.emplace(Score(), at);
    m_cursor->SkipTo(time);
}

void CSystemPlayer::BuildCursor(const ScoreAddress& at)
{
    const CVoice* voice = Score().GetVoice(at);
    // Events before the start element are skipped without sound.
    BuildCursorAt(at.system, voice ? voice->GetTimeAt(at.element) : CDuration());
}

void CSystemPlayer::ProgramChannels()
{
    const PlaybackSettings& settings = m_run.Request().settings;
    const CTemplateSystem& templates = Score().GetTemplateSystem();
    // Stops at the shorter list. With 20 templates and 15 channels, template 15 would come round
    // to the first channel again and replace the program template 0 has set there.
    const int n = std::min(templates.GetCount(), int(settings.channels.size()));
    for (int i = 0; i < n; ++i) {
        const int channel = settings.channels[size_t(i)];
        m_run.Port().ProgramChange(channel, templates.GetTemplate(i)->m_nProgram);
        m_run.Port().SetVolume(channel, settings.mainVolume);
    }
}

void CSystemPlayer::SoundEvent(const CVoiceItem& element, bool end, const ScoreAddress& address)
{
    if (!element.IsChord())
        return;
    const CChord& chord = static_cast<const CChord&>(element);
    // A tie carries the note on: no note off into it, no note on out of it.
    if (end ? chord.IsTied(1) : chord.IsTied(0))
        return;
    const CStaff* staff = Score().GetStaff(address.system, address.staff);
    if (!staff)
        return;
    const int index = staff->GetTemplateIndex();
    const CStaveTemplate* stave = FindStaveTemplate(Score().GetTemplateSystem(), index);
    if (!stave)
        return;
    const int channel = GetSystemPlaybackChannel(m_run.Request().settings, *stave, index);
    // The keys are worked out from the chord both at its onset and at its end; nothing is
    // remembered in between.
    CollectChordKeys(chord, *stave, m_keys);
    for (int key : m_keys) {
        if (end)
            m_run.NoteOff(channel, key);
        else
            m_run.NoteOn(channel, key, stave->m_nVolume);
    }
}

// Runs inside Wait, so the caller must not hold the score lock. A merely changed system still
// counts as there: the next step rebuilds the cursor for it.
bool CSystemPlayer::SystemStillThere()
{
    CScoreLockGuard lock(Score(), m_run.Stop());
    if (!lock)
        return true;  // stopped: the wait sees it
    return m_cursor && m_cursor->Check() != CPlaybackCursor::fitGone;
}

// The outer loop makes one pass from the restart address, the inner loop one time step. Leaving
// the inner loop with jumpBack set starts the next pass; leaving it otherwise means the run was
// stopped. The end of the score returns directly through EndOfScore.
void CSystemPlayer::Play()
{
    if (!m_run.WaitForEarlierRuns()) {
        m_run.Leave();
        return;
    }
    // Both the kind of thread and the user's setting must ask for repeats.
    const bool followRepeats = m_repeats && m_run.Request().settings.repeat;
    // Where a jump back lands: the request's start until a start repeat is passed, then the
    // position behind that barline.
    ScoreAddress restart = m_run.Request().start;
    bool secondPass = false;   // P
    bool alternation = false;  // J
    // Set in a second pass at a numbered repeat box. While it holds, steps neither sound notes nor
    // wait.
    bool silent = false;       // V
    CMidiOutPort& port = m_run.Port();
    CSoundClock& clock = m_run.Clock();

    for (;;) {
        silent = false;
        if (!m_run.IsCurrent())
            break;
        // The jump may have led back to an earlier system, so the view is told before the first
        // note.
        if (secondPass)
            m_run.Post(restart.system, std::nullopt);
        int tempo = 120;
        {
            CScoreLockGuard lock(Score(), m_run.Stop());
            // The lock is refused only when the stop signal came first, so this goes to Leave.
            if (!lock)
                break;
            BuildCursor(restart);
        }
        if (port.GetDeviceCount() == 0) {
            m_run.EndOfScore();
            return;
        }
        {
            CScoreLockGuard lock(Score(), m_run.Stop());
            if (!lock)
                break;
            ProgramChannels();
            tempo = SystemTempo(m_cursor->GetSystemIndex());
        }
        // Each pass starts its own schedule at the present moment.
        uint32_t due = clock.GetTickCount();
        bool jumpBack = false;
        bool firstStepOfRestart = m_repeats && secondPass;

        while (m_run.IsCurrent()) {
            uint32_t wait = 0;
            {
                CScoreLockGuard lock(Score(), m_run.Stop());
                if (!lock)
                    break;
                // The score may have changed since the last step.
                switch (m_cursor->Check()) {
                case CPlaybackCursor::fitGone:
                    m_run.EndOfScore();
                    return;
                // The notes go off first because the rebuilt cursor skips the events before its
                // time without sound, and with them the ends that would have turned these notes
                // off.
                case CPlaybackCursor::fitChanged:
                    m_run.ReleaseOwnNotes();
                    BuildCursorAt(m_cursor->GetSystemIndex(), m_cursor->GetTime());
                    break;
                case CPlaybackCursor::fitUnchanged:
                    break;
                }
                if (!m_cursor->HasEvents()) {
                    const int next = m_cursor->GetSystemIndex() + 1;
                    if (next >= Score().GetSystemCount()) {
                        m_run.EndOfScore();
                        return;
                    }
                    // The due time stays: the new system begins where the
                    // old one ended.
                    BuildCursorAt(next, CDuration());
                    tempo = SystemTempo(next);
                    // A system without events ends the run; it is not passed over.
                    if (!m_cursor->HasEvents()) {
                        m_run.EndOfScore();
                        return;
                    }
                    m_run.Post(next, std::nullopt);
                }
                if (!m_run.IsCurrent())
                    break;
                if (m_repeats)
                    m_cursor->ClearBarlineFlags();
                {
                    std::lock_guard<std::recursive_mutex> portLock(port.GetLock());
                    // Asked again under the port lock, since a stop may have come while waiting
                    // for it. The break leaves the step loop.
                    if (!m_run.IsCurrent())
                        break;
                    do {
                        const CVoiceItem* element = m_cursor->GetElement();
                        // In a do loop continue still evaluates NextEvent, so the walk moves past
                        // a missing element.
                        if (!element)
                            continue;
                        const bool end = m_cursor->IsEndEvent();
                        const ScoreAddress address = m_cursor->GetAddress();
                        // With a first and a second ending, the second pass falls silent at box 1.
                        // The plain end repeat behind it clears both silent and secondPass, so box
                        // 2 sounds.
                        if (followRepeats && secondPass && Score().HasNumberedRepeatBox(*element)) {
                            silent = true;
                            port.AllNotesOff();
                        }
                        // Posted before the skip is decided, so the view also follows elements
                        // that stay silent.
                        if (!end)
                            m_run.Post(address.system, address);
                        bool skip = false;
                        if (followRepeats) {
                            const bool endPassed = m_cursor->IsRepeatEndPassed();
                            // A silent stretch sounds again from a repeat end
                            // on; behind a repeat end in the first pass the
                            // thread is about to jump back.
                            skip = (silent && !endPassed) || (!end && endPassed && !secondPass);
                        }
                        // In the first pass only onsets behind a repeat end are held back; the
                        // ends of chords from before the barline still turn their notes off.
                        if (!skip)
                            SoundEvent(*element, end, address);
                    } while (m_cursor->NextEvent());
                }
                // A run that begins behind a repeat barline walks over that
                // barline again from the end of the element before it; it
                // was counted when the jump was decided.
                if (firstStepOfRestart)
                    m_cursor->ClearBarlineFlags();
                firstStepOfRestart = false;
                // Both positions are converted from the start of the system and then subtracted.
                // If triplet positions come out at 0, 167, 333 and 500 ms, the steps are 167, 166
                // and 167 and still add up to 500.
                const int32_t before = m_cursor->GetTime().GetMilliseconds(tempo);
                const bool more = m_cursor->NextTime();
                const bool startPassed = m_cursor->IsRepeatStartPassed();
                const bool endPassed = m_cursor->IsRepeatEndPassed();
                if (!more) {
                    // A repeat end that closes the system must be caught here, before the next
                    // step moves on to the following system.
                    if (followRepeats && endPassed && !secondPass)
                        jumpBack = true;
                } else {
                    if (followRepeats) {
                        if (endPassed)
                            silent = false;
                        if (startPassed && endPassed) {
                            // A barline that ends one repeat and starts another first acts as an
                            // end: the stretch before it is played again before restart moves on.
                            if (!secondPass) {
                                jumpBack = true;
                            } else {
                                restart = m_cursor->GetAddress();
                                if (alternation) {
                                    alternation = false;
                                } else {
                                    alternation = true;
                                    secondPass = false;
                                }
                            }
                        } else if (startPassed) {
                            restart = m_cursor->GetAddress();
                            alternation = false;
                        } else if (endPassed) {
                            // The first arrival jumps back, the second plays on. Clearing
                            // secondPass lets the next repeat have its own two passes.
                            if (!secondPass)
                                jumpBack = true;
                            else
                                secondPass = false;
                        }
                    }
                    // A silent stretch adds nothing to the due time: a muted ending of 2000 ms
                    // passes at once and the music behind it follows without a gap.
                    if (!jumpBack && !silent) {
                        // Absolute schedule: rounding and late wake-ups do not
                        // add up.
                        due += uint32_t(m_cursor->GetTime().GetMilliseconds(tempo) - before);
                        const int32_t ahead = TickDiff(due, clock.GetTickCount());
                        // When late, the wait is 1 ms so that a stop is still noticed. Due at 1000
                        // but awake at 1020, the step runs at once, and a next due time of 1500
                        // leaves about 480 ms.
                        wait = ahead > 0 ? uint32_t(ahead) : 1;
                    }
                }
            }
            if (jumpBack) {
                // Nothing ends what sounds now: the new run starts afresh.
                m_run.ReleaseOwnNotes();
                break;
            }
            if (wait > 0) {
                // The score lock is free by now, as it must be: edits need it, and
                // SystemStillThere takes it itself.
                const CPlaybackRun::WaitResult result = m_run.Wait(wait, [this] { return SystemStillThere(); });
                if (result == CPlaybackRun::gone) {
                    m_run.EndOfScore();
                    return;
                }
                if (result == CPlaybackRun::stopped)
                    break;
            }
        }
        // Without a jump only a stop leads here.
        if (!jumpBack)
            break;
        // Set after the first jump; the outer loop then builds a new cursor at restart.
        secondPass = true;
    }
    // Only reached when the run is no longer current.
    m_run.Leave();
}

}  // namespace

// The player lives on this thread's stack, so returning destroys its run and unregisters it from
// the play state.
void SystemPlaybackThreadProc(PlaybackRequest request)
{
    CSystemPlayer player(request, false);
    player.Play();
}

// Repeats are followed only if the request's repeat setting is on as well.
void SystemPlaybackRepeatsThreadProc(PlaybackRequest request)
{
    CSystemPlayer player(request, true);
    player.Play();
}
