// Repeated sections written out (with first and second endings), and the
// verses that become lyric events.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

using namespace scorefile;
using namespace exporttest;

namespace {

// Whole notes told apart by their step (key 60 + 2 per step up).
Element Bar1(int n)
{
    return Note(kWhole, -7 + n);
}

Element WithBox(Element e)
{
    e.graphics.push_back(Kind(graphicSlur));
    e.graphics.push_back(RepeatBox());
    return e;
}

std::vector<std::pair<uint64_t, int>> OnsWithKeys(const smf::Track& t)
{
    std::vector<std::pair<uint64_t, int>> out;
    for (const Sounding& n : Notes(t))
        out.push_back({n.on, n.key});
    return out;
}

using Ons = std::vector<std::pair<uint64_t, int>>;

TEST(ExportRepeats, SectionPlaysAgainAndLaterMusicMovesBack)
{
    std::vector<Element> music{Bar1(0), Bar(kRepeatStart), Bar1(1), Bar(), Bar1(2),
                               Bar(kRepeatEnd),  Time(3, 2), Bar1(3)};
    Score s = ScoreWith({music, music});
    const smf::File f = Export(s, Options(1, 100, 0, 1));
    const Ons expected{{0, 60}, {960, 62}, {1920, 64}, {2880, 62}, {3840, 64}, {4800, 65}};
    EXPECT_EQ(OnsWithKeys(f.tracks[1]), expected);
    // The same list serves every track; the second template's marks are not
    // added twice.
    EXPECT_EQ(OnsWithKeys(f.tracks[2]), expected);
    // The meter change right after the repeat end moves with the music.
    const auto sigs = Metas(f.tracks[0], 0x58);
    ASSERT_EQ(sigs.size(), 2u);
    EXPECT_EQ(sigs[1]->tick, 4800u);
    // Without the option nothing is repeated.
    const smf::File plain = Export(s);
    EXPECT_EQ(NoteOnTicks(plain.tracks[1]), (std::vector<uint64_t>{0, 960, 1920, 2880}));
    EXPECT_EQ(Metas(plain.tracks[0], 0x58)[1]->tick, 2880u);
}

TEST(ExportRepeats, FirstEndingIsLeftOutOfTheRepetition)
{
    Score s = ScoreWith({{Bar1(0), Bar(kRepeatStart), Bar1(1), Bar(), WithBox(Bar1(2)),
                          Bar(kRepeatEnd), WithBox(Bar1(3)), Bar(), Bar1(4)}});
    const smf::File f = Export(s, Options(1, 100, 0, 1));
    const Ons expected{{0, 60}, {960, 62}, {1920, 64}, {2880, 62}, {3840, 65}, {4800, 67}};
    EXPECT_EQ(OnsWithKeys(f.tracks[1]), expected);
}

TEST(ExportRepeats, RepeatEndWithoutStartRepeatsFromTheBeginning)
{
    Score s = ScoreWith({{Bar1(0), Bar(), Bar1(1), Bar(kRepeatEnd), Bar1(2)}});
    const smf::File f = Export(s, Options(1, 100, 0, 1));
    const Ons expected{{0, 60}, {960, 62}, {1920, 60}, {2880, 62}, {3840, 64}};
    EXPECT_EQ(OnsWithKeys(f.tracks[1]), expected);
}

TEST(ExportRepeats, EndAndStartBarlineChainsTwoSections)
{
    Score s = ScoreWith({{Bar1(0), Bar(kRepeatStart), Bar1(1), Bar(kRepeatEndStart), Bar1(2),
                          Bar(kRepeatEnd), Bar1(3)}});
    const smf::File f = Export(s, Options(1, 100, 0, 1));
    const Ons expected{{0, 60}, {960, 62}, {1920, 62}, {2880, 64}, {3840, 64}, {4800, 65}};
    EXPECT_EQ(OnsWithKeys(f.tracks[1]), expected);
}

TEST(ExportRepeats, FirstEndingBeforeTheSectionRepeatsItWhole)
{
    // A repeat box ahead of the repeat start would move the music after the
    // section back in time; the section is repeated whole instead.
    Score s = ScoreWith({{WithBox(Bar1(0)), Bar(kRepeatStart), Bar1(1), Bar(), Bar1(2),
                          Bar(kRepeatEnd), Bar1(3)}});
    const smf::File f = Export(s, Options(1, 100, 0, 1));
    const Ons expected{{0, 60}, {960, 62}, {1920, 64}, {2880, 62}, {3840, 64}, {4800, 65}};
    EXPECT_EQ(OnsWithKeys(f.tracks[1]), expected);
}

TEST(ExportRepeats, RepeatedNotesKeepTheirLengthsAndOrder)
{
    Score s = ScoreWith({{Note(kHalf, -7), Note(kHalf, -6), Bar(kRepeatEnd), Note(kHalf, -5)}});
    const smf::File f = Export(s, Options(1, 90, 0, 1));
    const std::vector<Sounding> expected{{0, 432, 60, 0},    {480, 912, 62, 0},
                                         {960, 1392, 60, 0}, {1440, 1872, 62, 0},
                                         {1920, 2352, 64, 0}};
    EXPECT_EQ(Notes(f.tracks[1]), expected);
}

TEST(ExportLyrics, LabelSyllableAndHyphenMakeOneEventBeforeTheNote)
{
    Element n = Note(kQuarter, -7);
    n.verses.push_back(Verse{"1.", "Hal", true, false});
    Element m = Note(kQuarter, -7);
    m.verses.push_back(std::nullopt);                      // no syllable in verse 1
    m.verses.push_back(Verse{"", "lo\xE9", false, true});  // bytes as stored
    Score s = ScoreWith({{n, m}});
    const smf::File f = Export(s);
    const smf::Track& t = f.tracks[1];
    const auto lyrics = Metas(t, 0x05);
    ASSERT_EQ(lyrics.size(), 2u);
    EXPECT_EQ(lyrics[0]->Text(), "1.Hal-");
    EXPECT_EQ(lyrics[0]->tick, 0u);
    EXPECT_EQ(lyrics[1]->Text(), "lo\xE9_");
    EXPECT_EQ(lyrics[1]->tick, 240u);
    // Each lyric comes directly before its note-on.
    for (size_t i = 0; i + 1 < t.events.size(); ++i)
        if (t.events[i].status == 0xFF && t.events[i].metaType == 0x05) {
            EXPECT_TRUE(t.events[i + 1].IsNoteOn());
            EXPECT_EQ(t.events[i + 1].tick, t.events[i].tick);
        }
    // The option off: no lyric events.
    EXPECT_TRUE(Metas(Export(s, Options(0)).tracks[1], 0x05).empty());
}

TEST(ExportLyrics, SyllablesOfTiedAndRestlessChordsFollowTheirEvents)
{
    Element first = Note(kHalf, -7);
    first.tieBegins = true;
    first.verses.push_back(Verse{"", "Ah", false, true});
    Element second = Note(kQuarter, -7);
    second.tieEnds = true;
    second.verses.push_back(Verse{"", "dropped", false, false});
    Element silent = Chord(kQuarter, {Head{-7, 0, true}});
    silent.verses.push_back(Verse{"", "sung", false, false});
    Score s = ScoreWith({{first, second, silent}});
    const smf::File f = Export(s);
    const auto lyrics = Metas(f.tracks[1], 0x05);
    ASSERT_EQ(lyrics.size(), 2u);
    EXPECT_EQ(lyrics[0]->Text(), "Ah_");
    // A chord whose heads are all silent keeps its lyrics.
    EXPECT_EQ(lyrics[1]->Text(), "sung");
    EXPECT_EQ(lyrics[1]->tick, 720u);
}

}  // namespace
