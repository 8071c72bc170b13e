// Element records written and read byte for byte: the record head, the
// duration part, rests, note heads, chords and the page anchor.
#include "model/codings/ArchiveField.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Rest.h"
#include "tests/model/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace elementtest;

namespace {

// Writes one head with no record around it, so a test can look at its two bytes alone.
Bytes HeadBytes(const CNoteHead& head)
{
    CArchive ar = CArchive::ForWriting();
    // Serialize both reads and writes, so it is not const. The cast lets tests pass a const
    // reference to a head that is only written here.
    const_cast<CNoteHead&>(head).Serialize(ar);
    return ar.TakeData();
}

// The reverse of HeadBytes. It does not check that the archive was used up.
CNoteHead ReadHead(const Bytes& bytes)
{
    CArchive ar = CArchive::ForReading(bytes);
    CNoteHead head;
    head.Serialize(ar);
    return head;
}

}  // namespace

// The smallest chord record, byte by byte: an empty extension block, duration flags 0, value 2 for
// a quarter, chord flags 0, one head, then the head's step 0 and its second byte. That byte is
// 0x10 because the alteration is stored plus 2 and shifted up three bits.
TEST(ElementRecord, QuarterChordIsHeadDurationFlagsAndOneHead)
{
    CChord chord;
    EXPECT_EQ(Hex(WriteRecord(chord)), "00 00 02 00 01 00 10");
}

// Steps run from -64 to 63, so bits 6 and 7 of a plain step byte are equal. Suppression flips bit
// 7 to make them differ: -3 is FD and becomes 7D. The reader sees the difference, restores the bit
// and gets -3 back.
TEST(ElementRecord, SuppressedAccidentalFlipsBitSevenOfTheStep)
{
    CNoteHead head;
    head.SetStep(-3);
    head.SetAlteration(1);
    head.SetAccidentalMode(CNoteHead::accSuppressed);
    EXPECT_EQ(Hex(HeadBytes(head)), "7D 18");

    const CNoteHead back = ReadHead({0x7D, 0x18});
    EXPECT_EQ(back.GetStep(), -3);
    EXPECT_EQ(back.GetAlteration(), 1);
    EXPECT_EQ(back.GetRawAccidentalMode(), CNoteHead::accSuppressed);
}

// The second byte holds the shape in its low three bits, then the alteration plus 2, then 0x40 for
// forced and 0x80 for silent. Silent with alteration 2 and shape 7 gives 0x80 + 0x20 + 7 = A7. The
// steps 63 and -64 are the ends of the range, where a slip in the suppressed bit would turn one
// step into another.
TEST(ElementRecord, HeadBytesCarryShapeForcedAndSilent)
{
    struct Case {
        int step, alteration, shape, mode;
        bool silent;
        const char* bytes;
    };
    const Case cases[] = {
        {0, 0, 0, CNoteHead::accAutomatic, false, "00 10"},
        {63, -2, 5, CNoteHead::accForced, false, "3F 45"},
        {-64, 2, 7, CNoteHead::accAutomatic, true, "C0 A7"},
        {63, 0, 0, CNoteHead::accSuppressed, false, "BF 10"},
        {-64, 0, 0, CNoteHead::accSuppressed, false, "40 10"},
    };
    for (const Case& c : cases) {
        CNoteHead head;
        head.SetStep(c.step);
        head.SetAlteration(c.alteration);
        head.SetShape(c.shape);
        head.SetAccidentalMode(c.mode);
        head.SetSilent(c.silent);
        EXPECT_EQ(Hex(HeadBytes(head)), c.bytes) << "step " << c.step;
        // Each row is also read back, so writer and reader cannot drift apart unnoticed.
        const CNoteHead back = ReadHead(HeadBytes(head));
        EXPECT_EQ(back.GetStep(), c.step);
        EXPECT_EQ(back.GetAlteration(), c.alteration);
        EXPECT_EQ(back.GetShape(), c.shape);
        EXPECT_EQ(back.GetRawAccidentalMode(), c.mode);
        EXPECT_EQ(back.IsSilent(), c.silent);
    }
}

