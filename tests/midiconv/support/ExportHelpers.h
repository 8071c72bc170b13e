// Running the export on a test score in memory and reading the result back
// with the independent reader.
#pragma once

#include "midiconv/midlane.h"
#include "tests/midiconv/support/ScoreFileWriter.h"
#include "tests/midiconv/support/SmfReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exporttest {

inline MidiExportOptions Options(int lyrics = 1, int holdNotes = 100, int invisible = 0,
                                 int repeats = 0)
{
    return MidiExportOptions{lyrics, holdNotes, invisible, repeats};
}

// Converts score bytes in memory; answers the result code and the file.
inline ConvertResult ConvertBytes(const std::vector<uint8_t>& score, const MidiExportOptions& opts,
                                  std::vector<uint8_t>& midi)
{
    unsigned char* block = nullptr;
    size_t size = 0;
    const ConvertResult r = ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &block,
                                            &size, &opts, nullptr, nullptr, 1000, 2000);
    midi.assign(block, block + size);
    MidlaneFree(block);
    return r;
}

// Converts and parses; fails the test when either step fails.
inline smf::File Export(const scorefile::Score& score, const MidiExportOptions& opts = Options())
{
    std::vector<uint8_t> midi;
    const ConvertResult r = ConvertBytes(scorefile::Write(score), opts, midi);
    EXPECT_EQ(r, MIDLANE_SUCCESS);
    smf::File file;
    std::string error;
    EXPECT_TRUE(smf::Parse(midi, file, error)) << error;
    return file;
}

struct Sounding {
    uint64_t on;
    uint64_t off;
    int key;
    int channel;
    bool operator==(const Sounding&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sounding& n)
{
    return os << "{on " << n.on << ", off " << n.off << ", key " << n.key << ", ch " << n.channel
              << "}";
}

// Pairs every note-on with the next note-off of its key and channel.
inline std::vector<Sounding> Notes(const smf::Track& track)
{
    std::vector<Sounding> notes;
    for (size_t i = 0; i < track.events.size(); ++i) {
        const smf::Event& e = track.events[i];
        if (!e.IsNoteOn())
            continue;
        Sounding n{e.tick, e.tick, e.data[0], e.Channel()};
        for (size_t j = i + 1; j < track.events.size(); ++j) {
            const smf::Event& f = track.events[j];
            if (f.IsNoteOff() && f.data[0] == e.data[0] && f.Channel() == e.Channel()) {
                n.off = f.tick;
                break;
            }
        }
        notes.push_back(n);
    }
    return notes;
}

inline std::vector<uint64_t> NoteOnTicks(const smf::Track& track)
{
    std::vector<uint64_t> ticks;
    for (const Sounding& n : Notes(track))
        ticks.push_back(n.on);
    return ticks;
}

inline std::vector<const smf::Event*> Metas(const smf::Track& track, uint8_t type)
{
    std::vector<const smf::Event*> out;
    for (const smf::Event& e : track.events)
        if (e.status == 0xFF && e.metaType == type)
            out.push_back(&e);
    return out;
}

// One staff per template in one system; voice 0 of staff i gets elements[i].
inline scorefile::Score ScoreWith(std::vector<std::vector<scorefile::Element>> staves,
                                  uint32_t tempo = 120)
{
    scorefile::Score s = scorefile::SimpleScore(staves.size(), tempo);
    for (size_t i = 0; i < staves.size(); ++i) {
        auto& elements = s.systems[0].staves[i].voices[0].elements;
        elements.insert(elements.end(), staves[i].begin(), staves[i].end());
    }
    return s;
}

}  // namespace exporttest
