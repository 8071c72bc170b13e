// Independent paths that must agree: a version-2 file read by the program
// and exported by Midlane against the same file converted by Midlane's
// own version-2 converter; and a MIDI file imported into the version-2
// format and read by the program against the same file imported into the
// current format.
#include "Version2Support.h"

#include "midiconv/midlane.h"
#include "tests/support/Corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

using namespace v2write;
using NoteOn = std::pair<uint64_t, int>;  // tick at 240 a crotchet, key

// The note-ons of a MIDI file, sorted.
std::vector<NoteOn> NoteOns(const std::vector<uint8_t>& midi)
{
    std::vector<NoteOn> out;
    if (midi.size() < 14)
        return out;
    const int division = (midi[12] << 8) | midi[13];
    size_t pos = 14;
    while (pos + 8 <= midi.size()) {
        const size_t length = size_t(midi[pos + 4]) << 24 | size_t(midi[pos + 5]) << 16 | size_t(midi[pos + 6]) << 8 |
                              midi[pos + 7];
        const size_t end = std::min(midi.size(), pos + 8 + length);
        size_t i = pos + 8;
        uint64_t tick = 0;
        uint8_t running = 0;
        while (i < end) {
            uint32_t delta = 0;
            while (i < end && (midi[i] & 0x80))
                delta = (delta << 7) | (midi[i++] & 0x7F);
            if (i >= end)
                break;
            delta = (delta << 7) | midi[i++];
            tick += delta;
            uint8_t status = midi[i];
            if (status == 0xFF) {
                i += 2;
                uint32_t n = 0;
                while (i < end && (midi[i] & 0x80))
                    n = (n << 7) | (midi[i++] & 0x7F);
                n = (n << 7) | midi[i++];
                i += n;
                continue;
            }
            if (status & 0x80)
                running = status, ++i;
            const int bytes = running >= 0xC0 && running < 0xE0 ? 1 : 2;
            if ((running & 0xF0) == 0x90 && bytes == 2 && i + 1 < end && midi[i + 1] > 0)
                out.emplace_back(tick * 240 / uint64_t(division), midi[i]);
            i += size_t(bytes);
        }
        pos = end;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint8_t> Export(const std::vector<uint8_t>& score)
{
    unsigned char* block = nullptr;
    size_t size = 0;
    const MidiExportOptions options{0, 100, 0, 0};
    const ConvertResult r = ConvertQNDToMID(nullptr, score.data(), score.size(), nullptr, &block, &size, &options,
                                            nullptr, nullptr, 0, 100);
    std::vector<uint8_t> midi(block, block + size);
    MidlaneFree(block);
    EXPECT_EQ(r, MIDLANE_SUCCESS);
    return midi;
}

// A score of what both paths read alike: two staves over two systems,
// chords, dots, a triplet, ties within and across systems, rests, whole
// rests, a key and a clef change, transposition and a second voice.
File Fixture()
{
    File f;
    f.staves.resize(2);
    f.staves[1].clef = 74;
    f.staves[1].transposition = -2;
    System& one = f.AddSystem();
    Element triplet = Note(3, {{4, 0}});
    triplet.tuplet = 0x03;
    one.Staff(0, 1)
        .Add(Note(2, {{0, 0}, {2, 0}, {4, 1}}).Signatures(5, 15, 2, 3))
        .Add(Note(3, {{1, -1}}, 1))
        .Add(Note(4, {{2, 0}}))
        .Add(triplet).Add(triplet).Add(triplet)
        .Add(Rest(0))
        .Add(Note(2, {{5, 0}}).Signatures(5, 15, 2, 255).Mark(0x08))
        .Add(Note(2, {{5, 0}}))
        .Add(Note(2, {{6, 0}}).Mark(0x08))
        .Add(End());
    one.Staff(0, 2).Add(Rest(1).Signatures(5, 15, 2, 3)).Add(Note(2, {{-3, 0}})).Add(End());
    one.Staff(1)
        .Add(Rest(0).Signatures(5, 15, 2, 3))
        .Add(Note(1, {{0, 0}}, 1).Signatures(5, 8, 15, 0))
        .Add(Note(1, {{3, 0}}).Signatures(88, 15, 2, 255))
        .Add(End());
    System& two = f.AddSystem();
    // Each staff record says its key again (a staff record without one is
    // in C major).
    two.Staff(0).Add(Note(2, {{6, 0}}).Signatures(5, 15, 2, 3)).Add(Note(1, {{0, 0}})).Add(End());
    two.Staff(1).Add(Note(0, {{0, 0}}).Signatures(88, 8, 2, 3)).Add(End());
    return f;
}

TEST(Version2CrossCheck, TheReaderAndTheConverterHearTheSameNotes)
{
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    for (int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        File f = Fixture();
        f.variant = variant;
        const std::vector<uint8_t> old = f.ToBytes();
        Score score;
        ASSERT_TRUE(v2test::Open(score, folder, old));
        const std::vector<NoteOn> read = NoteOns(Export(ScoreBytes(score)));
        const std::vector<NoteOn> converted = NoteOns(Export(old));
        EXPECT_GE(read.size(), 15u);
        EXPECT_EQ(read, converted);
    }
}

std::vector<uint8_t> Import(const std::string& path, int formatSwitch)
{
    MidiImportOptions o{};
    o.minDuration = 4;
    o.barsPerSys = 4;
    o.lyrics = 1;
    o.smallLineDist = 120;
    o.normalLineDist = 180;
    o.topDist = o.btmDist = o.sysInterDist = o.sysTopDist = 4;
    o.barNumbers = 1;
    o.beamMode = 3;
    unsigned char* block = nullptr;
    size_t size = 0;
    const ConvertResult r = ConvertMIDToQND(path.c_str(), nullptr, nullptr, nullptr, 0, nullptr, &block, &size, &o,
                                            nullptr, nullptr, formatSwitch);
    std::vector<uint8_t> bytes(block, block + size);
    MidlaneFree(block);
    EXPECT_EQ(r, MIDLANE_SUCCESS);
    return bytes;
}

TEST(Version2CrossCheck, AMidiFileImportedEitherWaySoundsTheSame)
{
    // Every onset of this file lies on the semiquaver grid.
    const std::string path = testsupport::CorpusMidiFile("coconut_run2.mid");
    SKIP_WITHOUT_CORPUS(path);
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    const std::vector<uint8_t> old = Import(path, 1);
    const std::vector<uint8_t> current = Import(path, 0);
    ASSERT_GE(old.size(), 4u);
    EXPECT_EQ(old[0], 0x8A);

    Score fromOld;
    ASSERT_TRUE(v2test::Open(fromOld, folder, old));
    EXPECT_TRUE(boxes.Requests().empty());
    Score fromCurrent;
    ASSERT_TRUE(LoadBytes(fromCurrent, current));
    EXPECT_EQ(fromOld.GetSystemCount(), fromCurrent.GetSystemCount());
    // The import's fonts give the character height -64 (1/500 inch).
    EXPECT_EQ(fromOld.GetTemplate().m_namesFont.GetRecord()->GetSize(), 9216);
    EXPECT_EQ(fromOld.GetTemplate().GetCount(), fromCurrent.GetTemplate().GetCount());

    const std::vector<NoteOn> a = NoteOns(Export(ScoreBytes(fromOld)));
    const std::vector<NoteOn> b = NoteOns(Export(ScoreBytes(fromCurrent)));
    EXPECT_GT(a.size(), 500u);
    EXPECT_EQ(a, b);
}

// A MIDI file without notes (its tracks hold only their end) imported into
// either format gives a score the program opens, as an empty score.
TEST(Version2CrossCheck, AMidiFileWithoutNotesGivesAnEmptyScoreEitherWay)
{
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    const std::vector<uint8_t> endOnly{0x00, 0xFF, 0x2F, 0x00};
    for (int tracks : {1, 2}) {
        SCOPED_TRACE(tracks);
        std::vector<uint8_t> midi{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(tracks > 1), 0, uint8_t(tracks), 0, 96};
        for (int t = 0; t < tracks; ++t) {
            midi.insert(midi.end(), {'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(endOnly.size())});
            midi.insert(midi.end(), endOnly.begin(), endOnly.end());
        }
        const std::string path = folder.File("empty.mid");
        WriteBytes(path, midi);
        Score fromCurrent;
        ASSERT_TRUE(LoadBytes(fromCurrent, Import(path, 0)));
        const std::vector<uint8_t> old = Import(path, 1);
        Score fromOld;
        EXPECT_TRUE(v2test::Open(fromOld, folder, old));
        EXPECT_TRUE(boxes.Requests().empty());
        EXPECT_EQ(fromOld.GetTemplate().GetCount(), fromCurrent.GetTemplate().GetCount());
        EXPECT_TRUE(NoteOns(Export(old)).empty());
    }
}

}  // namespace