// The beam mode byte in the chord part says only 1, a plain join. The difference is carried by tag
// 4, which has no data, in the four-byte block at the front. A reader that skips the block would
// still find a valid beam mode.
TEST(ElementRecord, SubgroupBeamModeTravelsAsJoinPlusExtensionEntry)
{
    CChord chord;
    chord.SetBeamMode(CDurationItem::beamSubgroup);
    const Bytes bytes = WriteRecord(chord);
    EXPECT_EQ(Hex(bytes), "04 01 04 00 01 00 02 01 01 01 00 10");
    auto back = ReadAs<CChord>(bytes, CVoiceItem::typeChord);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetBeamMode(), CDurationItem::beamSubgroup);
}

TEST(ElementRecord, BracketedAccidentalWritesForcedBitAndTagTwo)
{
    // The bracket has no bit in the head's own bytes. They say forced, 0x48 being 0x40 plus
    // alteration -1, and tag 2 in the block adds the bracket for head 0.
    CChord chord(CDurationItem::Quarter, 0, 2, -1);
    chord.GetHead(0).SetAccidentalMode(CNoteHead::accForced);
    chord.GetHead(0).SetAccidentalBracketed(true);
    chord.GetHead(0).SetAccidentalShift(-3);
    const Bytes bytes = WriteRecord(chord);
    // Block: mark, tag 1 {head 0, shift -3}, tag 2 {head 0}, mark.
    EXPECT_EQ(Hex(bytes), "09 01 01 02 00 FD 02 01 00 01 00 02 00 01 02 48");
    auto back = ReadAs<CChord>(bytes, CVoiceItem::typeChord);
    ASSERT_TRUE(back);
    // The raw mode tells bracketed from forced, while GetAccidentalMode answers forced for both.
    // Code that must keep the bracket has to use the raw one.
    EXPECT_EQ(back->GetHead(0).GetRawAccidentalMode(), CNoteHead::accBracketed);
    EXPECT_EQ(back->GetHead(0).GetAccidentalMode(), CNoteHead::accForced);
    EXPECT_EQ(back->GetHead(0).GetAccidentalShift(), -3);
}

TEST(ElementRecord, AccidentalShiftsOfTheWholeEditingRangeComeBack)
{
    // The editing keys and the Heads page shift up to 16 quarter spaces;
    // a stored byte beyond that is cut to the range.
    for (int shift : {-16, -5, 4, 16}) {
        CChord chord(CDurationItem::Quarter, 0, 2, 1);
        chord.GetHead(0).SetAccidentalShift(shift);
        auto back = ReadAs<CChord>(WriteRecord(chord), CVoiceItem::typeChord);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetHead(0).GetAccidentalShift(), shift);
    }
    CChord chord(CDurationItem::Quarter, 0, 2, 1);
    // 40 lies outside the range and comes back as 16. Only the round trip is checked, not which
    // step cuts the value.
    chord.GetHead(0).SetAccidentalShift(40);
    auto back = ReadAs<CChord>(WriteRecord(chord), CVoiceItem::typeChord);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetHead(0).GetAccidentalShift(), 16);
}

// The stored count is 3, but the chord ends up with two heads: the second 5 is dropped and the 2
// moves in front. Head indexes in a record may therefore differ from those in the chord, and the
// lowest and highest steps depend on this order.
TEST(ElementRecord, RepeatedAndUnsortedHeadsReadAsSortedSet)
{
    // Heads 5, 2, 5.
    const Bytes bytes = {0x00, 0x00, 0x02, 0x00, 0x03, 0x05, 0x10, 0x02, 0x10, 0x05, 0x10};
    auto chord = ReadAs<CChord>(bytes, CVoiceItem::typeChord);
    ASSERT_TRUE(chord);
    ASSERT_EQ(chord->GetHeadCount(), 2);
    EXPECT_EQ(chord->GetHead(0).GetStep(), 2);
    EXPECT_EQ(chord->GetHead(1).GetStep(), 5);
    EXPECT_EQ(chord->GetLowestStep(), 2);
    EXPECT_EQ(chord->GetHighestStep(), 5);
}

