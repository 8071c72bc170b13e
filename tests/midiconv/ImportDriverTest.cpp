// The import's arguments, header checks, track filtering, result codes and
// the destination file.
#include "midiconv/midlane.h"
#include "tests/midiconv/support/ImportHelpers.h"
#include "tests/midiconv/support/SmfReader.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using importtest::ImportBytes;
using importtest::OneStave;
using importtest::ReadBytes;
using importtest::TempFile;

scoreread::Score ReadScore(const std::vector<uint8_t>& bytes)
{
    scoreread::Score s;
    std::string error;
    EXPECT_TRUE(scoreread::Read(bytes, s, error)) << error;
    return s;
}

midibuild::FileData TwoChannelsInOneTrack(int format)
{
    midibuild::FileData f;
    f.format = format;
    f.tracks.resize(1);
    f.tracks[0].Tempo(0, 500000).Text(0, 3, "Song");
    f.tracks[0].Note(0, 96, 72, 0).Note(0, 96, 48, 1).Note(96, 192, 74, 0);
    return f;
}

TEST(ImportDriver, SingleTrackFilesAreSplitByChannel)
{
    for (int format : {0, 1}) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(ImportBytes(TwoChannelsInOneTrack(format).Bytes(), midibuild::Options(2), bytes),
                  MIDLANE_SUCCESS);
        const scoreread::Score s = ReadScore(bytes);
        ASSERT_EQ(s.templates.size(), 2u) << format;
        EXPECT_EQ(s.templates[0].clef, 88);
        EXPECT_EQ(s.templates[1].clef, 74);
        // The track name went to the conductor: the staves are unnamed.
        EXPECT_EQ(s.templates[0].names[0], "");
        ASSERT_EQ(s.joins.size(), 1u);
        EXPECT_EQ(s.joins[0].last, 1);
    }
}

TEST(ImportDriver, TheFormat0CopyIsRemoved)
{
    char dir[] = "/tmp/impdirXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir, 1);
    const std::vector<uint8_t> midi = TwoChannelsInOneTrack(0).Bytes();
    const std::string src = std::string(dir) + "/in.mid", dst = std::string(dir) + "/out.qnd";
    {
        FILE* f = std::fopen(src.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(midi.data(), 1, midi.size(), f);
        std::fclose(f);
    }
    const MidiImportOptions o = midibuild::Options(2);
    EXPECT_EQ(ConvertMIDToQND(src.c_str(), nullptr, nullptr, nullptr, 0, dst.c_str(), nullptr,
                              nullptr, &o, nullptr, nullptr, 0),
              MIDLANE_SUCCESS);
    // A format-0 file whose track is damaged fails and leaves no copy either.
    std::vector<uint8_t> bad = midi;
    bad[14] = 'x';
    {
        FILE* f = std::fopen(src.c_str(), "wb");
        std::fwrite(bad.data(), 1, bad.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(ConvertMIDToQND(src.c_str(), nullptr, nullptr, nullptr, 0, dst.c_str(), nullptr,
                              nullptr, &o, nullptr, nullptr, 0),
              MIDLANE_NOT_MIDI);
    std::vector<std::string> names;
    DIR* d = ::opendir(dir);
    while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.mid", "out.qnd"}));
    ::unlink(src.c_str());
    ::unlink(dst.c_str());
    ::rmdir(dir);
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(ImportDriver, HeaderIdsAndHeaderValues)
{
    struct Case {
        std::string id;
        int format, division;
        ConvertResult result;
    } cases[] = {
        {"MThd", 1, 96, MIDLANE_SUCCESS},  {"QNTR", 1, 96, MIDLANE_SUCCESS},
        {"QNT3", 1, 96, MIDLANE_SUCCESS},  {"qntr", 1, 96, MIDLANE_NOT_MIDI},
        {"mthd", 1, 96, MIDLANE_NOT_MIDI}, {"MThd", 2, 96, MIDLANE_NOT_MIDI},
        {"MThd", 1, 0, MIDLANE_NOT_MIDI},  {"RIFF", 0, 96, MIDLANE_NOT_MIDI},
    };
    for (const Case& c : cases) {
        midibuild::FileData f = OneStave(c.division);
        f.id = c.id;
        f.format = c.format;
        f.tracks[1].Note(0, 96, 60);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ImportBytes(f.Bytes(), midibuild::Options(2), bytes), c.result)
            << c.id << " format " << c.format << " division " << c.division;
    }
    // No tracks at all.
    midibuild::FileData none;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ImportBytes(none.Bytes(), midibuild::Options(2), bytes), MIDLANE_NOT_MIDI);
    // A header cut short, a chunk cut short, a missing track.
    const std::vector<uint8_t> whole = TwoChannelsInOneTrack(1).Bytes();
    EXPECT_EQ(ImportBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + 10),
                          midibuild::Options(2), bytes),
              MIDLANE_READ_ERROR);
    midibuild::FileData two = OneStave(96);
    two.tracks[1].Note(0, 96, 60);
    std::vector<uint8_t> cut = two.Bytes();
    cut.resize(cut.size() - 3);
    EXPECT_EQ(ImportBytes(cut, midibuild::Options(2), bytes), MIDLANE_READ_ERROR);
}

