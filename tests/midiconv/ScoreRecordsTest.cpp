// The library's reading of the score file records: everything it does not
// use must be passed over by exactly its length, and a damaged or truncated
// file must end in the read-error result, never in a read outside the data.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

using namespace scorefile;
using namespace exporttest;

namespace {

// Two notes per voice; graphics and other records go in between.
Score Baseline()
{
    return ScoreWith({{Note(kQuarter, -7), Note(kQuarter, -6)}});
}

void ExpectBaselineNotes(const Score& s)
{
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 2u);
    const std::vector<Sounding> expected{{0, 240, 60, 0}, {240, 480, 62, 0}};
    EXPECT_EQ(Notes(f.tracks[1]), expected);
}

TEST(ScoreRecords, EveryGraphicObjectKindIsPassedOver)
{
    for (int kind = 0; kind < GraphicTypeCount; ++kind) {
        Graphic g = Kind(kind);
        if (kind == graphicGroup)
            g.members = {Kind(graphicSlur), Kind(graphicPlainText), Kind(graphicGroup)};
        if (kind == graphicRepeatBox)
            continue;  // a repeat box also marks a volta; see below
        Score s = Baseline();
        s.systems[0].staves[0].voices[0].elements[1].graphics = {g, Kind(graphicLine)};
        s.gallery = {g};
        s.galleryNames = {"one"};
        s.pageGraphics = {g, g};
        SCOPED_TRACE(kind);
        ExpectBaselineNotes(s);
    }
}

TEST(ScoreRecords, PolygonOfNoCornersAndUnknownKinds)
{
    Graphic empty = Kind(graphicPolygon);
    empty.corners = 0;
    Score s = Baseline();
    // A kind byte past the last kind has no record after it.
    s.systems[0].staves[0].voices[0].elements[1].graphics = {empty, Kind(GraphicTypeCount), Kind(200)};
    ExpectBaselineNotes(s);
}

TEST(ScoreRecords, ColoursOffsetsAndExtensionBlocksArePassedOver)
{
    Score s = Baseline();
    auto& e = s.systems[0].staves[0].voices[0].elements;
    e[1].colour = 0x123456;
    e[1].xOffset = -300;
    e[1].articulation = 2;
    e[1].stemDirection = 1;
    e[1].extension = {1, 1, 2, 0, 3, 1};  // an accidental shift entry
    Element clef = Clef(88);
    clef.colour = 0x808080;
    Element bar = Bar(kSingle, 2);
    bar.colour = 0xABCDEF;
    Element rest = Rest(kQuarter);
    rest.noValue = true;  // takes no time
    rest.colour = 0x010203;
    e.insert(e.begin() + 1, {clef, bar, rest});
    ExpectBaselineNotes(s);
}

TEST(ScoreRecords, SuppressedAccidentalKeepsTheStep)
{
    Score s = Baseline();
    auto& heads = s.systems[0].staves[0].voices[0].elements[1].heads;
    heads[0].suppressedAccidental = true;
    ExpectBaselineNotes(s);
}

TEST(ScoreRecords, ExplicitChannelsAndJoinsArePassedOver)
{
    Score s = ScoreWith({{Note(kQuarter, -7)}, {Note(kQuarter, -6)}});
    s.templates[1].channel = 5;
    s.joins = 2;
    s.templates[0].lineSet = 0;  // explicit line set of eleven bytes
    s.templates[1].lineSet = 1;
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 3u);
    EXPECT_EQ(Notes(f.tracks[2]).at(0), (Sounding{0, 240, 62, 1}));
}

TEST(ScoreRecords, PageAnchorInAVoiceReadsLikeAChord)
{
    Score s = Baseline();
    Element anchor = Note(kQuarter, -5);
    anchor.type = kPageAnchor;
    s.systems[0].staves[0].voices[0].elements.push_back(anchor);
    const auto notes = Notes(Export(s).tracks[1]);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2], (Sounding{480, 720, 64, 0}));
}

TEST(ScoreRecords, StaffNamingAMissingTemplateSoundsNowhere)
{
    Score s = Baseline();
    Staff ghost;
    ghost.templateIndex = 7;
    ghost.voices.push_back(Voice{{Note(kWhole, 0), Note(kWhole, 0)}});
    s.systems[0].staves.push_back(ghost);
    System next = s.systems[0];
    next.staves.pop_back();
    s.systems.push_back(next);
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 2u);
    // Nor does its time count for the system's end.
    EXPECT_EQ(NoteOnTicks(f.tracks[1]), (std::vector<uint64_t>{0, 240, 480, 720}));
}