// Rest flag 0x04 announces an offset byte. It holds -6, which is FA, and the reader halves it to
// get -3.
TEST(ElementRecord, RestOffsetIsWrittenAsTwiceTheValue)
{
    CRest rest;
    rest.SetVerticalOffset(-3);
    const Bytes bytes = WriteRecord(rest);
    EXPECT_EQ(Hex(bytes), "00 00 02 04 FA");
    auto back = ReadAs<CRest>(bytes, CVoiceItem::typeRest);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetVerticalOffset(), -3);
    EXPECT_FALSE(back->IsPositionFixed());
}

// No flag bits means no optional bytes follow, so the record ends at the flags and the fields keep
// their defaults.
TEST(ElementRecord, RestFlagsByteZeroIsAnOrdinaryRestOnTheMiddleLine)
{
    auto rest = ReadAs<CRest>({0x00, 0x00, 0x03, 0x00}, CVoiceItem::typeRest);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->GetNoteValue(), 3);
    EXPECT_EQ(rest->GetBarCount(), 0);
    EXPECT_EQ(rest->GetVerticalOffset(), 0);
    EXPECT_FALSE(rest->IsPositionFixed());
}

// Flags 07 are the bar count (1), the fixed position (2) and the offset (4), with count and offset
// following in that order. The note value reads as 0 because its nibble is taken up by the style.
TEST(ElementRecord, MultiBarRestKeepsItsStyleInTheValueNibble)
{
    CRest rest;
    rest.SetBarCount(12);
    rest.SetTraditionalForm(false);
    rest.SetNumberPlacement(1);
    rest.SetPositionFixed(true);
    rest.SetVerticalOffset(2);
    const Bytes bytes = WriteRecord(rest);
    // Style 0x08 (bar form) | 2 (count above), then count 12 and offset 4.
    EXPECT_EQ(Hex(bytes), "00 00 0A 07 0C 04");
    auto back = ReadAs<CRest>(bytes, CVoiceItem::typeRest);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetBarCount(), 12);
    EXPECT_FALSE(back->IsTraditionalForm());
    EXPECT_EQ(back->GetNumberPlacement(), 1);
    EXPECT_EQ(back->GetNoteValue(), 0);
    EXPECT_TRUE(back->IsPositionFixed());
    EXPECT_EQ(back->GetVerticalOffset(), 2);
}

// The nibble 9 is set aside for the breve in chords and rests alike, and must turn back into the
// breve before other codes past the table are mapped to the shortest value.
TEST(ElementRecord, BreveIsWrittenAsNibbleNine)
{
    CChord chord(CDurationItem::Breve);
    CRest rest(CDurationItem::Breve);
    EXPECT_EQ(Hex(WriteRecord(chord)), "00 00 09 00 01 00 10");
    EXPECT_EQ(Hex(WriteRecord(rest)), "00 00 09 00");
    EXPECT_EQ(ReadAs<CChord>(WriteRecord(chord), CVoiceItem::typeChord)->GetNoteValue(), CDurationItem::Breve);
    EXPECT_EQ(ReadAs<CRest>(WriteRecord(rest), CVoiceItem::typeRest)->GetNoteValue(), CDurationItem::Breve);
}

