// Voice playback: one voice, followed into the later systems, on a relative
// schedule (each element is timed from the end of the previous wait).
#include "sound/playback/PlaybackThreads.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/signs/Barline.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/playback/PlaybackRun.h"
#include "sound/playback/ScoreLockGuard.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A missing system or a tempo of zero or less counts as 120.
int TempoOf(const CSystem* system)
{
    return system && system->GetTempo() > 0 ? system->GetTempo() : 120;
}

// Sets kind for every barline, even when the result is false, and leaves it alone for other
// elements.
bool IsRepeatBarline(const CVoiceItem& element, int& kind)
{
    if (element.GetType() != CVoiceItem::typeBarline)
        return false;
    kind = static_cast<const CBarline&>(element).GetKind();
    return kind == CBarline::endRepeat || kind == CBarline::startRepeat || kind == CBarline::endStartRepeat;
}

// The corresponding stave of the next system with the same voice, or its
// last voice; false after the last system.
bool MoveToNextSystem(const CScoreSystems& score, ScoreAddress& address)
{
    // The address changes only on success; after the last system it stays as it was.
    const CSystem* current = score.GetSystem(address.system);
    const CSystem* next = score.GetSystem(address.system + 1);
    if (!next)
        return false;
    const int staffIndex = current ? current->MatchStaff(address.staff, *next)
                                   : std::clamp(address.staff, 0, std::max(next->GetStaffCount() - 1, 0));
    const CStaff* staff = next->GetStaff(staffIndex);
    address.system += 1;
    address.staff = staffIndex;
    // The inner max keeps the clamp's range valid for a staff without voices. Voice 3 in a staff
    // of two voices becomes voice 1.
    address.voice = staff ? std::clamp(address.voice, 0, std::max(staff->GetVoiceCount() - 1, 0)) : 0;
    address.element = 0;
    return true;
}

}  // namespace

