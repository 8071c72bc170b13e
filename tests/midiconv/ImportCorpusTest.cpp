// Every MIDI file of the shared corpus imports, reads back with bars that
// hold their meter, and exports again.
#include "midiconv/import/Format0Split.h"
#include "midiconv/import/NoteValues.h"
#include "midiconv/import/TrackEvents.h"
#include "midiconv/import/VoiceBuilder.h"
#include "midiconv/midlane.h"
#include "tests/midiconv/support/ImportHelpers.h"
#include "tests/midiconv/support/SmfReader.h"
#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    const std::string dir = testsupport::CorpusMidiDir().string();
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".mid")
                files.push_back(dir + "/" + name);
        }
        ::closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct CorpusCase {
    int minDuration;
    int barsPerSys;
    int triplets;
};

TEST(ImportCorpus, EveryFileImportsWithFullBars)
{
    SKIP_WITHOUT_CORPUS(testsupport::CorpusMidiDir());
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "no .mid file in " << testsupport::CorpusMidiDir();
    const CorpusCase cases[] = {{7, 4, 0}, {4, 0, 0}, {3, 2, 1}, {7, 10, 1}};
    for (const std::string& path : files) {
        for (const CorpusCase& c : cases) {
            SCOPED_TRACE(path + " grid " + std::to_string(c.minDuration) + " bars " +
                         std::to_string(c.barsPerSys) + " triplets " + std::to_string(c.triplets));
            MidiImportOptions o = midibuild::Options(c.minDuration, c.barsPerSys);
            o.triplets = c.triplets;
            o.checkGrid = 0;
            unsigned char* block = nullptr;
            size_t size = 0;
            const ConvertResult r = ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0,
                                                    nullptr, &block, &size, &o, nullptr, nullptr, 0);
            std::vector<uint8_t> bytes(block, block + size);
            MidlaneFree(block);
            ASSERT_EQ(r, MIDLANE_SUCCESS);
            scoreread::Score score;
            std::string error;
            ASSERT_TRUE(scoreread::Read(bytes, score, error)) << error;
            EXPECT_GE(score.templates.size(), 1u);
            EXPECT_GT(score.ElementCount(), score.systems.size() * score.templates.size());

            // And back to MIDI.
            unsigned char* midi = nullptr;
            size_t midiSize = 0;
            const MidiExportOptions eo{1, 100, 0, 0};
            EXPECT_EQ(ConvertQNDToMID(nullptr, bytes.data(), bytes.size(), nullptr, &midi,
                                      &midiSize, &eo, nullptr, nullptr, 1000, 2000),
                      MIDLANE_SUCCESS);
            MidlaneFree(midi);
        }
    }
}

// Onsets (in 1/960 of a crotchet) and pitches of the notes of every track
// but the conductor.
std::set<std::pair<int64_t, int>> Onsets(const smf::File& f, bool skipFirst)
{
    std::set<std::pair<int64_t, int>> out;
    for (size_t t = skipFirst ? 1 : 0; t < f.tracks.size(); ++t)
        for (const smf::Event& e : f.tracks[t].events)
            if (e.IsNoteOn())
                out.insert({int64_t(e.tick) * 960 / f.division, e.data[0]});
    return out;
}