// Flags 0x56 are 0x40 + 0x10 + 0x04 + 2, the low bits being the number of dots. In the value byte
// 0x34, the bits 0x10 and 0x20 announce the offset and tuplet bytes, so those two appear only when
// needed.
TEST(ElementRecord, DurationPartCarriesColourOffsetAndTuplet)
{
    CRest rest(4, 2);
    // The record stores a palette index, so the test takes its colour from the palette.
    rest.SetColor(PaletteColor(1));
    rest.SetXOffset(-5);
    rest.SetTuplet(CTuplet(3, false));
    rest.SetSmall(true);
    rest.SetNoValue(true);
    const Bytes bytes = WriteRecord(rest);
    // Flags 0x40 | small | no value | two dots, palette index 1, value 4 |
    // offset | tuplet, offset -5, tuplet 3, rest flags 0.
    EXPECT_EQ(Hex(bytes), "00 56 01 34 FB 03 00");
    auto back = ReadAs<CRest>(bytes, CVoiceItem::typeRest);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetColor(), PaletteColor(1));
    EXPECT_EQ(back->GetXOffset(), -5);
    EXPECT_EQ(back->GetTuplet(), CTuplet(3, false));
    EXPECT_TRUE(back->IsSmall());
    EXPECT_TRUE(back->HasNoValue());
    EXPECT_EQ(back->GetDots(), 2);
    EXPECT_EQ(back->GetNoteValue(), 4);
}

// Sets a value in each optional part of the chord, so that a byte written or read out of order
// shifts what follows. After the flags 3F come the beam mode, staff shift (FF is -1), three stem
// bytes, articulation, ties, beam shift and slope change (FE is -2). The heads come last: a count
// of 2, then F9 for -7 and FB for -5.
TEST(ElementRecord, ChordMarksRoundTrip)
{
    CChord chord(3, 1, -7, 0);
    chord.ToggleHead(-5);
    chord.SetStaffShift(-1);
    chord.SetStemDirection(CChord::stemNone);
    chord.SetStemLengthChange(-3);
    chord.SetTremoloBars(2);
    chord.SetArticulation(CChord::artStrongAccent);
    chord.SetTies(true, false);
    chord.SetBeamShift(4);
    chord.SetBeamSlopeChange(-2);
    chord.SetBeamMode(CDurationItem::beamSplit);
    chord.SetDotsHidden(true);
    const Bytes bytes = WriteRecord(chord);
    EXPECT_EQ(Hex(bytes),
              "04 01 03 00 01 "   // head with the dots-hidden entry
              "01 03 "            // one dot, eighth
              "3F 02 FF 03 FD 02 06 01 04 FE "
              "02 F9 10 FB 10");
    auto back = ReadAs<CChord>(bytes, CVoiceItem::typeChord);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetStaffShift(), -1);
    EXPECT_EQ(back->GetStemDirection(), CChord::stemNone);
    EXPECT_EQ(back->GetStemLengthChange(), -3);
    EXPECT_EQ(back->GetTremoloBars(), 2);
    EXPECT_EQ(back->GetArticulation(), CChord::artStrongAccent);
    // Head 0 is the lower one, at step -7, so the ties come back on the same side as SetTies gave
    // them.
    EXPECT_TRUE(back->IsTied(0));
    EXPECT_FALSE(back->IsTied(1));
    EXPECT_EQ(back->GetBeamShift(), 4);
    EXPECT_EQ(back->GetBeamSlopeChange(), -2);
    EXPECT_EQ(back->GetBeamMode(), CDurationItem::beamSplit);
    EXPECT_TRUE(back->AreDotsHidden());
    EXPECT_EQ(back->GetStemWord(), chord.GetStemWord());
    ASSERT_EQ(back->GetHeadCount(), 2);
    EXPECT_EQ(back->GetHead(1).GetStep(), -5);
}

