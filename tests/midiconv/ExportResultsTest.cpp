// Result codes of the export, what happens to the destination, memory mode
// and the progress positions.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

using namespace scorefile;
using namespace exporttest;
namespace fs = std::filesystem;

namespace {

class ExportResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::path(MELVORA_TEST_OUTPUT_DIR) / "midiconv" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static std::vector<uint8_t> Old() { return {'o', 'l', 'd'}; }

    ConvertResult ToFile(const std::string& source, const std::string& dest,
                         MidlaneProgressFn progress = nullptr, void* context = nullptr)
    {
        const MidiExportOptions opts = Options();
        return ConvertQNDToMID(source.c_str(), nullptr, 0, dest.c_str(), nullptr, nullptr, &opts,
                               progress, context, 1000, 2000);
    }

    // Nothing but the named files is left in the folder (no temporary file).
    void ExpectOnlyFiles(std::vector<std::string> names) const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(found, names);
    }

    fs::path dir_;
};

TEST_F(ExportResults, SuccessWritesTheFileAtTheDestination)
{
    const std::string src = PathOf("score.qnd");
    const std::string dst = PathOf("out.mid");
    WriteFile(src, Write(ScoreWith({{Note(kQuarter, 0)}, {Note(kHalf, 1)}})));
    WriteFile(dst, Old());
    ASSERT_EQ(ToFile(src, dst), MIDLANE_SUCCESS);
    smf::File f;
    std::string error;
    ASSERT_TRUE(smf::Parse(smf::ReadFileBytes(dst), f, error)) << error;
    EXPECT_EQ(f.tracks.size(), 3u);
    EXPECT_EQ(f.format, 1);
    EXPECT_EQ(f.division, 240);
    ExpectOnlyFiles({"score.qnd", "out.mid"});
    // A replaced file keeps its permissions.
    fs::permissions(dst, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(ToFile(src, dst), MIDLANE_SUCCESS);
    EXPECT_EQ(fs::status(dst).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The same bytes as in memory mode.
    std::vector<uint8_t> midi;
    ASSERT_EQ(ConvertBytes(smf::ReadFileBytes(src), Options(), midi), MIDLANE_SUCCESS);
    EXPECT_EQ(midi, smf::ReadFileBytes(dst));
}

TEST_F(ExportResults, FailuresLeaveAnExistingDestinationAlone)
{
    const std::string dst = PathOf("out.mid");
    WriteFile(dst, Old());
    // Source missing.
    EXPECT_EQ(ToFile(PathOf("missing.qnd"), dst), MIDLANE_SOURCE_NOT_OPENED);
    EXPECT_EQ(smf::ReadFileBytes(dst), Old());
    // A source that is a MIDI file, and one shorter than four bytes.
    const std::string midiSource = PathOf("source.mid");
    WriteFile(midiSource, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96});
    EXPECT_EQ(ToFile(midiSource, dst), MIDLANE_WRONG_VERSION);
    EXPECT_EQ(smf::ReadFileBytes(dst), Old());
    const std::string tiny = PathOf("tiny.qnd");
    WriteFile(tiny, {'q', 'n'});
    EXPECT_EQ(ToFile(tiny, dst), MIDLANE_WRONG_VERSION);
    // A damaged score body.
    std::vector<uint8_t> body = Write(ScoreWith({{Note(kQuarter, 0)}}));
    body.resize(body.size() / 2);
    const std::string damaged = PathOf("damaged.qnd");
    WriteFile(damaged, body);
    EXPECT_EQ(ToFile(damaged, dst), MIDLANE_READ_ERROR);
    EXPECT_EQ(smf::ReadFileBytes(dst), Old());
    // A folder as source.
    EXPECT_EQ(ToFile(dir_.string(), dst), MIDLANE_SOURCE_NOT_OPENED);
    ExpectOnlyFiles({"out.mid", "source.mid", "tiny.qnd", "damaged.qnd"});
}

TEST_F(ExportResults, DestinationThatCannotBeCreated)
{
    const std::string src = PathOf("score.qnd");
    WriteFile(src, Write(ScoreWith({{Note(kQuarter, 0)}})));
    EXPECT_EQ(ToFile(src, PathOf("no/such/folder/out.mid")), MIDLANE_DEST_NOT_CREATED);
    // A folder in the destination's place cannot be replaced by a file.
    fs::create_directories(dir_ / "taken");
    EXPECT_EQ(ToFile(src, PathOf("taken")), MIDLANE_DEST_NOT_CREATED);
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
    ExpectOnlyFiles({"score.qnd", "taken"});
}

TEST_F(ExportResults, MemoryModeHandsBackALibraryBuffer)
{
    const std::vector<uint8_t> score = Write(ScoreWith({{Note(kQuarter, 0)}}));
    unsigned char* block = reinterpret_cast<unsigned char*>(0x1);  // overwritten
    size_t size = 12345;
    const MidiExportOptions opts = Options();
    ASSERT_EQ(ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &block, &size, &opts,
                              nullptr, nullptr, 1000, 2000),
              MIDLANE_SUCCESS);
    ASSERT_NE(block, nullptr);
    ASSERT_GE(size, 14u);
    const std::vector<uint8_t> head(block, block + 14);
    EXPECT_EQ(head, (std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 0xF0}));
    MidlaneFree(block);

    // On failure the buffer variable is cleared.
    const std::vector<uint8_t> bad{'M', 'T', 'h', 'd', 0};
    block = reinterpret_cast<unsigned char*>(0x1);
    EXPECT_EQ(ConvertQNDToMID(nullptr, bad.data(), bad.size(), nullptr, &block, &size, &opts,
                              nullptr, nullptr, 1000, 2000),
              MIDLANE_WRONG_VERSION);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0u);
    // No source at all, and no place for the result.
    EXPECT_EQ(ConvertQNDToMID(nullptr, nullptr, 0, nullptr, &block, &size, &opts, nullptr,
                              nullptr, 1000, 2000),
              MIDLANE_SOURCE_NOT_OPENED);
    EXPECT_EQ(ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, nullptr, nullptr,
                              &opts, nullptr, nullptr, 1000, 2000),
              MIDLANE_DEST_NOT_CREATED);
    // Without options the defaults hold (lyrics on, full length).
    EXPECT_EQ(ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &block, &size,
                              nullptr, nullptr, nullptr, 1000, 2000),
              MIDLANE_SUCCESS);
    MidlaneFree(block);
    MidlaneFree(nullptr);
}

