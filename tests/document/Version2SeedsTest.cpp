// The fuzz seeds of the version-2 reader and of the export's version-2
// path are files of the test writer. With MELVORA_UPDATE_REFERENCES=1 the
// test writes them afresh; otherwise it checks that each one still loads
// and converts.
#include "Version2Support.h"

#include "midiconv/midlane.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace v2write;

// The seed differs between variants only in what ToBytes makes of the variant: the music is one
// system with one staff entry, a single note and an end element.
File Smallest(int variant)
{
    File f;
    f.variant = variant;
    f.AddSystem().Staff(0).Add(Note(2, {{0, 0}})).Add(End());
    return f;
}

// Two systems built alike over three staves, with a value in as many parts of the format as one
// file can take. Staff 0 is entered twice in each system, staff 2 once, and staff 1 gets no entry
// of its own.
File Rich()
{
    File f;
    f.variant = 2;
    f.staves.resize(3);
    f.staves[0].fullName = "Violin\\Vl.";
    f.staves[0].brackets[0] = 49;
    f.staves[2].brackets[0] = 55;
    f.staves[1].brackets[2] = 50;
    f.staves[2].brackets[2] = 56;
    f.staves[2].clef = 74;
    f.header.text = "L\\C\\R";
    f.footer.text = "Page";
    Font font;
    for (int s = 0; s < 2; ++s) {
        System& system = f.AddSystem();
        system.flags = 0x1A07 | (3 << 3);
        system.layoutBits = 0x0400 | (2 << 11);
        StaffRecord& a = system.Staff(0, 1);
        a.lyrics = "1. Hal-le~lu-jah\r\nx$y#z";
        Element first = Note(2, {{0, 0}, {2, 1}});
        first.Signatures(88, 8, 2, 3).Barline(2, 1);
        first.Object(object::Slur(0, 1, 2, 3, 4, 5, 6, 7, 8))
            .Object(object::TupletBracket(1, 0, 0, 9, 9, 3, 3))
            .Object(object::Hairpin(0, 9, 1, 1, 5))
            .Object(object::StaveLines(0, 1, 2, 3))
            .Object(object::RepeatBox(0, 1, 2, 3, 0x12))
            .Object(object::TrillLine(0, 1, 2, 3, 0))
            .Object(object::Text(0, 1, 2, 2 | 8, "t", &font))
            .Object(object::Line(0, 1, 2, 3, 4, 0x25))
            .Object(object::Rectangle(9, 0, 1, 2, 3, 4, 0x13))
            .Object(object::Other(12, 0));
        // The same element goes in three times below, so three neighbours in a row carry the
        // tuplet value 0x03.
        Element triplet = Note(3, {{1, -1}});
        triplet.tuplet = 0x03;
        a.Add(first).Add(triplet).Add(triplet).Add(triplet).Add(Note(2, {{3, 0}}).Mark(0x08)).Add(Rest(0)).Add(End());
        system.Staff(0, 2).Add(Rest(1)).Add(Note(9, {{-3, 0}})).Add(End());
        // This list gets no End, unlike the two before it.
        system.Staff(2).Add(Note(0, {{0, 0}}).ChordByte(0x80 | 0x25)).Add(Note(2, {{1, 0}}));
    }
    // The picture is drawn here instead of being read from disk: 40 by 20 with its left half blue.
    // The extents 1000 and 500 keep that shape of 2 to 1.
    CMetafileDC dc(QRect(0, 0, 40, 20));
    dc.FillSolidRect(CRect(0, 0, 20, 20), RGB(0, 0, 255));
    Picture p;
    p.wmf = WriteWmf(dc.Recording());
    p.xExtent = 1000;
    p.yExtent = 500;
    f.pictures = {p};
    return f;
}

// The name serves as file name in both corpus folders, so it has to be unique among the seeds.
struct Seed {
    std::string name;
    File file;
};

// A seed added or changed here fails the byte comparison until its files have been written with
// the update variable set.
std::vector<Seed> Seeds()
{
    return {{"smallest-0", Smallest(0)}, {"smallest-1", Smallest(1)}, {"smallest-2", Smallest(2)}, {"rich", Rich()}};
}

TEST(Version2Seeds, SeedsAreTheWritersOwnFiles)
{
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    const char* update = std::getenv("MELVORA_UPDATE_REFERENCES");
    // The pointer is tested first because a string must not be built from null, which getenv
    // returns for an unset variable. Values other than exactly "1" leave the files untouched.
    const bool write = update && std::string(update) == "1";
    const fs::path corpus = fs::path(MELVORA_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.file.ToBytes();
        // The reader's seeds: the variant, then what follows the magic.
        std::vector<uint8_t> reader{uint8_t(seed.file.variant)};
        // Four bytes go and one comes in, so the reader's seed is three bytes shorter than the
        // file: 100 bytes would give 97.
        reader.insert(reader.end(), bytes.begin() + 4, bytes.end());
        const std::string readerPath = (corpus / "version2" / seed.name).string();
        const std::string exportPath = (corpus / "midlane_export" / (seed.name + ".v2")).string();
        if (write) {
            WriteBytes(readerPath, reader);
            WriteBytes(exportPath, bytes);
        }
        // This runs after writing too, so an update also proves that the files can be read back
        // unchanged.
        EXPECT_EQ(ReadBytes(readerPath), reader);
        EXPECT_EQ(ReadBytes(exportPath), bytes);

        Score score;
        // A refused file ends the whole test, leaving later seeds unchecked, whereas a difference
        // in the bytes above is only noted.
        ASSERT_TRUE(v2test::Open(score, folder, bytes));
        unsigned char* block = nullptr;
        size_t size = 0;
        const MidiExportOptions options{1, 90, 1, 1};
        EXPECT_EQ(ConvertQNDToMID(nullptr, bytes.data(), bytes.size(), nullptr, &block, &size, &options, nullptr,
                                  nullptr, 0, 100),
                  MIDLANE_SUCCESS);
        // The converter hands out the block through the pointer, so it is given back in each round
        // before the next seed declares its own.
        MidlaneFree(block);
    }
    EXPECT_TRUE(boxes.Requests().empty());
}

}  // namespace