TEST(ImportCorpus, FilesOnTheGridExportToTheSameOnsets)
{
    SKIP_WITHOUT_CORPUS(testsupport::CorpusMidiDir());
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "no .mid file in " << testsupport::CorpusMidiDir();
    int onGrid = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = smf::ReadFileBytes(path);
        smf::File source;
        std::string error;
        ASSERT_TRUE(smf::Parse(bytes, source, error)) << error;
        // The semiquaver grid; a file whose notes all start on it comes back
        // with the same onsets.
        const int grid = source.division / 4;
        bool fits = source.division % 4 == 0;
        for (size_t t = 1; t < source.tracks.size() && fits; ++t)
            for (const smf::Event& e : source.tracks[t].events)
                if (e.IsNoteOn() && e.tick % uint64_t(grid) != 0)
                    fits = false;
        if (!fits)
            continue;
        ++onGrid;
        const MidiImportOptions o = midibuild::Options(4, 4);
        std::vector<uint8_t> score;
        ASSERT_EQ(importtest::ImportBytes(bytes, o, score), MIDLANE_SUCCESS);
        unsigned char* midi = nullptr;
        size_t size = 0;
        const MidiExportOptions eo{1, 100, 0, 0};
        ASSERT_EQ(ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &midi, &size, &eo,
                                  nullptr, nullptr, 0, 100),
                  MIDLANE_SUCCESS);
        smf::File back;
        ASSERT_TRUE(smf::Parse(std::vector<uint8_t>(midi, midi + size), back, error)) << error;
        MidlaneFree(midi);
        const auto got = Onsets(back, false), want = Onsets(source, true);
        std::vector<std::pair<int64_t, int>> missing, extra;
        std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                            std::back_inserter(missing));
        std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                            std::back_inserter(extra));
        EXPECT_TRUE(missing.empty() && extra.empty())
            << missing.size() << " missing, first at " << (missing.empty() ? -1 : missing[0].first)
            << " pitch " << (missing.empty() ? -1 : missing[0].second) << "; " << extra.size()
            << " extra, first at " << (extra.empty() ? -1 : extra[0].first) << " pitch "
            << (extra.empty() ? -1 : extra[0].second);
    }
    RecordProperty("files_on_grid", onGrid);
}

// The first note of want that got lacks, and the first of got that want
// lacks, for a failure's message.
std::string Differences(const std::vector<std::pair<uint64_t, int>>& want,
                        const std::vector<std::pair<uint64_t, int>>& got)
{
    std::vector<std::pair<uint64_t, int>> missing, extra;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                        std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                        std::back_inserter(extra));
    std::string out = std::to_string(missing.size()) + " missing, " +
                      std::to_string(extra.size()) + " extra";
    if (!missing.empty())
        out += "; first missing at " + std::to_string(missing[0].first) + " key " +
               std::to_string(missing[0].second);
    if (!extra.empty())
        out += "; first extra at " + std::to_string(extra[0].first) + " key " +
               std::to_string(extra[0].second);
    return out;
}