TEST(ImportDriver, ChunksThatAreNotTracksArePassedOver)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 96, 60);
    std::vector<uint8_t> bytes = f.Bytes();
    const std::vector<uint8_t> extra = {'X', 'F', 'I', 'H', 0, 0, 0, 3, 1, 2, 3};
    bytes.insert(bytes.begin() + 14, extra.begin(), extra.end());
    std::vector<uint8_t> score;
    ASSERT_EQ(ImportBytes(bytes, midibuild::Options(2), score), MIDLANE_SUCCESS);
    EXPECT_EQ(ReadScore(score).templates.size(), 1u);
}

TEST(ImportDriver, OnlyTracksWithNotesBecomeStaves)
{
    midibuild::FileData f;
    f.tracks.resize(4);
    f.tracks[0].Note(0, 96, 30);                        // the conductor's notes are not imported
    f.tracks[1].Text(0, 3, "Empty").Program(0, 3);      // no note
    f.tracks[2].Raw(0, {0x90, 60, 0}).Raw(10, {0x80, 60, 0});  // only note-offs
    f.tracks[3].Text(0, 3, "Flute").Note(0, 96, 79);
    std::vector<uint8_t> score;
    ASSERT_EQ(ImportBytes(f.Bytes(), midibuild::Options(2), score), MIDLANE_SUCCESS);
    const scoreread::Score s = ReadScore(score);
    ASSERT_EQ(s.templates.size(), 1u);
    EXPECT_EQ(s.templates[0].names[0], "Flute");
    EXPECT_EQ(s.templates[0].names[1], "Flute");
    EXPECT_EQ(s.templates[0].names[2], "");
}

TEST(ImportDriver, WithoutStaveTracksOneEmptyStave)
{
    midibuild::FileData f;
    f.tracks.resize(2);
    f.tracks[0].Tempo(0, 600000);
    std::vector<uint8_t> score;
    ASSERT_EQ(ImportBytes(f.Bytes(), midibuild::Options(2, 4), score), MIDLANE_SUCCESS);
    const scoreread::Score s = ReadScore(score);
    ASSERT_EQ(s.templates.size(), 1u);
    EXPECT_EQ(s.templates[0].clef, 88);
    EXPECT_EQ(s.templates[0].program, 0);
    EXPECT_EQ(s.templates[0].volume, 100);
    EXPECT_EQ(s.templates[0].transposition, 0);
    EXPECT_EQ(s.templates[0].names[0], "");
    ASSERT_EQ(s.systems.size(), 1u);
    ASSERT_EQ(s.systems[0].staves.size(), 1u);
    const std::vector<scoreread::Element>& v = s.systems[0].staves[0].voices[0].elements;
    ASSERT_EQ(v.size(), 2u);  // clef and time signature
    EXPECT_EQ(v[0].type, 2);
    EXPECT_EQ(v[1].type, 4);
    EXPECT_EQ(s.systems[0].tempo, 100u);
}

TEST(ImportDriver, MemoryInput)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 96, 60);
    const std::vector<uint8_t> header = f.Header();
    const std::vector<uint8_t> b0 = f.tracks[0].Body(), b1 = f.tracks[1].Body();
    const unsigned char* bodies[] = {b0.data(), b1.data()};
    const size_t sizes[] = {b0.size(), b1.size()};
    const MidiImportOptions o = midibuild::Options(2);
    unsigned char* block = nullptr;
    size_t size = 0;
    ASSERT_EQ(ConvertMIDToQND(nullptr, bodies, sizes, header.data(), header.size(), nullptr,
                              &block, &size, &o, nullptr, nullptr, 0),
              MIDLANE_SUCCESS);
    const std::vector<uint8_t> score(block, block + size);
    MidlaneFree(block);
    EXPECT_EQ(ReadScore(score).templates.size(), 1u);

    // The split works on files only.
    midibuild::FileData zero = f;
    zero.format = 0;
    const std::vector<uint8_t> h0 = zero.Header(1);
    block = nullptr;
    EXPECT_EQ(ConvertMIDToQND(nullptr, bodies, sizes, h0.data(), h0.size(), nullptr, &block,
                              &size, &o, nullptr, nullptr, 0),
              MIDLANE_SOURCE_NOT_OPENED);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(ConvertMIDToQND(nullptr, bodies, sizes, header.data(), 10, nullptr, &block, &size,
                              &o, nullptr, nullptr, 0),
              MIDLANE_READ_ERROR);
    EXPECT_EQ(ConvertMIDToQND(nullptr, bodies, sizes, nullptr, 0, nullptr, &block, &size, &o,
                              nullptr, nullptr, 0),
              MIDLANE_SOURCE_NOT_OPENED);
}

