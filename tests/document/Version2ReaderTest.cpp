// What the version-2 reader makes of each part of a file: page texts,
// staves and their names and joins, systems, element records, ties,
// lyrics, fonts and graphic objects.
#include "Version2Support.h"

#include "graphics/GraphicObject.h"
#include "model/containers/SignCodes.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "platform/MulDiv.h"

#include <gtest/gtest.h>

namespace {

using namespace v2write;

// Each test builds a file with the v2write helpers, passes its bytes through Load, then checks two
// results: the score itself, and the calls that maker recorded, which hold values the finished
// objects no longer show separately. Load gives maker to nobody, so it takes effect simply by
// existing while the file is opened.
class Version2Reader : public ::testing::Test {
protected:
    // Loads the file; the test fails when it is refused.
    void Load(const File& file)
    {
        // The ASSERT macros return from the enclosing function without a value, so Load has to be
        // void.
        ASSERT_TRUE(v2test::Open(score, folder, file.ToBytes()));
        ASSERT_TRUE(boxes.Requests().empty());
    }
    // One stave, one system with one staff record holding the elements.
    static File OneStaff(std::vector<Element> elements, int variant = 1)
    {
        // A new File already has one stave, so Staff(0) works here without resizing staves; tests
        // with more staves resize first.
        File f;
        f.variant = variant;
        StaffRecord& s = f.AddSystem().Staff(0);
        for (Element& e : elements)
            s.Add(std::move(e));
        // The last record of a staff yields no element, whatever it holds. Without this End the
        // last element passed in would be lost.
        s.Add(End());
        return f;
    }

    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    // Keeps one list per object kind, in the order the reader asks for them; the checks below
    // index into these lists.
    v2test::RecordingMaker maker;
    Score score;
};

TEST_F(Version2Reader, PageTextsInThreePartsAndAsOne)
{
    File f = OneStaff({Note(2, {{0, 0}})});
    // The three margins differ from one another, so a reader that mixes up their places gives
    // wrong positions below.
    f.margins[0] = 15;  // top
    f.margins[2] = 25;  // left
    f.margins[3] = 5;   // right
    f.header.text = "Left\\Centre\\Right";
    f.header.y = 10;
    // A single backslash does not split: only the header, with two, becomes three texts. The
    // footer stays one text with the backslash in it and uses the alignment set here.
    f.footer.text = "One\\Text";
    f.footer.y = 8;
    f.footer.alignment = 2;
    f.footer.notOnFirstPage = 1;
    Load(f);

    ASSERT_EQ(maker.texts.size(), 4u);
    const int nl = score.GetTemplate().m_nNormalLine;
    // Margins count in steps of 100 of the paper's unit: 25 on the left and 5 on the right take
    // 2500 and 500 off. The centre text stands at half of this width and the right one at all of
    // it.
    const int width = score.GetPaperWidth() - 2500 - 500;
    // Heights are measured from the top margin, not from the paper's edge: 10 less 15 gives 1000 -
    // 1500 = -500, above the margin. The result is then expressed in 32nds of the normal line.
    const int headerY = MulDiv(1000 - 1500, 32, nl);
    const int footerY = MulDiv(score.GetPaperHeight() - 800 - 1500, 32, nl);
    // One row per text in the order of making: the three header parts from left to right, then the
    // footer.
    struct Expected {
        std::string text;
        int alignment;
        int x;
        int y;
        bool firstPage;
    } expected[] = {
        {"Left", 0, 0, headerY, true},
        {"Centre", 1, MulDiv(width / 2, 32, nl), headerY, true},
        {"Right", 2, MulDiv(width, 32, nl), headerY, true},
        {"One\\Text", 2, MulDiv(width, 32, nl), footerY, false},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Version2Text& t = maker.texts[i];
        EXPECT_EQ(t.text, expected[i].text);
        EXPECT_EQ(t.alignment, expected[i].alignment);
        EXPECT_EQ(t.position, CPoint(expected[i].x, expected[i].y));
        // notOnFirstPage clears just this flag; the odd and even page flags stay set for the
        // footer too.
        EXPECT_EQ((t.flags & CGraphicObject::FlagFirstPage) != 0, expected[i].firstPage);
        EXPECT_EQ(t.flags & (CGraphicObject::FlagOddPages | CGraphicObject::FlagEvenPages),
                  CGraphicObject::FlagOddPages | CGraphicObject::FlagEvenPages);
        // A character height v gives -v * 144 thousandths of a point, so 12096 is the result for
        // -84. Page texts keep it exact, while a text object's own font is rounded to whole
        // points.
        EXPECT_EQ(t.font.GetSize(), 12096);
    }
    // All four hang on the page anchor.
    EXPECT_EQ(v2test::ObjectNames(score.GetPageAnchor()),
              (std::vector<std::string>{"3:0", "3:1", "3:2", "3:3"}));
}

TEST_F(Version2Reader, StaveNamesJoinsAndSounds)
{
    File f;
    f.staves.resize(4);
    // The part before the first backslash is the full name and the rest the name between staves.
    // The short name has no backslash, so its second part stays empty.
    f.staves[0].fullName = "Violin\\Vl.";
    f.staves[0].shortName = "Vl.";
    f.staves[0].description = "Strings";
    // Names split at the first backslash only: "A" and "B\C", unlike a page text, which two
    // backslashes cut into three.
    f.staves[1].fullName = "A\\B\\C";
    // Pass 1 (first bytes): 49 on stave 0 and 55 on stave 2, one brace.
    f.staves[0].brackets[0] = 49;
    // Each of the three bracket bytes is its own pass over the staves, so stave 2 can end the
    // brace here and open a barline group in its third byte.
    f.staves[2].brackets[0] = 55;
    // Pass 2: 50 opens on stave 1, the 49 on stave 2 is no closing, 56
    // on stave 3 closes.
    f.staves[1].brackets[1] = 50;
    // Had this 49 ended the group, the square bracket would run from stave 1 to 2 rather than from
    // 1 to 3.
    f.staves[2].brackets[1] = 49;
    f.staves[3].brackets[1] = 56;
    // Pass 3: barlines through staves 2 and 3.
    f.staves[2].brackets[2] = 49;
    // The group covers staves 2 and 3, but only stave 2 gets BarlineThrough: the flag belongs to
    // the upper stave of each joined pair, so the last stave of a group goes without it.
    f.staves[3].brackets[2] = 55;
    // Sounds by table index: variant 1 reads the index at byte 9.
    f.programs[3] = 0x80 | 20;  // bit 7 is only cleared in the first byte
    // 0x85 in the first entry loses bit 7 and becomes program 5. The same bit in entry 3 stays,
    // and 0x94 = 148 is then clamped to 127.
    f.programs[0] = 0x80 | 5;
    f.volumes[3] = 70;
    f.staves[1].index12 = 3;
    // Variant 1 has to ignore this index. Stave 1 must get the volume 70 of entry 3, which index12
    // names.
    f.staves[1].index0 = 9;
    // An index past the table gives program 0 and volume 80 instead of reading beyond its end.
    f.staves[2].index12 = 16;  // outside the table: the defaults
    // A single-line stave has 0 as both its lowest and its highest line.
    f.staves[3].singleLine = 1;
    // Only stave 0 has a staff record, yet all four templates are expected: they come from the
    // stave table and not from the systems.
    f.AddSystem().Staff(0).Add(End());
    Load(f);

    const CTemplateSystem& t = score.GetTemplate();
    ASSERT_EQ(t.GetCount(), 4);
    EXPECT_EQ(t.GetTemplate(0)->m_strFullName, "Violin");
    EXPECT_EQ(t.GetTemplate(0)->m_strFullNameBetween, "Vl.");
    EXPECT_EQ(t.GetTemplate(0)->m_strShortName, "Vl.");
    EXPECT_EQ(t.GetTemplate(0)->m_strShortNameBetween, "");
    EXPECT_EQ(t.GetTemplate(0)->m_strDescription, "Strings");
    EXPECT_EQ(t.GetTemplate(1)->m_strFullName, "A");
    EXPECT_EQ(t.GetTemplate(1)->m_strFullNameBetween, "B\\C");
    // Joins may overlap: the brace over staves 0 to 2 and the bracket over 1 to 3 both survive.
    EXPECT_EQ(t.GetJoins(), (std::vector<StaveJoin>{{0, 2, StaveJoin::curlyBrace}, {1, 3, StaveJoin::squareBracket}}));
    EXPECT_EQ(t.GetTemplate(0)->m_nBarlineMode, CStaveTemplate::BarlineAcross);
    EXPECT_EQ(t.GetTemplate(2)->m_nBarlineMode, CStaveTemplate::BarlineAcross | CStaveTemplate::BarlineThrough);
    EXPECT_EQ(t.GetTemplate(3)->m_nBarlineMode, CStaveTemplate::BarlineAcross);

    EXPECT_EQ(t.GetTemplate(0)->m_nProgram, 5);
    EXPECT_EQ(t.GetTemplate(1)->m_nProgram, 127);  // clamped to a data byte
    EXPECT_EQ(t.GetTemplate(1)->m_nVolume, 70);
    EXPECT_EQ(t.GetTemplate(2)->m_nProgram, 0);
    EXPECT_EQ(t.GetTemplate(2)->m_nVolume, 80);
    EXPECT_EQ(t.GetTemplate(3)->GetLowestLine(), 0);
    EXPECT_EQ(t.GetTemplate(3)->GetHighestLine(), 0);
}

TEST_F(Version2Reader, Variant0TakesItsTableIndexFromByte7)
{
    File f;
    f.variant = 0;
    f.programs = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Entry 4 holds program 5. Entry 2, named by the index that variant 1 uses, would give 3.
    f.staves[0].index0 = 4;
    f.staves[0].index12 = 2;
    f.AddSystem().Staff(0).Add(End());
    Load(f);
    EXPECT_EQ(score.GetTemplate().GetTemplate(0)->m_nProgram, 5);
}

TEST_F(Version2Reader, FiveRecordsEndingInANoteGiveFourElementsAndTheSignatures)
{
    Element first = Rest(2);
    // The lower number of the meter comes before the upper one and as a power of two: 2 and 3 mean
    // 3 over 2^2, that is 3/4.
    first.Signatures(74, 8, 2, 3);  // bass clef, G major, 3/4
    Element second = Note(3, {{0, 0}});
    // The kind 1 becomes a single barline. The barline is stored on the note after it and so comes
    // out as an element of its own ahead of that note.
    second.Barline(1, -2);
    File f;
    f.flags = 0x01;  // meters as symbols
    System& system = f.AddSystem();
    system.flags |= 0x02;  // the staff's meter also as an element
    StaffRecord& s = system.Staff(0);
    // There is no End here on purpose. The fifth record closes the staff although it is a complete
    // note, which leaves the rest and three chords.
    s.Add(first).Add(second).Add(Note(3, {{1, 0}})).Add(Note(2, {{2, 0}})).Add(Note(2, {{3, 0}}));
    Load(f);

    const CVoice* voice = v2test::VoiceAt(score, 0, 0);
    ASSERT_NE(voice, nullptr);
    using T = CVoiceItem;
    // The template's treble clef gives way to the bass clef after it.
    EXPECT_EQ(v2test::Types(*voice), (std::vector<int>{T::typeClef, T::typeKeySig, T::typeTimeSig, T::typeRest,
                                                         T::typeBarline, T::typeChord, T::typeChord, T::typeChord}));
    EXPECT_EQ(ClefCodeOf(voice->GetAt(0)).GetCode(), 74);
    EXPECT_EQ(KeyCodeOf(voice->GetAt(1)).GetCode(), 8);
    const CMeter meter = MeterCodeOf(voice->GetAt(2));
    EXPECT_EQ(meter.GetNumerator(), 3);
    EXPECT_EQ(meter.GetLog2(), 2);
    EXPECT_TRUE(meter.IsSymbol());
    // The staff carries the meter itself as well, equal to the one standing among the elements.
    EXPECT_EQ(score.GetSystems()[0]->GetStaff(0)->GetMeter(), meter);
    EXPECT_EQ(static_cast<const CBarline*>(voice->GetAt(4))->GetKind(), CBarline::single);
    // The -2 given with the barline shifts the chord behind it (index 5), not the barline at index
    // 4.
    EXPECT_EQ(static_cast<const CDurationItem*>(voice->GetAt(5))->GetXOffset(), -2);
}

TEST_F(Version2Reader, ElementBytesBecomeTheElementsFields)
{
    // The note value 9 stands for a breve and the last argument is the number of dots. Each pair
    // is a head's step and alteration.
    Element chord = Note(9, {{3, 1}, {-2, -2}, {5, 0}, {3, 0}}, 1);  // a dotted breve; step 3 twice
    chord.value |= 0x40;                  // small
    // Bits of the mark byte: 0x01 splits the beam, 0x02 joins it, 0x04 hides, 0x10 forces the
    // accidental and the bits from 5 up hold the head shape. With both beam bits set the result is
    // beamJoin.
    chord.Mark(0x02 | 0x01 | 0x04 | 0x10 | (3 << 5));  // join wins, invisible, forced, shape 3
    // Bit 7 is the breath mark, bits 4 and 5 the stem (1 up, 2 down, 3 none) and the low four bits
    // the articulation, here 0xA5 in all.
    chord.ChordByte(0x80 | (2 << 4) | 5);  // breath mark, stem down, normal accent
    // Only the low part of the tuplet byte is kept: 0x13 arrives as 0x03.
    chord.tuplet = 0x13;
    Element grace = Note(3, {{0, 0}});
    // Bit 7 of the value byte makes a note without time value, as bit 6 above makes a small one.
    grace.value |= 0x80;
    grace.Mark(0x01).ChordByte((3 << 4) | 12);  // split, no stem, an articulation past the table
    Element up = Note(2, {{0, 0}});
    up.ChordByte(1 << 4);
    Load(OneStaff({chord, grace, up, Rest(0), Rest(9, 2), Note(2, {{0, 0}})}));

    const CVoice* voice = v2test::VoiceAt(score, 0, 0);
    ASSERT_NE(voice, nullptr);
    const auto chords = v2test::Chords(*voice);
    ASSERT_EQ(chords.size(), 4u);
    const CChord& c = *chords[0];
    EXPECT_EQ(c.GetNoteValue(), CDurationItem::Breve);
    EXPECT_EQ(c.GetDots(), 1);
    // The second head on step 3 took the first one away again.
    ASSERT_EQ(c.GetHeadCount(), 2);
    EXPECT_EQ(c.GetHead(0).GetStep(), -2);
    EXPECT_EQ(c.GetHead(0).GetAlteration(), -2);
    EXPECT_EQ(c.GetHead(1).GetStep(), 5);
    EXPECT_EQ(c.GetHead(1).GetAccidentalMode(), 1);
    EXPECT_EQ(c.GetHead(1).GetShape(), 3);
    EXPECT_TRUE(c.IsSmall());
    EXPECT_TRUE(c.IsInvisible());
    EXPECT_FALSE(c.HasNoValue());
    EXPECT_EQ(c.GetBeamMode(), CDurationItem::beamJoin);
    EXPECT_EQ(c.GetStemDirection(), CChord::stemDown);
    EXPECT_EQ(c.GetArticulation(), CChord::artNormalAccent);
    EXPECT_EQ(c.GetTuplet().GetByte(), 0x03);
    // Bit 7 is set on the first chord alone, so exactly one breath mark is asked for, and it hangs
    // on that chord.
    EXPECT_EQ(maker.breathMarks, 1);
    EXPECT_EQ(v2test::ObjectNames(&c), std::vector<std::string>{"breath"});

    const CChord& g = *chords[1];
    EXPECT_TRUE(g.HasNoValue());
    EXPECT_EQ(g.GetBeamMode(), CDurationItem::beamSplit);
    EXPECT_EQ(g.GetStemDirection(), CChord::stemNone);
    EXPECT_EQ(g.GetArticulation(), CChord::artNone);
    EXPECT_EQ(chords[2]->GetStemDirection(), CChord::stemUp);

    // A whole rest is a one-bar rest; a breve rest keeps its value.
    const auto* whole = static_cast<const CRest*>(voice->GetAt(4));
    // The rest is at index 4 because the clef from the template takes index 0 and the three chords
    // follow it.
    ASSERT_EQ(whole->GetType(), CVoiceItem::typeRest);
    EXPECT_EQ(whole->GetBarCount(), 1);
    const auto* breve = static_cast<const CRest*>(voice->GetAt(5));
    EXPECT_EQ(breve->GetNoteValue(), CDurationItem::Breve);
    EXPECT_EQ(breve->GetDots(), 2);
    // A bar count of 0 marks a rest that lasts its written value, here a breve with two dots.
    EXPECT_EQ(breve->GetBarCount(), 0);
}

TEST_F(Version2Reader, TiesWithinARecordAndFromThePreviousSystem)
{
    // A tie is stored only on the note it starts from, as mark bit 0x08. The reader has to set the
    // other end on the next chord, including the first chord of that stave in the next system.
    File f;
    f.staves.resize(2);
    System& one = f.AddSystem();
    one.Staff(0).Add(Note(2, {{0, 0}}).Mark(0x08)).Add(Note(2, {{0, 0}}).Mark(0x08)).Add(Note(2, {{0, 0}}))
        .Add(Rest(2)).Add(Note(2, {{0, 0}}).Mark(0x08)).Add(End());
    // This stave has no tie at all. If the next system were matched by position, its first record,
    // again stave 1, would wrongly receive the tie left open on stave 0.
    one.Staff(1).Add(Note(2, {{0, 0}})).Add(End());
    System& two = f.AddSystem();
    // Stave 1 first this time: the tie is found by stave, not by place.
    two.Staff(1).Add(Note(2, {{0, 0}})).Add(End());
    two.Staff(0).Add(Note(2, {{0, 0}})).Add(Note(2, {{0, 0}})).Add(End());
    Load(f);

    auto ties = [](const CVoice& voice) {
        // The first of the pair is the tie arriving from the chord before, the second the one
        // leading on to the chord after.
        std::vector<std::pair<bool, bool>> t;
        for (const CChord* c : v2test::Chords(voice))
            t.emplace_back(c->IsTied(0), c->IsTied(1));
        return t;
    };
    using P = std::pair<bool, bool>;
    // The third chord carries no mark, so the rest after it separates nothing. The fourth is tied
    // onward although its record is the last before End.
    EXPECT_EQ(ties(*v2test::VoiceAt(score, 0, 0)),
              (std::vector<P>{{false, true}, {true, true}, {true, false}, {false, true}}));
    EXPECT_EQ(ties(*v2test::VoiceAt(score, 1, 0)), (std::vector<P>{{true, false}, {false, false}}));
    EXPECT_EQ(ties(*v2test::VoiceAt(score, 1, 1)), (std::vector<P>{{false, false}}));
}

TEST_F(Version2Reader, LyricsLinesBecomeVerses)
{
    // Syllables go to the chords in turn. In the first case "~" passes over chord 2, so "lu" lands
    // on chord 3, and the syllable carried over it, "le", is aligned left. A leading number with
    // its point and space becomes the label, not part of the syllable.
    struct Case {
        int variant;
        std::string text;
        // Per chord: verse, syllable, label, align left, extender, hyphen.
        std::vector<std::tuple<int, std::string, std::string, int, int, int>> syllables;
        // These chords must report no syllable at all, rather than an empty one.
        std::vector<int> bare;  // chords without a syllable in verse 0
    } cases[] = {
        {1, "1. Hal-le~lu-jah",
         {{0, "Hal", "1. ", 0, 0, 1}, {1, "le", "", 1, 0, 0}, {3, "lu", "", 0, 0, 1}, {4, "jah", "", 0, 0, 0}},
         {2}},
        // The substitutes stand for a space and a hyphen, in variants 1
        // and 2 only; an extender needs a carried syllable.
        {1, "a$b x#y_~ end_", {{0, "a b", "", 0, 0, 0}, {1, "x-y", "", 1, 1, 0}, {3, "end", "", 0, 0, 0}}, {2}},
        {0, "a$b x#y", {{0, "a$b", "", 0, 0, 0}, {1, "x#y", "", 0, 0, 0}}, {}},
        // More syllables than chords: the line ends with the chords.
        {2, "12. one two three four five six", {{0, "one", "12. ", 0, 0, 0}, {4, "five", "", 0, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        File f;
        f.variant = c.variant;
        StaffRecord& s = f.AddSystem().Staff(0);
        // Every case gets a second line, so the end of the first verse is also checked: neither CR
        // nor LF may end up in its last syllable.
        s.lyrics = c.text + "\r\nsecond";
        s.baseline = -6;
        s.verseDistance = 5;
        s.lyricsFont.v = -50;
        for (int i = 0; i < 5; ++i)
            s.Add(Note(2, {{i, 0}}));
        s.Add(End());
        // Each case needs a score of its own, while Load would fill the fixture's single one
        // again.
        Score loaded;
        ASSERT_TRUE(v2test::Open(loaded, folder, f.ToBytes()));
        const CVoice& voice = *v2test::VoiceAt(loaded, 0, 0);
        EXPECT_EQ(voice.GetLyricBaseline(), -6);
        EXPECT_EQ(voice.GetVerseDistance(), 5);
        // 50 * 144 = 7200 thousandths, that is 7.2 pt. The lyrics font is not rounded to whole
        // points.
        EXPECT_EQ(voice.GetLyricsFont().GetRecord()->GetSize(), 7200);
        const auto chords = v2test::Chords(voice);
        ASSERT_EQ(chords.size(), 5u);
        for (const auto& [index, text, label, left, extender, hyphen] : c.syllables) {
            // Declared inside the loop so that nothing from the previous chord can pass for a
            // value of this one.
            CLyricSyllable syllable;
            ASSERT_TRUE(chords[size_t(index)]->GetSyllable(0, syllable)) << index;
            EXPECT_EQ(syllable.m_strSyllable, text);
            EXPECT_EQ(syllable.m_strLabel, label);
            EXPECT_EQ(syllable.m_bAlignLeft, left);
            EXPECT_EQ(syllable.m_bExtender, extender);
            EXPECT_EQ(syllable.m_bHyphen, hyphen);
        }
        CLyricSyllable none;
        for (int index : c.bare)
            EXPECT_FALSE(chords[size_t(index)]->GetSyllable(0, none)) << index;
        // The line after CR LF is the second verse.
        CLyricSyllable second;
        ASSERT_TRUE(chords[0]->GetSyllable(1, second));
        EXPECT_EQ(second.m_strSyllable, "second");
    }
}

TEST_F(Version2Reader, SystemRecordsAndTheirStaves)
{
    File f;
    f.variant = 2;
    f.staves.resize(3);
    f.beamMode = 4;
    f.tempo = 72;
    System& one = f.AddSystem();
    // The word is 0x1A29: bit 0 justifies, 5 sits from bit 3 up, and the high byte 0x1A is the
    // left margin 26.
    one.flags = 0x1A01 | (5 << 3);  // justify, short names, c1 5, margin 26
    one.layoutBits = 0x0400 | (3 << 11) | 0x8000;  // restart, c2 3, page break
    // The second argument picks the voice's stem mode: 1 stays 1, 2 becomes -1 and 0 stays 0. Two
    // records for the same stave become two voices of one staff.
    StaffRecord& a = one.Staff(2, 1);
    // Extra space is held between 0 and 100, so 130 is cut to 100 and the -4 below is raised to 0.
    a.extraAbove = 130;
    a.extraBelow = -4;
    a.Add(End());
    one.Staff(2, 2).Add(End());  // the second voice of stave 2
    one.Staff(0, 0).Add(End());
    System& two = f.AddSystem();
    // 0x7F in the high byte is no width but asks for the automatic margin. Bit 0 is clear, so this
    // system is not justified.
    two.flags = 0x7F00;
    two.Staff(1).Add(End());
    Load(f);

    ASSERT_EQ(score.GetSystemCount(), 2);
    const CSystem& s1 = *score.GetSystems()[0];
    EXPECT_EQ(s1.GetTempo(), 72);
    EXPECT_EQ(s1.GetBeamGrouping(), 4);
    EXPECT_EQ(s1.GetFlags() & CSystem::StoredFlags,
              CSystem::FlagJustify | CSystem::FlagNewPage | CSystem::NamesShort);
    EXPECT_EQ(s1.GetLeftMargin(), 0x1A);
    EXPECT_TRUE(s1.IsNumberingReset());
    // The 5 and 3 stored with this system do not count for itself; their sum 8 turns up as the
    // correction of the system after it.
    EXPECT_EQ(s1.GetBarNumberCorrection(), 0);
    // Staves in template order, whatever the order of the records.
    ASSERT_EQ(s1.GetStaffCount(), 2);
    EXPECT_EQ(s1.GetStaff(0)->GetTemplateIndex(), 0);
    const CStaff& staff2 = *s1.GetStaff(1);
    EXPECT_EQ(staff2.GetTemplateIndex(), 2);
    EXPECT_EQ(staff2.GetExtraAbove(), 100);
    EXPECT_EQ(staff2.GetExtraBelow(), 0);
    ASSERT_EQ(staff2.GetVoiceCount(), 2);
    EXPECT_EQ(staff2.GetVoice(0)->GetStemMode(), 1);
    EXPECT_EQ(staff2.GetVoice(1)->GetStemMode(), -1);
    EXPECT_EQ(s1.GetStaff(0)->GetVoice(0)->GetStemMode(), 0);

    const CSystem& s2 = *score.GetSystems()[1];
    EXPECT_EQ(s2.GetBarNumberCorrection(), 8);  // c1 + c2 of the system before
    EXPECT_EQ(s2.GetLeftMargin(), CSystem::AutomaticMargin);
    EXPECT_FALSE(s2.IsNumberingReset());
    EXPECT_EQ(s2.GetFlags() & CSystem::StoredFlags, CSystem::NamesShort);
}

TEST_F(Version2Reader, FontsOfNamesAndTexts)
{
    File f;
    f.namesFont.v = -84;
    f.namesFont.face = "Arial";
    f.namesFont.weight = 700;
    f.namesFont.italic = 1;
    // This height must have no influence: the size expected below, 12096, comes from v alone.
    f.namesFont.height = -300;
    // Used only by the text of mode 1. The low bits of the text's fourth argument choose the font:
    // 0 music, 1 this one, 2 the text's own, and 5 falls back to Times New Roman at 12 pt.
    f.defaultFont.face = "Courier New";
    Font mode2;
    mode2.v = -84;  // 12096, made whole points: 12000
    mode2.face = "Garamond";
    Font small;
    // 3 * 144 = 432 thousandths is less than half a point, so the nearest whole point is 0.
    small.v = -3;  // 432 rounds to no point
    Element e = Note(2, {{0, 0}});
    e.Object(object::Text(0, 10, -20, 0, "m"))                 // the music font
        .Object(object::Text(0, 0, 0, 1 | 0x08, "default"))  // the score's font, centred
        .Object(object::Text(0, 0, 0, 2, "own", &mode2))
        .Object(object::Text(0, 0, 0, 2, "tiny", &small))
        .Object(object::Text(0, 0, 0, 5, "other"));
    StaffRecord& s = f.AddSystem().Staff(0);
    s.Add(e).Add(End());
    Load(f);

    const CFontRecord* names = score.GetTemplate().m_namesFont.GetRecord();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetSize(), 12096);
    EXPECT_EQ(names->lfFaceName, "Arial");
    EXPECT_EQ(names->lfWeight, 700);
    EXPECT_EQ(names->lfItalic, 1);
    EXPECT_EQ(names->m_color, 0u);

    ASSERT_EQ(maker.texts.size(), 5u);
    EXPECT_EQ(maker.texts[0].font.lfFaceName, CFontRecord(CFontRecord::musicFont).lfFaceName);
    EXPECT_EQ(maker.texts[0].font.GetSize(), 18000);
    EXPECT_EQ(maker.texts[0].position, CPoint(10, -20));
    EXPECT_EQ(maker.texts[0].alignment, 0);
    EXPECT_EQ(maker.texts[1].font.lfFaceName, "Courier New");
    EXPECT_EQ(maker.texts[1].alignment, 1);
    EXPECT_EQ(maker.texts[2].font.lfFaceName, "Garamond");
    EXPECT_EQ(maker.texts[2].font.GetSize(), 12000);
    EXPECT_EQ(maker.texts[2].text, "own");
    EXPECT_EQ(maker.texts[3].font.GetSize(), 0);
    EXPECT_EQ(maker.texts[4].font.lfFaceName, "Times New Roman");
    EXPECT_EQ(maker.texts[4].font.GetSize(), 12000);
}

// The 16-bit character height of a damaged file gives sizes far beyond the
// font dialog's (4718 pt, or below nothing): they are held to its range.
TEST_F(Version2Reader, AbsurdFontSizesAreHeldToTheFontDialogsRange)
{
    File f;
    // -32768 has no positive counterpart in 16 bits. Negated in a wider type it gives 32768 * 144
    // = 4718592 and is cut to MaxSize; kept in 16 bits it would stay negative and end at the other
    // limit.
    f.namesFont.v = -32768;
    Font huge;
    huge.v = -32768;
    Font negative;
    negative.v = 32767;
    Element e = Note(2, {{0, 0}});
    e.Object(object::Text(0, 0, 0, 2, "huge", &huge)).Object(object::Text(0, 0, 0, 2, "negative", &negative));
    StaffRecord& s = f.AddSystem().Staff(0);
    s.lyrics = "la";
    // A positive v gives a negative size, -4718448 here, which is raised to MinSize.
    s.lyricsFont.v = 32767;
    s.Add(e).Add(End());
    Load(f);

    EXPECT_EQ(score.GetTemplate().m_namesFont.GetRecord()->GetSize(), CFontRecord::MaxSize);
    EXPECT_EQ(score.GetVoice(0, 0, 0)->GetLyricsFont().GetRecord()->GetSize(), CFontRecord::MinSize);
    ASSERT_EQ(maker.texts.size(), 2u);
    EXPECT_EQ(maker.texts[0].font.GetSize(), CFontRecord::MaxSize);
    EXPECT_EQ(maker.texts[1].font.GetSize(), CFontRecord::MinSize);
}

TEST_F(Version2Reader, EveryObjectKindIsParsedAndAttachedToItsElement)
{
    Element first = Note(2, {{0, 0}});
    // The first argument is the anchor offset, which shows up in the low bits of the flags
    // (0xE001); the other eight are the four points in drawing order.
    first.Object(object::Slur(1, 1, 2, 3, 4, 5, 6, 7, 8))
        .Object(object::TupletBracket(0, -1, -2, 30, -2, 0x03, 3))
        .Object(object::TupletBracket(0, 0, 0, 1, 1, 0x02, 5))
        .Object(object::TupletBracket(0, 0, 0, 1, 1, 0x01, 6))
        .Object(object::Hairpin(0, 90, 4, 10, 20))   // a = 0, x1 > x2: decrescendo
        .Object(object::Hairpin(2, 90, 4, 10, 20))   // a != 0: crescendo
        .Object(object::Hairpin(0, 10, -4, 90, 6));  // x1 < x2: crescendo
    Element second = Rest(2);
    second.Object(object::Other(12, 7))  // unknown kinds: their two bytes
        .Object(object::Other(-3, 7))
        .Object(object::StaveLines(3, 40, -5, 6))
        .Object(object::RepeatBox(1, 50, 2, -3, 0x10))
        .Object(object::RepeatBox(1, 50, 2, -3, 0x02))
        .Object(object::TrillLine(0, 30, 1, 2, 0x01))
        .Object(object::TrillLine(0, 30, 1, 2, 0x00))
        .Object(object::Line(4, 1, 2, 3, 4, 0x3A))
        .Object(object::Rectangle(8, 0, 1, 2, 3, 4, 0x15))
        .Object(object::Rectangle(9, 0, 1, 2, 3, 4, 0x27))
        .Object(object::Rectangle(8, 0, 1, 2, 3, 4, 0x03));
    // This record stands between others and is not the closing one. Its line must still be read,
    // or the bytes after it would be taken at the wrong place.
    Element dropped = End();
    dropped.Object(object::Line(0, 0, 0, 1, 1, 1));
    Load(OneStaff({first, second, dropped, Note(2, {{0, 0}})}));

    ASSERT_EQ(maker.slurs.size(), 1u);
    const Version2Slur& slur = maker.slurs[0];
    // 0xE000 is present in the flags of every object checked here; only the low bits vary with the
    // anchor offset.
    EXPECT_EQ(slur.flags, 0xE001);
    EXPECT_EQ(std::vector<CPoint>({slur.start, slur.control1, slur.control2, slur.end}),
              (std::vector<CPoint>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));

    ASSERT_EQ(maker.brackets.size(), 3u);
    EXPECT_EQ(maker.brackets[0].start, CPoint(-1, -2));
    EXPECT_EQ(maker.brackets[0].end, CPoint(30, -2));
    EXPECT_EQ(maker.brackets[0].number, 3);
    // The low two bits of the bracket's byte are not the placement itself: 3 gives 1, 2 gives 0
    // and 1 gives 2.
    EXPECT_EQ(maker.brackets[0].placement, 1);
    EXPECT_EQ(maker.brackets[1].placement, 0);
    EXPECT_EQ(maker.brackets[2].placement, 2);

    ASSERT_EQ(maker.hairpins.size(), 3u);
    EXPECT_TRUE(maker.hairpins[0].decrescendo);
    // A decrescendo is turned round to run from left to right at height y1: x2 = 10 to x1 = 90.
    // The opening is twice the difference of the heights, 2 * (20 - 4) = 32.
    EXPECT_EQ(maker.hairpins[0].start, CPoint(10, 4));
    EXPECT_EQ(maker.hairpins[0].end, CPoint(90, 4));
    EXPECT_EQ(maker.hairpins[0].opening, 32);
    EXPECT_FALSE(maker.hairpins[1].decrescendo);
    // The crescendo with an anchor offset keeps its ends as stored, even though x1 is the larger
    // number.
    EXPECT_EQ(maker.hairpins[1].start, CPoint(90, 4));
    EXPECT_EQ(maker.hairpins[1].end, CPoint(10, 4));
    EXPECT_FALSE(maker.hairpins[2].decrescendo);
    EXPECT_EQ(maker.hairpins[2].end, CPoint(90, -4));
    EXPECT_EQ(maker.hairpins[2].opening, 20);

    // That these values arrive intact also shows that the two unknown kinds before them were
    // skipped by the right number of bytes.
    ASSERT_EQ(maker.staveLines.size(), 1u);
    EXPECT_EQ(maker.staveLines[0].flags, 0xE003);
    EXPECT_EQ(maker.staveLines[0].height, 40);
    EXPECT_EQ(maker.staveLines[0].leftOffset, -5);
    EXPECT_EQ(maker.staveLines[0].rightOffset, 6);
    ASSERT_EQ(maker.repeatBoxes.size(), 2u);
    // Bit 0x10 leaves the right side open. In the second box it is clear, and the low bits give
    // the number 2 for both first and last.
    EXPECT_FALSE(maker.repeatBoxes[0].rightClosed);
    EXPECT_EQ(maker.repeatBoxes[0].firstNumber, 1);  // 0 counts as 1
    EXPECT_EQ(maker.repeatBoxes[0].lastNumber, 0);
    EXPECT_TRUE(maker.repeatBoxes[1].rightClosed);
    EXPECT_EQ(maker.repeatBoxes[1].firstNumber, 2);
    EXPECT_EQ(maker.repeatBoxes[1].lastNumber, 2);
    EXPECT_EQ(maker.repeatBoxes[1].height, 50);
    ASSERT_EQ(maker.trills.size(), 2u);
    // The bit works the other way round: 0x01 leaves the trill sign out and 0x00 draws it.
    EXPECT_FALSE(maker.trills[0].withTrillSign);
    EXPECT_TRUE(maker.trills[1].withTrillSign);
    // The second line is that of the record without element.
    ASSERT_EQ(maker.lines.size(), 2u);
    EXPECT_EQ(maker.lines[0].flags, 0xE004);
    EXPECT_EQ(maker.lines[0].end, CPoint(3, 4));
    // Only the low four bits are the width; 0x3A gives 0x0A.
    EXPECT_EQ(maker.lines[0].width, 0x0A);
    ASSERT_EQ(maker.rectangles.size(), 3u);
    // 0x10 fills with black, 0x20 with white, and neither leaves the shape empty. The low bits are
    // the width, so 0x15 is black with width 5.
    EXPECT_TRUE(maker.rectangles[0].filled);
    EXPECT_EQ(maker.rectangles[0].fill, RGB(0, 0, 0));
    EXPECT_EQ(maker.rectangles[0].width, 5);
    EXPECT_EQ(maker.rectangles[1].type, 9);
    EXPECT_EQ(maker.rectangles[1].fill, RGB(255, 255, 255));
    EXPECT_FALSE(maker.rectangles[2].filled);

    // Each element keeps its own objects in record order; the objects of
    // the record without element are gone.
    const CVoice& voice = *v2test::VoiceAt(score, 0, 0);
    // A name is the type code and a count within that type. Index 1 is the first record's element,
    // since the template's clef is at 0.
    EXPECT_EQ(v2test::ObjectNames(voice.GetAt(1)),
              (std::vector<std::string>{"9:0", "13:0", "13:1", "13:2", "11:0", "11:1", "11:2"}));
    // The file's kinds 8 and 9 both become type 5, so the three rectangles share one count.
    EXPECT_EQ(v2test::ObjectNames(voice.GetAt(2)),
              (std::vector<std::string>{"10:0", "12:0", "12:1", "15:0", "15:1", "6:0", "5:0", "5:1", "5:2"}));
    // Seven on the first element, nine on the second and the one line that was made and then
    // dropped. The two unknown kinds are not made at all.
    EXPECT_EQ(maker.made.size(), 17u);
}

}  // namespace