// Whether every note of a is in b as often (multisets as sorted vectors).
bool Within(const std::vector<std::pair<uint64_t, int>>& a,
            const std::vector<std::pair<uint64_t, int>>& b)
{
    return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

// The snapped note-ons (as SnappedNoteOns) of the chords that the version-2
// format surely holds: at most fifteen keys and no two a semitone apart. Two
// such keys can be spelled on one step, and the format holds one head per
// step; a chord crowded with them may lose a key that finds no free step.
std::vector<std::pair<uint64_t, int>> RoomyChordNotes(const smf::File& f, int64_t grid)
{
    std::vector<std::pair<uint64_t, int>> out;
    for (size_t t = 1; t < f.tracks.size(); ++t) {
        std::map<uint64_t, std::set<int>> chords;
        for (const smf::Event& e : f.tracks[t].events)
            if (e.IsNoteOn())
                chords[uint64_t(midlane::SnapToGrid(int64_t(e.tick), grid)) * 240 /
                       uint64_t(f.division)]
                    .insert(e.data[0]);
        for (const auto& [onset, keys] : chords) {
            bool roomy = keys.size() <= 15;
            for (int k : keys)
                roomy = roomy && !keys.count(k + 1);
            if (roomy)
                for (int k : keys)
                    out.push_back({onset, k});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// On a fixed grid every note of every corpus file comes back at its onset
// snapped to that grid, in every system length, through the score file and
// through the version-2 format: none is pushed later by a chord before it,
// none is struck twice, none is lost, but for the version-2 format the keys
// of chords crowded with semitones, which it may have no step for.
TEST(ImportCorpus, EveryNoteComesBackAtItsSnappedOnset)
{
    SKIP_WITHOUT_CORPUS(testsupport::CorpusMidiDir());
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "no .mid file in " << testsupport::CorpusMidiDir();
    for (const std::string& path : files) {
        const std::vector<uint8_t> bytes = smf::ReadFileBytes(path);
        smf::File source;
        std::string error;
        ASSERT_TRUE(smf::Parse(bytes, source, error)) << error;
        for (const int minDuration : {2, 3, 4, 5}) {
            for (const int barsPerSys : {1, 4}) {
                SCOPED_TRACE(path + " grid " + std::to_string(minDuration) + " bars " +
                             std::to_string(barsPerSys));
                const int64_t grid = source.division >> (minDuration - 2);
                const auto want = importtest::SnappedNoteOns(source, grid);
                MidiImportOptions o = midibuild::Options(minDuration, barsPerSys);
                o.checkGrid = 0;
                const auto current = importtest::NoteOns(importtest::RoundTrip(bytes, o));
                EXPECT_EQ(current, want) << "score file: " << Differences(want, current);
                const auto old = importtest::ThroughVersion2(bytes, o);
                const auto surely = RoomyChordNotes(source, grid);
                EXPECT_TRUE(Within(surely, old) && Within(old, want))
                    << "version 2: " << Differences(want, old) << "; of the roomy chords "
                    << Differences(surely, old);
            }
        }
    }
}

// The note tracks of a file as the import takes them: a format-0 file
// split into one track per channel, after the conductor track.
smf::File StaveTracks(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> split = bytes;
    smf::File f;
    std::string error;
    EXPECT_TRUE(smf::Parse(bytes, f, error)) << error;
    if (f.format == 0) {
        EXPECT_EQ(midlane::SplitFormat0Bytes(bytes.data(), bytes.size(), split), MIDLANE_SUCCESS);
        EXPECT_TRUE(smf::Parse(split, f, error)) << error;
    }
    return f;
}

// The grid the import's automatic choice takes: from the shortest note of
// all note tracks.
int64_t AutomaticImportGrid(const smf::File& f)
{
    int64_t shortest = -1;
    for (size_t t = 1; t < f.tracks.size(); ++t) {
        const midlane::ParsedTrack parsed = midlane::ParseTrack(f.tracks[t].raw.data(), f.tracks[t].raw.size());
        const int64_t n = midlane::StaveSource(parsed).ShortestNote();
        if (n > 0 && (shortest < 0 || n < shortest))
            shortest = n;
    }
    return std::max<int64_t>(1, midlane::AutomaticGrid(shortest, f.division));
}

// The notes a round trip lost, as "key:count" words; empty when none. What
// the import keeps is the measure: a stave holds one head per key and grid
// step (SnappedNoteOns), whichever channels of its track play the key there
// and however many onsets snap onto that step. For the first notes that do
// not come back at their step, the keys their stave holds there follow.
std::string LostNotes(const smf::File& staves, int64_t grid, const smf::File& back)
{
    const std::vector<std::pair<uint64_t, int>> kept = importtest::SnappedNoteOns(staves, grid);
    const std::vector<std::pair<uint64_t, int>> came = importtest::NoteOns(back);
    std::map<int, int> want, got;
    for (const auto& note : kept)
        ++want[note.second];
    for (const auto& note : came)
        ++got[note.second];
    std::string lost;
    for (const auto& [key, n] : want)
        if (n > got[key])
            lost += " " + std::to_string(key) + ":" + std::to_string(n - got[key]);
    if (lost.empty())
        return lost;
    std::vector<std::pair<uint64_t, int>> missing;
    std::set_difference(kept.begin(), kept.end(), came.begin(), came.end(), std::back_inserter(missing));
    lost += ";";
    for (size_t i = 0; i < missing.size() && i < 4; ++i) {
        lost += " key " + std::to_string(missing[i].second) + " at " + std::to_string(missing[i].first) + " in";
        for (const auto& note : kept)
            if (note.first == missing[i].first)
                lost += " " + std::to_string(note.second);
        lost += ";";
    }
    return lost;
}

// With the program's default options (the automatic grid, accepted where it
// does not fit, as the program does after its question).
smf::File ImportAndExport(const std::vector<uint8_t>& bytes)
{
    MidiImportOptions o = midibuild::Options(7, 4);
    std::vector<uint8_t> score;
    ConvertResult r = importtest::ImportBytes(bytes, o, score);
    if (r == MIDLANE_GRID_MISMATCH) {
        o.checkGrid = 0;
        r = importtest::ImportBytes(bytes, o, score);
    }
    EXPECT_EQ(r, MIDLANE_SUCCESS);
    return importtest::ReadAndExport(score);
}

// The count of lost notes on small files of what a stave keeps as one head
// (one key on two channels of a track at once, two onsets of a key snapping
// to one step) and of real losses beside them (a note of the round trip
// taken away; the same key at one step in two tracks is two notes).
TEST(ImportCorpus, LostNotesCountWhatAStaveKeeps)
{
    struct Case {
        const char* name;
        midibuild::FileData file;
        int drop;  // the key of a note the round trip is made to lose, or 0
        const char* lost;
    };
    midibuild::FileData channels = importtest::OneStave(96);
    channels.tracks[1].Note(0, 96, 60, 0).Note(0, 96, 60, 1).Note(0, 96, 64, 1).Note(96, 192, 62, 0);
    midibuild::FileData snapped = importtest::OneStave(96);
    // The shortest note is a crotchet: the grid is one, and the flam's two
    // onsets fall on one step.
    snapped.tracks[1].Note(0, 96, 64).Note(4, 100, 64).Note(96, 192, 67);
    midibuild::FileData tracks = importtest::OneStave(96);
    tracks.tracks.resize(3);
    tracks.tracks[1].Note(0, 96, 60).Note(96, 192, 62);
    tracks.tracks[2].Note(0, 96, 60);
    Case cases[] = {
        {"one key on two channels at once", channels, 0, ""},
        {"two onsets snapping to one step", snapped, 0, ""},
        {"a note taken away", channels, 64, " 64:1"},
        {"one key in two tracks", tracks, 0, ""},
        {"one key in two tracks, one taken away", tracks, 60, " 60:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = c.file.Bytes();
        const smf::File staves = StaveTracks(bytes);
        smf::File back = ImportAndExport(bytes);
        if (c.drop) {
            smf::Event* note = nullptr;
            for (smf::Track& t : back.tracks)
                for (smf::Event& e : t.events)
                    if (e.IsNoteOn() && e.data[0] == c.drop)
                        note = &e;
            ASSERT_NE(note, nullptr);
            note->data[1] = 0;
        }
        const std::string lost = LostNotes(staves, AutomaticImportGrid(staves), back);
        EXPECT_EQ(lost.substr(0, lost.find(';')), c.lost) << lost;
    }
}

// Every note of every corpus file that a stave keeps (LostNotes) comes back
// through import and export with the program's default options. (The reader
// refuses a chord with two heads on one step, which the program would read
// as one.)
TEST(ImportCorpus, NoNoteIsLostThroughImportAndExport)
{
    SKIP_WITHOUT_CORPUS(testsupport::CorpusMidiDir());
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "no .mid file in " << testsupport::CorpusMidiDir();
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = smf::ReadFileBytes(path);
        const smf::File staves = StaveTracks(bytes);
        const int64_t grid = AutomaticImportGrid(staves);
        const smf::File back = ImportAndExport(bytes);
        EXPECT_EQ(LostNotes(staves, grid, back), "") << "grid " << grid << " of division " << staves.division;
        RecordProperty(path.substr(path.rfind('/') + 1) + "_notes",
                       int(importtest::SnappedNoteOns(staves, grid).size()));
    }
}

}  // namespace
