/*
 * Clicks on a thread of its own until stopped. Start ends an earlier thread before launching a new
 * one, and Stop raises the signal and joins. The loop reads beat, bar length and beat length from
 * shared atomics, so changes take effect while it runs.
 */
#include "sound/recording/Metronome.h"

#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"

#include <algorithm>

int MetronomeTempo(int index)
{
    static constexpr int tempi[MetronomeTempoCount] = {40,  42,  44,  46,  48,  50,  52,  54,  56,  58,
                                                       60,  63,  66,  69,  72,  76,  80,  84,  88,  92,
                                                       96,  100, 104, 108, 112, 116, 120, 126, 132, 138,
                                                       144, 152, 160, 168, 176, 184, 192, 200, 208};
    return tempi[std::clamp(index, 0, MetronomeTempoCount - 1)];
}

void CMetronome::Start(CMidiOutPort* port, CSoundClock* clock, const MetronomeSounds& sounds, ClickReport report)
{
    // Assigning to a thread that is still joinable would terminate the program.
    Stop();
    m_stop.Clear();
    if (!port)
        return;
    CSoundClock* c = clock ? clock : &SteadySoundClock();
    // The thread uses this object and the port, so both must outlive it until Stop has joined.
    m_thread = std::thread([this, port, c, sounds, report = std::move(report)] { Run(*port, *c, sounds, report); });
}

void CMetronome::Stop()
{
    m_stop.Raise();
    if (m_thread.joinable())
        m_thread.join();
}

void CMetronome::Run(CMidiOutPort& port, CSoundClock& clock, MetronomeSounds sounds, ClickReport report)
{
    port.SetVolume(sounds.channel, sounds.mainVolume);
    uint32_t due = clock.GetTickCount() + uint32_t(std::max(1, m_shared.beatLength.load()));
    for (int click = 0; !m_stop.IsRaised(); ++click) {
        const int perBar = std::max(1, m_shared.beatsPerBar.load());
        const int beat = m_shared.beat.load();
        // With four beats, beat 3 gets firstBeatKey, and so does -1.
        const int key = ((beat % perBar) + perBar) % perBar == perBar - 1 ? sounds.firstBeatKey : sounds.otherBeatKey;
        port.NoteOn(sounds.channel, key, 127);
        if (report)
            report(click, clock.GetTickCount());
        const int32_t wait = TickDiff(due, clock.GetTickCount());
        if (wait > 0)
            clock.WaitFor(m_stop, uint32_t(wait));
        // The click ends just before the next one, and on leaving too.
        port.NoteOff(sounds.channel, key);
        // Counted from the previous due time, so late wake-ups do not add up.
        due += uint32_t(std::max(1, m_shared.beatLength.load()));
    }
}
