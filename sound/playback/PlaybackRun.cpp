#include "sound/playback/PlaybackRun.h"

#include "model/elements/Chord.h"
#include "model/selection/PlaybackScore.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/PlayState.h"
#include "sound/core/SoundClock.h"
#include "sound/playback/PlaybackPosition.h"

#include <algorithm>
#include <mutex>

namespace {

// How long a new thread waits for an old one to turn its notes off; the old
// one's waits end at the stop, so this is only ever a bound.
constexpr uint32_t EarlierRunWaitMs = 1000;
// How often a long wait looks whether its music still exists.
constexpr uint32_t WaitSliceMs = 100;

}  // namespace

CPlaybackRun::CPlaybackRun(const PlaybackRequest& request)
    : m_request(request), m_clock(request.clock ? request.clock : &SteadySoundClock())
{
    g_PlayState.Register(m_stop, m_request.run);
}

CPlaybackRun::~CPlaybackRun()
{
    g_PlayState.Unregister(m_stop);
}

bool CPlaybackRun::IsCurrent() const
{
    return g_PlayState.IsCurrent(m_request.run);
}

bool CPlaybackRun::WaitForEarlierRuns()
{
    return g_PlayState.WaitForEarlierRuns(m_request.run, EarlierRunWaitMs);
}

void CPlaybackRun::Post(int system, std::optional<ScoreAddress> address)
{
    if (m_request.view && IsCurrent())
        m_request.view->Post(system, address);
}

void CPlaybackRun::NoteOn(int channel, int note, int velocity)
{
    channel &= 0x0F;
    note &= 0x7F;
    Port().NoteOn(channel, note, velocity);
    m_started[note] |= uint16_t(1u << channel);
}

void CPlaybackRun::NoteOff(int channel, int note)
{
    channel &= 0x0F;
    note &= 0x7F;
    Port().NoteOff(channel, note);
    m_started[note] &= uint16_t(~(1u << channel));
}

void CPlaybackRun::EndOfScore()
{
    if (g_PlayState.EndIfCurrent(m_request.run)) {
        Port().AllNotesOff();
        std::fill(std::begin(m_started), std::end(m_started), uint16_t(0));
    } else {
        Leave();
    }
}

void CPlaybackRun::ReleaseOwnNotes()
{
    std::lock_guard<std::recursive_mutex> lock(Port().GetLock());
    for (int note = 0; note < 128; ++note)
        for (int channel = 0; channel < 16; ++channel)
            if ((m_started[note] >> channel) & 1) {
                // Only what still sounds: a reset or all notes off has
                // already silenced the rest.
                if (Port().IsSounding(channel, note))
                    Port().NoteOff(channel, note);
                m_started[note] &= uint16_t(~(1u << channel));
            }
}

void CPlaybackRun::Leave()
{
    // A stop to idle silences the device itself (a reset or all notes off
    // follows the change); a note off from here could even come between the
    // change and the reset. Only a switch to another playback leaves this
    // thread's notes to nobody.
    if (g_PlayState.load() == PlayStateIdle)
        return;
    ReleaseOwnNotes();
}

CPlaybackRun::WaitResult CPlaybackRun::Wait(uint32_t ms, const std::function<bool()>& stillThere)
{
    while (ms > 0) {
        const uint32_t slice = std::min(ms, WaitSliceMs);
        if (Clock().WaitFor(m_stop, slice) || !IsCurrent())
            return stopped;
        ms -= slice;
        if (ms > 0 && stillThere && !stillThere())
            return IsCurrent() ? gone : stopped;
    }
    return IsCurrent() ? waited : stopped;
}

const CStaveTemplate* FindStaveTemplate(const CTemplateSystem& templates, int index)
{
    const int count = templates.GetCount();
    if (count <= 0)
        return nullptr;
    return templates.GetTemplate(std::clamp(index, 0, count - 1));
}

void CollectChordKeys(const CChord& chord, const CStaveTemplate& stave, std::vector<int>& keys)
{
    keys.clear();
    const auto& map = stave.GetPlaybackMap();
    for (int i = 0; i < chord.GetHeadCount(); ++i) {
        if (chord.GetHead(i).IsSilent())
            continue;
        const int pitch = chord.GetSoundingPitch(i, stave.m_nTransposition);
        // Steps reach far beyond the keyboard; such a head has no key and
        // must not index the 128-entry map.
        if (pitch < 0 || pitch > 127)
            continue;
        keys.push_back(stave.IsPlaybackMapUsed() ? int(map[size_t(pitch)]) & 0x7F : pitch);
    }
}
