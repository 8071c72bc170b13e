// Converted files must be read without complaint by other MIDI software:
// Python's mido and timidity, where they are installed.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace scorefile;
using namespace exporttest;
namespace fs = std::filesystem;

namespace {

// Runs a shell command; answers its exit status and its combined output.
int RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        output.append(buf.data(), n);
    return pclose(pipe);
}

// A score with most of what the export writes: several tracks, percussion,
// names, lyrics, key and meter changes, ties, chords, tuplets, repeats.
Score RichScore()
{
    Element tied = Note(kHalf, -7);
    tied.tieBegins = true;
    tied.verses = {Verse{"1.", "Hal", true, false}, Verse{"2.", "Hel", true, false}};
    Element tiedEnd = Note(kQuarter, -7);
    tiedEnd.tieEnds = true;
    Element triplet = Note(kEighth, -5);
    triplet.tuplet = 3;
    Element volta = Note(kWhole, -3);
    volta.graphics = {RepeatBox(1, 1)};
    Element second = Note(kWhole, -2);
    second.graphics = {RepeatBox(2, 2)};
    std::vector<Element> melody{Key(2), Time(4, 2), Note(kQuarter, -6), Bar(), Bar(kRepeatStart),
                                tied, tiedEnd, Bar(), triplet, triplet, triplet,
                                Chord(kHalf, {Head{-7}, Head{-5}, Head{-3}}), Note(kQuarter, -1),
                                Bar(), volta, Bar(kRepeatEnd), second, Bar(), Time(3, 2),
                                Key(-3), MultiRest(1), Bar(), MultiRest(2, 10), Bar(kFinal)};
    std::vector<Element> bass{Clef(2 + 8 + 64), Rest(kQuarter), Bar(), Note(kWhole, 0),
                              Note(kWhole, 4), Note(kWhole, 0), Note(kWhole, 3)};
    std::vector<Element> drums{Rest(kQuarter), Bar(), Note(kQuarter, -2), Note(kQuarter, 0),
                               Note(kQuarter, -2), Note(kQuarter, 0)};
    Score s = ScoreWith({melody, bass, drums}, 96);
    s.templates[0].fullName = "Voice";
    s.templates[0].program = 52;
    s.templates[1].description = "Bass";
    s.templates[1].program = 32;
    s.templates[1].transposition = -12;
    s.templates[2].description = "Drums";
    s.templates[2].percussion = true;
    s.templates[2].volume = 110;
    System next = s.systems[0];
    next.tempo = 140;
    s.systems.push_back(next);
    return s;
}

std::string ExportRichScore(const std::string& name, const MidiExportOptions& opts)
{
    const fs::path dir = fs::path(MELVORA_TEST_OUTPUT_DIR) / "midiconv";
    fs::create_directories(dir);
    const std::string src = (dir / (name + ".qnd")).string();
    const std::string dst = (dir / (name + ".mid")).string();
    const std::vector<uint8_t> bytes = Write(RichScore());
    std::ofstream(src, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(ConvertQNDToMID(src.c_str(), nullptr, 0, dst.c_str(), nullptr, nullptr, &opts,
                              nullptr, nullptr, 1000, 2000),
              MIDLANE_SUCCESS);
    return dst;
}

TEST(ExternalPlayers, RichScoreReadsBackWithTheTestReader)
{
    for (int repeats : {0, 1}) {
        const std::string path = ExportRichScore("rich" + std::to_string(repeats),
                                                 Options(1, 90, 0, repeats));
        smf::File f;
        std::string error;
        ASSERT_TRUE(smf::Parse(smf::ReadFileBytes(path), f, error)) << error;
        ASSERT_EQ(f.tracks.size(), 4u);
        EXPECT_EQ(Notes(f.tracks[3]).at(0).channel, 9);
        // Two verses on one chord, in two systems; the repeat plays them again.
        EXPECT_EQ(Metas(f.tracks[1], 0x05).size(), repeats ? 8u : 4u);
    }
}

// Debian's python3, where the project's script installs mido; a python of the
// user's own earlier on PATH may lack it.
std::string Python()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

TEST(ExternalPlayers, MidoReadsTheConvertedFile)
{
    std::string out;
    if (RunCommand(Python() + " -c 'import mido'", out) != 0)
        GTEST_SKIP() << "python3-mido is not installed";
    for (int repeats : {0, 1}) {
        const std::string path = ExportRichScore("mido" + std::to_string(repeats),
                                                 Options(1, 100, 1, repeats));
        const std::string script =
            "import mido,sys; f=mido.MidiFile(sys.argv[1]); "
            "assert f.type==1 and f.ticks_per_beat==240 and len(f.tracks)==4; "
            "print(sum(1 for t in f.tracks for m in t if m.type=='note_on'))";
        ASSERT_EQ(RunCommand(Python() + " -c \"" + script + "\" '" + path + "'", out), 0) << out;
        EXPECT_GT(std::stoi(out), 0) << out;
    }
}

TEST(ExternalPlayers, TimidityPlaysTheConvertedFileWithoutComplaint)
{
    std::string out;
    if (RunCommand("command -v timidity", out) != 0)
        GTEST_SKIP() << "timidity is not installed";
    // Our own empty configuration: no sound fonts are needed to read a file,
    // and a missing system configuration must not decide the test.
    const fs::path cfg = fs::path(MELVORA_TEST_OUTPUT_DIR) / "midiconv" / "empty-timidity.cfg";
    fs::create_directories(cfg.parent_path());
    std::ofstream(cfg.string()) << "\n";
    const std::string path = ExportRichScore("timidity", Options(1, 80, 0, 1));
    RunCommand("timidity -c '" + cfg.string() + "' -Ow -o /dev/null '" + path + "'", out);
    EXPECT_NE(out.find("Format: 1  Tracks: 4  Divisions: 240"), std::string::npos) << out;
    EXPECT_NE(out.find("Playing time"), std::string::npos) << out;
    for (const char* complaint : {"Warning", "Error", "rror:", "shorten", "corrupt", "Not a MIDI"}) {
        std::string filtered;
        // Lines about the system's own configuration files are not about the file.
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos)
                end = out.size();
            const std::string line = out.substr(start, end - start);
            if (line.find(".cfg") == std::string::npos)
                filtered += line + "\n";
            start = end + 1;
        }
        EXPECT_EQ(filtered.find(complaint), std::string::npos) << complaint << "\n" << out;
    }
}

}  // namespace
