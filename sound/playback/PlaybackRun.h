#pragma once
// What every playback thread shares: its place in the play state with its
// stop signal, the interruptible waits, the posting of positions and the
// notes it has started, so that it can turn them off when it is stopped by
// a switch to another playback.
#include "model/selection/ScoreAddress.h"
#include "sound/core/StopSignal.h"
#include "sound/playback/PlaybackRequest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CChord;
class CMidiOutPort;
class CPlaybackScore;
class CSoundClock;
class CStaveTemplate;
class CTemplateSystem;

class CPlaybackRun {
public:
    explicit CPlaybackRun(const PlaybackRequest& request);
    // Unregisters from the play state.
    ~CPlaybackRun();
    CPlaybackRun(const CPlaybackRun&) = delete;
    CPlaybackRun& operator=(const CPlaybackRun&) = delete;

    const PlaybackRequest& Request() const { return m_request; }
    CPlaybackScore& Score() const { return *m_request.score; }
    CMidiOutPort& Port() const { return *m_request.port; }
    CSoundClock& Clock() const { return *m_clock; }
    CStopSignal& Stop() { return m_stop; }

    bool IsCurrent() const;
    // Before the first note: until threads of earlier runs have finished.
    bool WaitForEarlierRuns();

    // Posts while the run is current.
    void Post(int system, std::optional<ScoreAddress> address);

    // Notes, recorded as started by this thread. The caller holds the
    // port's lock for the whole step and checks IsCurrent inside it, so that
    // a stop's AllNotesOff cannot fall between the notes of one step.
    void NoteOn(int channel, int note, int velocity);
    void NoteOff(int channel, int note);

    // The end of the score (or of what is left of it): the state becomes
    // idle and every note is turned off, unless the run was stopped
    // meanwhile, which Leave handles.
    void EndOfScore();
    // The run is no longer current: when another playback took over, turns
    // off the notes this thread started that still sound. After a stop to
    // idle the stopper's reset or all notes off silences them.
    void Leave();
    // Turns off this thread's sounding notes (a rebuilt cursor).
    void ReleaseOwnNotes();

    enum WaitResult { waited, stopped, gone };
    // Waits ms on the clock; every 100 ms it asks stillThere (taking the
    // score lock itself) whether what is played still exists.
    WaitResult Wait(uint32_t ms, const std::function<bool()>& stillThere);

private:
    PlaybackRequest m_request;
    CSoundClock* m_clock;
    CStopSignal m_stop;
    uint16_t m_started[128] = {};
};

// The stave template of a template index; the last one for a stale index,
// null when there is none.
const CStaveTemplate* FindStaveTemplate(const CTemplateSystem& templates, int index);

// The MIDI keys a chord sounds for the stave: every head that is not silent,
// with the stave's transposition, through the playback map when it is in
// use. Heads outside the MIDI range are left out.
void CollectChordKeys(const CChord& chord, const CStaveTemplate& stave, std::vector<int>& keys);