TEST(ImportDriver, DestinationFile)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 96, 60);
    TempFile src(f.Bytes(), "impsrc");
    TempFile dst(std::vector<uint8_t>{'o', 'l', 'd'}, "impdst");
    const MidiImportOptions o = midibuild::Options(2);
    // An existing destination is overwritten without a question.
    ASSERT_EQ(ConvertMIDToQND(src.Path(), nullptr, nullptr, nullptr, 0, dst.Path(), nullptr,
                              nullptr, &o, nullptr, nullptr, 0),
              MIDLANE_SUCCESS);
    const std::vector<uint8_t> written = ReadBytes(dst.Path());
    EXPECT_EQ(ReadScore(written).templates.size(), 1u);

    // Failures leave the destination as it was: a missing source, a grid
    // that does not fit, a note the version-2 writer cannot end, and the
    // automatic grid, which the version-2 writer has not.
    MidiImportOptions misfit = midibuild::Options(6);
    midibuild::FileData g = OneStave(120);
    g.tracks[1].Note(0, 96, 60);
    TempFile src120(g.Bytes(), "impsrc");
    midibuild::FileData h = OneStave(96);
    h.tracks[1].Raw(0, {0x90, 60, 100});
    TempFile unended(h.Bytes(), "impsrc");
    EXPECT_EQ(ConvertMIDToQND("/nonexistent/in.mid", nullptr, nullptr, nullptr, 0, dst.Path(),
                              nullptr, nullptr, &o, nullptr, nullptr, 0),
              MIDLANE_SOURCE_NOT_OPENED);
    EXPECT_EQ(ConvertMIDToQND(src120.Path(), nullptr, nullptr, nullptr, 0, dst.Path(), nullptr,
                              nullptr, &misfit, nullptr, nullptr, 0),
              MIDLANE_GRID_MISMATCH);
    EXPECT_EQ(ConvertMIDToQND(unended.Path(), nullptr, nullptr, nullptr, 0, dst.Path(), nullptr,
                              nullptr, &o, nullptr, nullptr, 1),
              MIDLANE_NOT_MIDI);
    const MidiImportOptions automatic = midibuild::Options(7);
    EXPECT_EQ(ConvertMIDToQND(src.Path(), nullptr, nullptr, nullptr, 0, dst.Path(), nullptr,
                              nullptr, &automatic, nullptr, nullptr, 2),
              MIDLANE_GRID_MISMATCH);
    EXPECT_EQ(ReadBytes(dst.Path()), written);

    // Neither a destination path nor a block.
    EXPECT_EQ(ConvertMIDToQND(src.Path(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                              nullptr, &o, nullptr, nullptr, 0),
              MIDLANE_DEST_NOT_CREATED);
}

TEST(ImportDriver, AbsurdlyLongFilesAreRefused)
{
    // One tick per crotchet and a note 2^28 ticks in: 67 million bars.
    midibuild::FileData f = OneStave(1);
    f.tracks[1].Note(0, 1, 60).Note(0x0FFFFFFF, 0x0FFFFFFF + 1, 62);
    std::vector<uint8_t> score;
    EXPECT_EQ(ImportBytes(f.Bytes(), midibuild::Options(2, 4), score), MIDLANE_WRITE_ERROR);
    EXPECT_TRUE(score.empty());
    // A long but reasonable piece: 2000 bars.
    midibuild::FileData g = OneStave(96);
    g.tracks[1].Note(0, 96, 60).Note(1999 * 384, 2000 * 384, 62);
    ASSERT_EQ(ImportBytes(g.Bytes(), midibuild::Options(2, 10), score), MIDLANE_SUCCESS);
    scoreread::Score s;
    std::string error;
    ASSERT_TRUE(scoreread::Read(score, s, error)) << error;
    EXPECT_EQ(s.systems.size(), 200u);
}