// Chord flag 0x40 announces the verses, and 03 is their count including the empty one. A verse
// with text starts with 01 and a flags byte, then its label if it has one, then the syllable, each
// led by its length: 02 31 2E is "1." and 03 47 6C 6F is "Glo". The empty verse is a single 00,
// which keeps the third verse in its place.
TEST(ElementRecord, VersesRoundTripWithEmptyVersesBetween)
{
    CChord chord;
    CLyricSyllable first;
    first.m_strSyllable = "Glo";
    first.m_strLabel = "1.";
    first.m_bHyphen = 1;
    CLyricSyllable third;
    third.m_strSyllable = "ri";
    third.m_bAlignLeft = 1;
    third.m_bExtender = 1;
    chord.SetSyllable(0, first);
    chord.SetSyllable(2, third);
    const Bytes bytes = WriteRecord(chord);
    EXPECT_EQ(Hex(bytes),
              "00 00 02 40 03 "
              "01 1C 02 31 2E 03 47 6C 6F "
              "00 "
              "01 13 02 72 69 "
              "01 00 10");
    auto back = ReadAs<CChord>(bytes, CVoiceItem::typeChord);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetVerseCount(), 3);
    CLyricSyllable s;
    ASSERT_TRUE(back->GetSyllable(0, s));
    EXPECT_EQ(s, first);
    // The verse count is 3, yet the middle verse answers false, so callers must check the result
    // and not only the count.
    EXPECT_FALSE(back->GetSyllable(1, s));
    ASSERT_TRUE(back->GetSyllable(2, s));
    EXPECT_EQ(s, third);
}

// The leading block length is missing in revisions 0 and 1: the rest takes three bytes in place of
// four. The reader must be given the same revision, or it would take the duration flags for a
// block length.
TEST(ElementRecord, RevisionOneHasNoRecordHeads)
{
    CRest rest(1);
    CChord chord;
    chord.SetDotsHidden(true);
    EXPECT_EQ(Hex(WriteRecord(rest, 1)), "00 01 00");
    EXPECT_EQ(Hex(WriteRecord(rest, 0)), "00 01 00");
    auto back = ReadAs<CRest>({0x00, 0x01, 0x00}, CVoiceItem::typeRest, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetNoteValue(), 1);
    auto chordBack = ReadAs<CChord>({0x00, 0x02, 0x00, 0x01, 0x00, 0x10}, CVoiceItem::typeChord, 1);
    ASSERT_TRUE(chordBack);
    EXPECT_EQ(chordBack->GetHeadCount(), 1);
}

// The anchor is written as a chord record with no extension block, not even an empty one. The type
// is not part of the bytes, so the reader has to be told it. Hidden dots, anchor point and page
// are not stored and come back as defaults.
TEST(ElementRecord, PageAnchorLeavesNoBlockForItselfOrTheNextElement)
{
    CPageAnchor anchor;
    // Hidden dots would normally need an extension entry, so this shows that the block is really
    // left out.
    anchor.SetDotsHidden(true);
    anchor.SetAnchorPoint(CPoint(120, 340));
    anchor.SetPageIndex(3);
    CRest rest;
    CArchive ar = CArchive::ForWriting();
    anchor.Serialize(ar);
    // The mark must be cleared by the time the next element is written, or the rest would lose its
    // block length and the stream would fall out of step.
    EXPECT_FALSE(ar.Context().skipExtensionBlock);
    rest.Serialize(ar);
    // The anchor's chord record without a head, then the rest with its head.
    EXPECT_EQ(Hex(ar.TakeData()), "00 02 00 01 00 10 00 00 02 00");

    CArchive in = CArchive::ForReading(Bytes{0x00, 0x02, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x02, 0x00});
    auto anchorBack = ReadRecord(in, CVoiceItem::typePageAnchor);
    auto restBack = ReadRecord(in, CVoiceItem::typeRest);
    // Shows that the two readers together took exactly the ten bytes, so neither borrowed from the
    // other.
    EXPECT_EQ(in.BytesLeft(), 0u);
    ASSERT_TRUE(anchorBack && restBack);
    EXPECT_EQ(anchorBack->GetType(), CVoiceItem::typePageAnchor);
    EXPECT_FALSE(static_cast<CPageAnchor&>(*anchorBack).AreDotsHidden());
    EXPECT_EQ(static_cast<CPageAnchor&>(*anchorBack).GetPageIndex(), 0);
    EXPECT_EQ(restBack->GetType(), CVoiceItem::typeRest);
}