// Each round reads one element under the score lock, starts its notes, releases the lock, waits
// out the length and turns the notes off. Elements that take no time, such as barlines, go
// straight to the next round. Stops leave the loop for Leave; the end of the score or a vanished
// voice goes through EndOfScore.
void VoicePlaybackThreadProc(PlaybackRequest request)
{
    CPlaybackRun run(request);
    if (!run.WaitForEarlierRuns()) {
        run.Leave();
        return;
    }
    CPlaybackScore& score = run.Score();
    CMidiOutPort& port = run.Port();
    CSoundClock& clock = run.Clock();
    const PlaybackSettings& settings = run.Request().settings;
    const bool followRepeats = settings.repeat;

    // The start voice's stave gives the sound for the whole run.
    int velocity = 80;
    bool percussion = false;
    int program = 0;
    // A copy, because the template is used for later chords while edits may change the original
    // between steps.
    std::optional<CStaveTemplate> stave;
    ScoreAddress address = run.Request().start;
    int tempo = 120;
    {
        CScoreLockGuard lock(score, run.Stop());
        if (!lock) {
            run.Leave();
            return;
        }
        const CStaff* staff = score.GetStaff(address.system, address.staff);
        const CStaveTemplate* found =
            staff ? FindStaveTemplate(score.GetTemplateSystem(), staff->GetTemplateIndex()) : nullptr;
        if (found) {
            stave.emplace(*found);
            velocity = found->m_nVolume;
            percussion = found->m_bPercussion;
            program = found->m_nProgram;
        }
        const CVoice* voice = score.GetVoice(address);
        // A start behind the last element keeps 120 for now; the first round moves to the next
        // system and reads its tempo.
        if (voice && address.element < voice->GetCount())
            tempo = TempoOf(score.GetSystem(address.system));
    }
    // Without a template the run goes on with a default one, velocity 80 and program 0.
    if (!stave)
        stave.emplace();
    if (port.GetDeviceCount() == 0) {
        run.EndOfScore();
        return;
    }
    // A fixed channel of the stave is not used here.
    const int channel = percussion ? settings.percussionChannel : settings.melodicChannel;
    port.ProgramChange(channel, program);
    port.SetVolume(channel, settings.mainVolume);

    // Where a repeat jumps back to: the start address at first, later the last repeat barline
    // passed for good.
    ScoreAddress saved = address;
    bool secondPass = false;  // P
    bool silent = false;      // V
    // The moment the previous wait ended; the next element's length counts from here.
    uint32_t base = clock.GetTickCount();
    std::vector<int> keys;
    // Keys to turn off after the wait. Stays empty for rests and for chords tied to the next one.
    std::vector<int> pendingOff;

    // Called from the wait without the score lock. A refused lock means a stop, which the wait
    // reports itself.
    auto voiceStillThere = [&] {
        CScoreLockGuard lock(score, run.Stop());
        return !lock || score.GetVoice(address) != nullptr;
    };

    while (run.IsCurrent()) {
        uint32_t length = 0;
        bool sounds = false;
        pendingOff.clear();
        {
            CScoreLockGuard lock(score, run.Stop());
            if (!lock)
                break;
            const CVoice* voice = score.GetVoice(address);
            if (!voice) {
                // The voice went away under an edit.
                run.EndOfScore();
                return;
            }
            if (address.element >= voice->GetCount()) {
                // On into the next system, past empty voices.
                do {
                    if (!MoveToNextSystem(score, address)) {
                        run.EndOfScore();
                        return;
                    }
                    voice = score.GetVoice(address);
                } while (!voice || voice->IsEmpty());
                tempo = TempoOf(score.GetSystem(address.system));
                run.Post(address.system, std::nullopt);
            }
            if (!run.IsCurrent())
                break;
            const CVoiceItem* element = voice->GetAt(address.element);
            int kind = 0;
            if (followRepeats && element && IsRepeatBarline(*element, kind)) {
                // A numbered box stays silent until the next repeat barline, whatever its kind.
                silent = false;
                // Started at element 0 with an end repeat at 8, the first arrival jumps back to 0.
                // The second stores 8 as the new return point, and the voice goes on with 9.
                if (kind == CBarline::startRepeat || secondPass) {
                    saved = address;
                    secondPass = false;
                } else {
                    address = saved;
                    secondPass = true;
                    // Back at a repeat barline the walk goes on behind it;
                    // back at the start it plays the start element again.
                    const CVoice* back = score.GetVoice(address);
                    const CVoiceItem* at = back ? back->GetAt(address.element) : nullptr;
                    int backKind = 0;
                    // The continue skips the step to the next element, so the start element itself
                    // sounds again. A return to a barline at 3 falls through and goes on with 4.
                    if (!(at && IsRepeatBarline(*at, backKind)))
                        continue;
                }
            } else if (element && element->HasDuration()) {
                length = uint32_t(std::max(element->GetDuration().GetMilliseconds(tempo), 0));
                run.Post(address.system, address);
                // Only a second pass mutes a numbered box. The position is posted all the same,
                // but without sounds there is no wait, so the box passes at once.
                if (secondPass && score.HasNumberedRepeatBox(*element))
                    silent = true;
                if (!silent) {
                    // Set for rests too: they make no note but take their time.
                    sounds = true;
                    if (element->IsChord()) {
                        const CChord& chord = static_cast<const CChord&>(*element);
                        CollectChordKeys(chord, *stave, keys);
                        // Taken inside the score lock, the same order as in system playback; the
                        // opposite order could deadlock.
                        std::lock_guard<std::recursive_mutex> portLock(port.GetLock());
                        if (!run.IsCurrent())
                            break;
                        // Of two tied chords the first starts the notes and leaves them on, the
                        // second starts none and turns them off at its end.
                        if (!chord.IsTied(0))
                            for (int key : keys)
                                run.NoteOn(channel, key, velocity);
                        if (!chord.IsTied(1))
                            pendingOff = keys;
                    }
                }
            }
            address.element += 1;
        }
        if (!sounds)
            continue;
        // The time spent since the last wait is taken off: 500 ms with 3 ms used leaves 497.
        const int32_t remaining = int32_t(length) - TickDiff(clock.GetTickCount(), base);
        const CPlaybackRun::WaitResult result =
            run.Wait(remaining > 0 ? uint32_t(remaining) : 1, voiceStillThere);
        // Taken after waking, so a wake-up 5 ms late moves the rest of the voice by 5 ms.
        base = clock.GetTickCount();
        if (result == CPlaybackRun::gone) {
            run.EndOfScore();
            return;
        }
        if (result == CPlaybackRun::stopped)
            break;
        std::lock_guard<std::recursive_mutex> portLock(port.GetLock());
        // The notes are still recorded as started, so Leave can turn them off if another playback
        // took over.
        if (!run.IsCurrent())
            break;
        for (int key : pendingOff)
            run.NoteOff(channel, key);
    }
    run.Leave();
}
