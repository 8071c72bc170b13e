// Running the import on test files: bytes go through a temporary MIDI file
// (the way the program calls the library), the score comes back in memory.
#pragma once

#include "midiconv/import/NoteValues.h"
#include "midiconv/midlane.h"
#include "tests/midiconv/support/MidiFileBuilder.h"
#include "tests/midiconv/support/ScoreFileReader.h"
#include "tests/midiconv/support/SmfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace importtest {

// A file in the temporary folder, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::vector<uint8_t>& bytes = {}, const char* stem = "imptest")
    {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/" + stem + "XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                ADD_FAILURE() << "cannot write " << pattern;
            ::close(fd);
            path_ = pattern;
        }
    }
    ~TempFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline ConvertResult ImportBytes(const std::vector<uint8_t>& midi, const MidiImportOptions& opts,
                                 std::vector<uint8_t>& score, int formatSwitch = 0)
{
    TempFile source(midi, "impsrc");
    unsigned char* block = nullptr;
    size_t size = 0;
    const ConvertResult r = ConvertMIDToQND(source.Path(), nullptr, nullptr, nullptr, 0, nullptr,
                                            &block, &size, &opts, nullptr, nullptr, formatSwitch);
    score.assign(block, block + size);
    MidlaneFree(block);
    return r;
}

// Imports and reads the score back; fails the test when either step fails.
inline scoreread::Score Import(const midibuild::FileData& file, const MidiImportOptions& opts)
{
    std::vector<uint8_t> bytes;
    const ConvertResult r = ImportBytes(file.Bytes(), opts, bytes);
    EXPECT_EQ(r, MIDLANE_SUCCESS);
    scoreread::Score score;
    std::string error;
    EXPECT_TRUE(scoreread::Read(bytes, score, error)) << error;
    return score;
}

// Reads an imported score back and exports it; the MIDI file that comes
// back. Fails the test when either step fails.
inline smf::File ReadAndExport(const std::vector<uint8_t>& score)
{
    scoreread::Score read;
    std::string error;
    EXPECT_TRUE(scoreread::Read(score, read, error)) << error;
    unsigned char* block = nullptr;
    size_t size = 0;
    const MidiExportOptions eo{1, 100, 0, 0};
    EXPECT_EQ(ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &block, &size, &eo,
                              nullptr, nullptr, 0, 100),
              MIDLANE_SUCCESS);
    const std::vector<uint8_t> midi(block, block + size);
    MidlaneFree(block);
    smf::File back;
    EXPECT_TRUE(smf::Parse(midi, back, error)) << error;
    return back;
}

// Imports, reads the score back and exports it again; the MIDI file that
// comes back. Fails the test when any step fails.
inline smf::File RoundTrip(const std::vector<uint8_t>& file, const MidiImportOptions& opts)
{
    std::vector<uint8_t> score;
    EXPECT_EQ(ImportBytes(file, opts, score), MIDLANE_SUCCESS);
    return ReadAndExport(score);
}

inline smf::File RoundTrip(const midibuild::FileData& file, const MidiImportOptions& opts)
{
    return RoundTrip(file.Bytes(), opts);
}

// Note-ons of every track as (tick, key), in 1/240 of a crotchet, sorted.
inline std::vector<std::pair<uint64_t, int>> NoteOns(const smf::File& f)
{
    std::vector<std::pair<uint64_t, int>> out;
    for (const smf::Track& t : f.tracks)
        for (const smf::Event& e : t.events)
            if (e.IsNoteOn())
                out.push_back({e.tick * 240 / uint64_t(f.division), e.data[0]});
    std::sort(out.begin(), out.end());
    return out;
}

// What a source file's note-ons become on a grid: per stave track, one
// note-on per key and snapped onset, in 1/240 of a crotchet; sorted.
inline std::vector<std::pair<uint64_t, int>> SnappedNoteOns(const smf::File& f, int64_t grid)
{
    std::vector<std::pair<uint64_t, int>> out;
    for (size_t t = 1; t < f.tracks.size(); ++t) {
        std::set<std::pair<uint64_t, int>> track;
        for (const smf::Event& e : f.tracks[t].events)
            if (e.IsNoteOn())
                track.insert({uint64_t(midlane::SnapToGrid(int64_t(e.tick), grid)) * 240 / uint64_t(f.division),
                              e.data[0]});
        out.insert(out.end(), track.begin(), track.end());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// MIDI through the version-2 format and back to MIDI: the note-ons that
// come back (NoteOns). Fails the test when a conversion fails.
inline std::vector<std::pair<uint64_t, int>> ThroughVersion2(const std::vector<uint8_t>& midi,
                                                             MidiImportOptions opts)
{
    opts.checkGrid = 0;
    std::vector<uint8_t> old;
    EXPECT_EQ(ImportBytes(midi, opts, old, 1), MIDLANE_SUCCESS);
    unsigned char* block = nullptr;
    size_t size = 0;
    const MidiExportOptions eo{0, 100, 0, 0};
    EXPECT_EQ(ConvertQNDToMID(nullptr, old.data(), old.size(), nullptr, &block, &size, &eo, nullptr,
                              nullptr, 0, 100),
              MIDLANE_SUCCESS);
    const std::vector<uint8_t> bytes(block, block + size);
    MidlaneFree(block);
    smf::File back;
    std::string error;
    EXPECT_TRUE(smf::Parse(bytes, back, error)) << error;
    return NoteOns(back);
}

// The elements of voice 0 of staff k over all systems, without the clef,
// key and time elements each system opens with.
inline std::vector<scoreread::Element> Music(const scoreread::Score& s, size_t k = 0)
{
    std::vector<scoreread::Element> out;
    for (const scoreread::System& sys : s.systems)
        for (const scoreread::Element& e : sys.staves.at(k).voices.at(0).elements)
            if (e.type <= 1)
                out.push_back(e);
    return out;
}

// A conductor track and one piano track in 4/4.
inline midibuild::FileData OneStave(int division = 96)
{
    midibuild::FileData f;
    f.division = division;
    f.tracks.resize(2);
    return f;
}

}  // namespace importtest