TEST(ElementRecord, ExtensionBlockOfAnotherElementIsSkipped)
{
    // A rest whose head carries three bytes, then a plain rest.
    const Bytes bytes = {0x03, 0x01, 0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0x00, 0x10};
    CArchive ar = CArchive::ForReading(bytes);
    auto first = ReadRecord(ar, CVoiceItem::typeRest);
    // The block is held in the archive's context while an element is read. It must be empty again
    // before the next one, or a chord could pick up entries that belong to the rest.
    EXPECT_TRUE(ar.Context().elementExtension.empty());
    auto second = ReadRecord(ar, CVoiceItem::typeChord);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    // Nothing of the rest's block (a dots-hidden entry) reached the chord.
    EXPECT_FALSE(static_cast<CChord&>(*second).AreDotsHidden());
    EXPECT_EQ(static_cast<CChord&>(*second).GetNoteValue(), 4);
}

// Plants a dots-hidden block as if an earlier element had left it. The rest must write length 0
// and none of these four bytes.
TEST(ElementRecord, WritingANonChordDropsAStaleBlock)
{
    CArchive ar = CArchive::ForWriting();
    ar.Context().elementExtension = {1, 3, 0, 1};
    CRest rest;
    rest.Serialize(ar);
    EXPECT_EQ(Hex(ar.TakeData()), "00 00 02 00");
}

// A code without a class here gives null rather than an error, so callers have to check. Code 6,
// the bar marker's, is among them although it lies between valid codes.
TEST(ElementFactory, CreatesDefaultsByTypeCode)
{
    for (int type : {6, 8, -1, 255})
        EXPECT_EQ(CreateVoiceItem(type), nullptr) << type;

    // The factory returns a raw pointer that the caller owns.
    std::unique_ptr<CVoiceItem> rest(CreateVoiceItem(0));
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->GetType(), 0);
    EXPECT_EQ(static_cast<CRest&>(*rest).GetNoteValue(), CDurationItem::Quarter);
    EXPECT_EQ(static_cast<CRest&>(*rest).GetDots(), 0);

    std::unique_ptr<CVoiceItem> chord(CreateVoiceItem(1));
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->GetType(), 1);
    // A new chord is not empty: it has one natural head at step 0, in keeping with the rule that a
    // chord record without heads is refused.
    const CChord& c = static_cast<CChord&>(*chord);
    EXPECT_EQ(c.GetNoteValue(), CDurationItem::Quarter);
    ASSERT_EQ(c.GetHeadCount(), 1);
    EXPECT_EQ(c.GetHead(0).GetStep(), 0);
    EXPECT_EQ(c.GetHead(0).GetAlteration(), 0);
    EXPECT_FALSE(c.GetHead(0).IsSilent());

    // Codes 2 to 5 give items without a duration, so code that handles notes must not cast them to
    // a duration element.
    for (int type = 2; type <= 5; ++type) {
        std::unique_ptr<CVoiceItem> sign(CreateVoiceItem(type));
        ASSERT_TRUE(sign) << type;
        EXPECT_EQ(sign->GetType(), type);
        EXPECT_FALSE(sign->HasDuration());
    }

    std::unique_ptr<CVoiceItem> anchor(CreateVoiceItem(7));
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->GetType(), 7);
    // The anchor has a type code of its own but still answers as a chord.
    EXPECT_TRUE(anchor->IsChord());
    EXPECT_EQ(static_cast<CPageAnchor&>(*anchor).GetAnchorPoint(), CPoint(0, 0));
}
