#include "midiconv/export/TrackWriting.h"

#include "midiconv/export/Durations.h"
#include "midiconv/export/Repeats.h"

#include <algorithm>
#include <cmath>

namespace midlane {

namespace {

constexpr uint8_t kVelocity = 100;

}  // namespace

std::vector<NoteEvent> BuildEventList(StaveTrack& track)
{
    std::vector<NoteEvent> events;
    size_t total = 0;
    for (const VoiceTimeline& v : track.timelines)
        total += v.events.size();
    events.reserve(total);
    for (VoiceTimeline& v : track.timelines) {
        for (NoteEvent& e : v.events)
            events.push_back(std::move(e));
        v.events.clear();
    }
    // Stable: time lines were appended in voice order.
    std::stable_sort(events.begin(), events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return events;
}

void WriteNoteTrack(ExportState& state, size_t t, TrackBuffer& out)
{
    StaveTrack& track = state.tracks[t];
    const uint8_t channel = TrackChannel(t, track.percussion);
    if (track.hasName)
        out.MetaAt(0, 0x03, track.name);
    out.ChannelAt(0, 0xC0 | channel, track.program, 0);
    out.ChannelAt(0, 0xB0 | channel, 7, track.volume);

    std::vector<NoteEvent> events = BuildEventList(track);
    if (events.empty())
        return;
    if (state.options.repeats)
        ExpandRepeats(events, state.repeats, t == 0 ? &state.conductor : nullptr);

    // Note-offs in order of their end; among equal ends the earlier note.
    std::vector<const NoteEvent*> offs;
    offs.reserve(events.size());
    for (const NoteEvent& e : events)
        offs.push_back(&e);
    std::stable_sort(offs.begin(), offs.end(),
                     [](const NoteEvent* a, const NoteEvent* b) { return a->End() < b->End(); });

    const Tick pickup = track.pickup;
    size_t on = 0;
    size_t off = 0;
    while (on < events.size() || off < offs.size()) {
        // At equal times the note-off goes first.
        if (off < offs.size() && (on == events.size() || offs[off]->End() <= events[on].start)) {
            const NoteEvent& e = *offs[off++];
            for (uint8_t key : e.pitches)
                out.ChannelAt(e.End() + pickup, 0x80 | channel, key, kVelocity);
            continue;
        }
        const NoteEvent& e = events[on++];
        const Tick time = e.start + pickup;
        if (state.options.lyrics) {
            for (const std::string& verse : e.verses)
                if (!verse.empty())
                    out.MetaAt(time, 0x05, verse);
        }
        for (uint8_t key : e.pitches)
            out.ChannelAt(time, 0x90 | channel, key, kVelocity);
    }
}

uint32_t TempoMicroseconds(uint32_t tempo)
{
    // A score without a tempo (or with tempo 0) plays at the program's
    // default of 120.
    if (tempo == 0)
        tempo = 120;
    const double us = std::floor(1000000.0 / (static_cast<double>(tempo) / 60.0));
    if (us < 1)
        return 1;
    // The tempo event has three bytes; slower tempi are played at the
    // slowest it can hold.
    if (us > 0xFFFFFF)
        return 0xFFFFFF;
    return static_cast<uint32_t>(us);
}

void WriteConductorTrack(const ExportState& state, TrackBuffer& out)
{
    const uint32_t us = TempoMicroseconds(state.hasTempo ? state.firstTempo : 0);
    const uint8_t tempo[3] = {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)};
    out.MetaAt(0, 0x51, tempo, 3);
    // The note tracks are shifted by their pickup; the conductor follows the
    // first stave template's track so that signatures stay on the bar lines.
    const Tick pickup = state.tracks.empty() ? 0 : state.tracks[0].pickup;
    for (const ConductorEvent& e : state.conductor) {
        const Tick time = e.time > 0 ? e.time + pickup : e.time;
        if (e.kind == kTimeSignature) {
            const uint8_t data[4] = {uint8_t(e.value), uint8_t(e.exponent),
                                     uint8_t(96 >> e.exponent), 8};
            out.MetaAt(time, 0x58, data, 4);
        } else {
            const uint8_t data[2] = {uint8_t(int8_t(e.value)), 0};
            out.MetaAt(time, 0x59, data, 2);
        }
    }
}

}  // namespace midlane