TEST(ScoreRecords, EveryTruncationIsAReadError)
{
    Score s = ScoreWith({{Key(2), Time(3, 2), Note(kQuarter, -7), Bar(kRepeatStart),
                          MultiRest(2, 8)},
                         {Note(kHalf, 0)}});
    Element rich = Note(kQuarter, -6);
    rich.graphics = {Kind(graphicGroup), Kind(graphicPolygon), RepeatBox(), Kind(graphicTransposing)};
    rich.verses = {Verse{"1.", "la", true, false}};
    rich.tieBegins = true;
    rich.tuplet = 3;
    s.systems[0].staves[0].voices[0].elements.push_back(rich);
    s.gallery = {Kind(graphicPlainText), Kind(graphicMetafile)};
    s.galleryNames = {"a", "b"};
    s.templates[0].playbackMap = {35, 2, 36, 38};
    const std::vector<uint8_t> full = Write(s);
    // The last four bytes are the trailer, which is not read.
    std::vector<uint8_t> midi;
    for (size_t n = 1; n < full.size() - 4; ++n) {
        const std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
        const ConvertResult r = ConvertBytes(cut, Options(1, 100, 1, 1), midi);
        if (n < 4)
            EXPECT_EQ(r, MIDLANE_WRONG_VERSION) << n;
        else
            EXPECT_EQ(r, MIDLANE_READ_ERROR) << n;
        EXPECT_TRUE(midi.empty());
    }
    EXPECT_EQ(ConvertBytes(std::vector<uint8_t>(full.begin(), full.end() - 4), Options(), midi),
              MIDLANE_SUCCESS);
}

// A score without systems, followed by hand-made system records.
std::vector<uint8_t> WithSystems(const std::vector<uint8_t>& systems)
{
    Score s = Baseline();
    s.systems.clear();
    std::vector<uint8_t> b = Write(s);
    b.resize(b.size() - 5);  // the systems count 0 and the trailer
    b.insert(b.end(), systems.begin(), systems.end());
    return b;
}

TEST(ScoreRecords, AbsurdCountsEndInAReadErrorWithoutHugeAllocations)
{
    std::vector<uint8_t> midi;
    ByteWriter count;
    count.Compact(0xFFFFFFF0u);
    EXPECT_EQ(ConvertBytes(WithSystems(count.data), Options(), midi), MIDLANE_READ_ERROR);

    // One system, one staff, one voice that claims 2^32 - 1 elements.
    ByteWriter w;
    w.fontWritten = true;
    w.Compact(1);
    for (uint8_t b : std::initializer_list<uint8_t>{'S', 0, 0, 255, 3, 120, 0, 0, 0x10})
        w.Byte(b);
    w.Compact(1);
    for (uint8_t b : std::initializer_list<uint8_t>{'V', 4, 3, 0, 0, 0, 0, 0})
        w.Byte(b);
    w.Compact(0xFFFFFFFEu);  // voices
    for (uint8_t b : std::initializer_list<uint8_t>{'C', 10, 3})
        w.Byte(b);
    w.Font();
    w.Byte(0);
    w.EmptyBlock();
    w.Compact(0xFFFFFFFFu);
    w.Byte(kChord);
    EXPECT_EQ(ConvertBytes(WithSystems(w.data), Options(), midi), MIDLANE_READ_ERROR);
}

TEST(ScoreRecords, BytesAfterTheLastSystemAreIgnored)
{
    std::vector<uint8_t> bytes = Write(Baseline());
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    std::vector<uint8_t> midi;
    EXPECT_EQ(ConvertBytes(bytes, Options(), midi), MIDLANE_SUCCESS);
}

TEST(ScoreRecords, DeeplyNestedGroupsAreDamage)
{
    Graphic g = Kind(graphicLine);
    for (int i = 0; i < 200; ++i) {
        Graphic outer = Kind(graphicGroup);
        outer.members = {g};
        g = outer;
    }
    Score s = Baseline();
    s.gallery = {g};
    std::vector<uint8_t> midi;
    EXPECT_EQ(ConvertBytes(Write(s), Options(), midi), MIDLANE_READ_ERROR);
    // Nesting a few levels deep is fine.
    Graphic shallow = Kind(graphicLine);
    for (int i = 0; i < 10; ++i) {
        Graphic outer = Kind(graphicGroup);
        outer.members = {shallow};
        shallow = outer;
    }
    s.gallery = {shallow};
    EXPECT_EQ(ConvertBytes(Write(s), Options(), midi), MIDLANE_SUCCESS);
}

}  // namespace