struct ProgressLog {
    std::vector<int> positions;
    static void Record(void* context, int position)
    {
        static_cast<ProgressLog*>(context)->positions.push_back(position);
    }
};

TEST_F(ExportResults, ProgressPositionsPerTrack)
{
    const std::string src = PathOf("score.qnd");
    const std::string dst = PathOf("out.mid");
    WriteFile(src, Write(ScoreWith({{Note(kQuarter, 0)}, {Note(kQuarter, 0)}, {}})));
    ProgressLog log;
    ASSERT_EQ(ToFile(src, dst, &ProgressLog::Record, &log), MIDLANE_SUCCESS);
    // Four tracks, step 250: before tracks 1..3, after the last note track,
    // after the conductor (the last two beyond the end of the span).
    EXPECT_EQ(log.positions, (std::vector<int>{1500, 1750, 2000, 2250, 2500}));
    // A null callback: the same file.
    const std::vector<uint8_t> with = smf::ReadFileBytes(dst);
    ASSERT_EQ(ToFile(src, dst), MIDLANE_SUCCESS);
    EXPECT_EQ(smf::ReadFileBytes(dst), with);
}

// Any span the caller passes gives positions within int, in order, ending
// at or beyond its end; the widest span has a difference no int holds.
TEST_F(ExportResults, ProgressOfAnySpanStaysWithinInt)
{
    const std::string src = PathOf("score.qnd");
    WriteFile(src, Write(ScoreWith({{Note(kQuarter, 0)}, {Note(kQuarter, 0)}})));
    const std::vector<uint8_t> score = smf::ReadFileBytes(src);
    const std::pair<int, int> spans[] = {
        {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {0, INT_MAX}, {INT_MIN, 0}, {-5, 5},
    };
    for (auto [from, to] : spans) {
        SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
        ProgressLog log;
        const MidiExportOptions opts = Options();
        unsigned char* block = nullptr;
        size_t size = 0;
        ASSERT_EQ(ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &block, &size, &opts,
                                  &ProgressLog::Record, &log, from, to),
                  MIDLANE_SUCCESS);
        MidlaneFree(block);
        ASSERT_EQ(log.positions.size(), 4u);
        const bool up = to >= from;
        for (size_t i = 1; i < log.positions.size(); ++i)
            EXPECT_TRUE(up ? log.positions[i] >= log.positions[i - 1] : log.positions[i] <= log.positions[i - 1]);
        // Three tracks: the second position is the span's end (to the
        // rounding of the step).
        EXPECT_NEAR(double(log.positions[1]), double(to), 1.0);
    }
}

TEST_F(ExportResults, OtherSourcesAreRefusedAndAMissingImportSourceKeepsTheDestination)
{
    // The version-2 score format is recognised; a file of it cut short
    // after its magic cannot be read.
    for (uint32_t magic : {0x74B3E289u, 0x74B3E28Au, 0x74B3E28Bu}) {
        std::vector<uint8_t> old{uint8_t(magic), uint8_t(magic >> 8), uint8_t(magic >> 16),
                                 uint8_t(magic >> 24), 0, 0};
        std::vector<uint8_t> midi;
        EXPECT_EQ(ConvertBytes(old, Options(), midi), MIDLANE_READ_ERROR);
    }
    std::vector<uint8_t> nearMiss{0x8C, 0xE2, 0xB3, 0x74};
    std::vector<uint8_t> midi;
    EXPECT_EQ(ConvertBytes(nearMiss, Options(), midi), MIDLANE_WRONG_VERSION);

    const std::string dst = PathOf("out.qnd");
    WriteFile(dst, Old());
    const MidiImportOptions opts{};
    EXPECT_EQ(ConvertMIDToQND("x.mid", nullptr, nullptr, nullptr, 0, dst.c_str(), nullptr,
                              nullptr, &opts, nullptr, nullptr, 0),
              MIDLANE_SOURCE_NOT_OPENED);
    EXPECT_EQ(smf::ReadFileBytes(dst), Old());
    EXPECT_EQ(sizeof(MidiImportOptions), 64u);
    EXPECT_EQ(sizeof(MidiExportOptions), 16u);
}

}  // namespace