// Without an options block the import uses the program's default settings,
// with the grid check off: a grid that does not fit is taken as it is.
TEST(ImportDriver, WithoutOptionsTheProgramsDefaults)
{
    // D = 120 and a shortest note of 8 ticks: the automatic grid of 7 does
    // not divide the division.
    midibuild::FileData f = OneStave(120);
    f.tracks[1].Text(0, 5, "la").Note(0, 8, 60).Note(480, 600, 62);
    for (int bar = 1; bar < 6; ++bar)
        f.tracks[1].Note(uint64_t(bar) * 480 + 240, uint64_t(bar) * 480 + 360, 64);
    TempFile src(f.Bytes(), "impsrc");
    unsigned char* block = nullptr;
    size_t size = 0;
    ASSERT_EQ(ConvertMIDToQND(src.Path(), nullptr, nullptr, nullptr, 0, nullptr, &block, &size,
                              nullptr, nullptr, nullptr, 0),
              MIDLANE_SUCCESS);
    const std::vector<uint8_t> score(block, block + size);
    MidlaneFree(block);
    // A grid that does not divide the division leaves bars the reader would
    // refuse; only the layout is looked at here.
    scoreread::Score s;
    std::string error;
    ASSERT_TRUE(scoreread::Read(score, s, error, false)) << error;
    EXPECT_EQ(s.flags, 0x01);  // notes move for graphics; portrait
    EXPECT_EQ(s.smallLine, 120);
    EXPECT_EQ(s.normalLine, 180);
    EXPECT_EQ(s.topSysSpace, 4);
    EXPECT_EQ(s.sysDist, 4);
    EXPECT_EQ(s.sysSep, 0);
    EXPECT_EQ(s.vertAdjust, 0);
    EXPECT_EQ(s.barNumbers, 1);
    ASSERT_EQ(s.templates.size(), 1u);
    EXPECT_EQ(s.templates[0].above, 4);
    EXPECT_EQ(s.templates[0].below, 4);
    // Four bars per system, beam mode 3, lyrics on.
    ASSERT_EQ(s.systems.size(), 2u);
    EXPECT_EQ(s.systems[0].beamMode, 3);
    EXPECT_EQ(s.systems[1].beamMode, 3);
    const std::vector<scoreread::Element> music = importtest::Music(s);
    ASSERT_FALSE(music.empty());
    ASSERT_EQ(music[0].verses.size(), 1u);
    EXPECT_EQ(music[0].verses[0].text, "la");
}

// The program reads at most 255 stave templates: a file with more tracks
// that play notes is refused rather than written as a score it cannot open.
TEST(ImportDriver, MoreStaveTracksThanTheScoreHoldsAreRefused)
{
    for (int staves : {255, 256, 300}) {
        SCOPED_TRACE(staves);
        midibuild::FileData f;
        f.tracks.resize(size_t(staves) + 1);
        for (int k = 1; k <= staves; ++k)
            f.tracks[size_t(k)].Note(0, 96, 40 + k % 40, k % 16);
        // An empty track is dropped and does not count.
        f.tracks.emplace_back();
        std::vector<uint8_t> score;
        const ConvertResult r = ImportBytes(f.Bytes(), midibuild::Options(2), score);
        if (staves <= 255) {
            ASSERT_EQ(r, MIDLANE_SUCCESS);
            EXPECT_EQ(ReadScore(score).templates.size(), size_t(staves));
        } else {
            EXPECT_EQ(r, MIDLANE_NOT_MIDI);
            EXPECT_TRUE(score.empty());
        }
    }
}

TEST(ImportDriver, OptionsAreOnlyRead)
{
    midibuild::FileData f = OneStave(96);
    f.tracks[1].Note(0, 96, 60);
    const MidiImportOptions o = midibuild::Options(7, 3);
    MidiImportOptions copy = o;
    std::vector<uint8_t> score;
    TempFile src(f.Bytes(), "impsrc");
    unsigned char* block = nullptr;
    size_t size = 0;
    ASSERT_EQ(ConvertMIDToQND(src.Path(), nullptr, nullptr, nullptr, 0, nullptr, &block, &size,
                              &copy, nullptr, nullptr, 0),
              MIDLANE_SUCCESS);
    MidlaneFree(block);
    EXPECT_EQ(std::memcmp(&o, &copy, sizeof o), 0);
}

TEST(ImportDriver, ProgressRunsToAThousand)
{
    midibuild::FileData f = OneStave(96);
    for (int bar = 0; bar < 15; ++bar)
        f.tracks[1].Note(uint64_t(bar) * 384, uint64_t(bar) * 384 + 96, 60);
    TempFile src(f.Bytes(), "impsrc");
    std::vector<int> positions;
    const MidiImportOptions o = midibuild::Options(2, 1);
    unsigned char* block = nullptr;
    size_t size = 0;
    ASSERT_EQ(ConvertMIDToQND(
                  src.Path(), nullptr, nullptr, nullptr, 0, nullptr, &block, &size, &o,
                  [](void* ctx, int p) { static_cast<std::vector<int>*>(ctx)->push_back(p); },
                  &positions, 0),
              MIDLANE_SUCCESS);
    MidlaneFree(block);
    ASSERT_EQ(positions.size(), 15u);
    EXPECT_EQ(positions.front(), 66);
    EXPECT_EQ(positions.back(), 1000);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

}  // namespace
