// Damaged element records: each either loads with the bad part dropped, so
// that the records after it still read correctly, or fails with the
// bad-format error. None reads outside its buffers.
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "tests/model/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace elementtest;

namespace {

// A plain quarter rest record, read after the damaged record to show the
// stream is still in step.
const Bytes kTrailingRest = {0x00, 0x00, 0x02, 0x00};

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads the record and the trailing rest; the rest must come out whole.
std::unique_ptr<CVoiceItem> ReadThenTrailingRest(const Bytes& record, int type)
{
    CArchive ar = CArchive::ForReading(Concat(record, kTrailingRest));
    auto item = ReadRecord(ar, type);
    auto rest = ReadRecord(ar, CVoiceItem::typeRest);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_TRUE(ar.Context().elementExtension.empty());
    EXPECT_EQ(static_cast<CRest&>(*rest).GetNoteValue(), CDurationItem::Quarter);
    EXPECT_EQ(static_cast<CRest&>(*rest).GetBarCount(), 0);
    return item;
}

bool FailsWithBadFormat(const Bytes& bytes, int type)
{
    CArchive ar = CArchive::ForReading(bytes);
    try {
        ReadRecord(ar, type);
    } catch (const CArchiveException& e) {
        return e.GetCause() == CArchiveException::badFormat;
    }
    return false;
}

}  // namespace

TEST(ElementDamagedInput, SixteenHeadsKeepFifteenAndStayInStep)
{
    Bytes record = {0x00, 0x00, 0x02, 0x00, 0x10};
    for (int i = 0; i < 16; ++i)
        record.insert(record.end(), {uint8_t(i), 0x10});
    auto item = ReadThenTrailingRest(record, CVoiceItem::typeChord);
    const CChord& chord = static_cast<CChord&>(*item);
    ASSERT_EQ(chord.GetHeadCount(), CChord::MaxHeads);
    EXPECT_EQ(chord.GetHead(14).GetStep(), 14);
}

TEST(ElementDamagedInput, ExtensionEntryForAMissingHeadIsIgnored)
{
    // Tag 1 naming head 20, then tag 1 for head 0, in a one-head chord.
    const Bytes record = {0x0A, 0x01, 0x01, 0x02, 0x14, 0x03, 0x01, 0x02, 0x00, 0x02, 0x01,
                          0x00, 0x02, 0x00, 0x01, 0x00, 0x10};
    auto item = ReadThenTrailingRest(record, CVoiceItem::typeChord);
    const CChord& chord = static_cast<CChord&>(*item);
    ASSERT_EQ(chord.GetHeadCount(), 1);
    EXPECT_EQ(chord.GetHead(0).GetAccidentalShift(), 2);
}

TEST(ElementDamagedInput, TwelveVersesKeepNineAndStayInStep)
{
    Bytes record = {0x00, 0x00, 0x02, 0x40, 0x0C};
    for (int v = 0; v < 12; ++v)
        record.insert(record.end(), {0x01, 0x10, 0x01, uint8_t('a' + v)});
    record.insert(record.end(), {0x01, 0x00, 0x10});
    auto item = ReadThenTrailingRest(record, CVoiceItem::typeChord);
    const CChord& chord = static_cast<CChord&>(*item);
    EXPECT_EQ(chord.GetVerseCount(), CChord::MaxVerses);
    CLyricSyllable s;
    ASSERT_TRUE(chord.GetSyllable(8, s));
    EXPECT_EQ(s.m_strSyllable, "i");
}

TEST(ElementDamagedInput, LongExtensionBlockIsReadWhole)
{
    // 300 bytes: mark, 74 unknown entries of 2 data bytes, dots hidden and
    // the closing mark.
    Bytes block = {0x01};
    while (block.size() < 297)
        block.insert(block.end(), {0x09, 0x02, 0xAA, 0xBB});
    block.resize(297);
    block.insert(block.end(), {0x03, 0x00, 0x01});
    ASSERT_EQ(block.size(), 300u);
    Bytes record = {0xFE, 0x2C, 0x01};
    record.insert(record.end(), block.begin(), block.end());
    record.insert(record.end(), {0x00, 0x02, 0x00, 0x01, 0x00, 0x10});
    auto item = ReadThenTrailingRest(record, CVoiceItem::typeChord);
    const CChord& chord = static_cast<CChord&>(*item);
    EXPECT_EQ(chord.GetHeadCount(), 1);
    EXPECT_TRUE(chord.AreDotsHidden());

    // The same block on a rest is read past.
    Bytes restRecord = {0xFE, 0x2C, 0x01};
    restRecord.insert(restRecord.end(), block.begin(), block.end());
    restRecord.insert(restRecord.end(), {0x00, 0x02, 0x00});
    ReadThenTrailingRest(restRecord, CVoiceItem::typeRest);
}

TEST(ElementDamagedInput, EntryOverrunningTheBlockEndsTheParse)
{
    // An unknown entry claiming 200 bytes, then dots hidden: the parse
    // stops at the overrun, so the dots stay shown.
    const Bytes record = {0x06, 0x01, 0x09, 0xC8, 0x03, 0x00, 0x01, 0x01, 0x02, 0x00, 0x01, 0x00, 0x10};
    auto item = ReadThenTrailingRest(record, CVoiceItem::typeChord);
    EXPECT_FALSE(static_cast<CChord&>(*item).AreDotsHidden());
}

TEST(ElementDamagedInput, CountsBeyondTheStreamAreFormatErrors)
{
    // Block length 2^32 - 1.
    EXPECT_TRUE(FailsWithBadFormat({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x00}, CVoiceItem::typeRest));
    // Head count 2^32 - 1.
    EXPECT_TRUE(FailsWithBadFormat({0x00, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10},
                                   CVoiceItem::typeChord));
    // Verse count 2^32 - 1.
    EXPECT_TRUE(FailsWithBadFormat({0x00, 0x00, 0x02, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
                                   CVoiceItem::typeChord));
    // A chord without heads.
    EXPECT_TRUE(FailsWithBadFormat({0x00, 0x00, 0x02, 0x00, 0x00}, CVoiceItem::typeChord));
    // Attached graphic objects (value byte bit 0x40): a list of one object of
    // a type code that does not exist.
    EXPECT_TRUE(FailsWithBadFormat({0x00, 0x00, 0x42, 0x01, 0x10, 0x00}, CVoiceItem::typeRest));
    // A list count beyond the bytes left.
    EXPECT_TRUE(FailsWithBadFormat({0x00, 0x00, 0x42, 0xFE, 0x00, 0x10, 0x00}, CVoiceItem::typeRest));
}

TEST(ElementDamagedInput, CodesOutsideTheirTablesAreMapped)
{
    // Value nibble 8, three dots, articulation 12, alteration +5.
    auto chord = ReadAs<CChord>({0x00, 0x03, 0x08, 0x08, 0x00, 0x0C, 0x01, 0x00, 0x38}, CVoiceItem::typeChord);
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->GetNoteValue(), CDurationItem::Shortest);
    EXPECT_EQ(chord->GetDots(), 2);
    EXPECT_EQ(chord->GetArticulation(), CChord::artNone);
    EXPECT_EQ(chord->GetHead(0).GetAlteration(), 2);

    // An ordinary rest with nibble 15; a bar count of 300.
    auto rest = ReadAs<CRest>({0x00, 0x00, 0x0F, 0x00}, CVoiceItem::typeRest);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->GetNoteValue(), CDurationItem::Shortest);
    auto multi = ReadAs<CRest>({0x00, 0x00, 0x00, 0x01, 0xFE, 0x2C, 0x01}, CVoiceItem::typeRest);
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetBarCount(), 255);
    // An offset past the 7-bit field is held at its end.
    auto high = ReadAs<CRest>({0x00, 0x00, 0x02, 0x04, 0x80, 0x00, 0x01}, CVoiceItem::typeRest);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->GetVerticalOffset(), 63);
}

TEST(ElementDamagedInput, TruncatedRecordsRaiseEndOfData)
{
    CChord chord;
    chord.SetDotsHidden(true);
    CLyricSyllable s;
    s.m_strSyllable = "la";
    chord.SetSyllable(0, s);
    const Bytes full = WriteRecord(chord);
    for (size_t n = 0; n < full.size(); ++n) {
        CArchive ar = CArchive::ForReading(Bytes(full.begin(), full.begin() + long(n)));
        try {
            ReadRecord(ar, CVoiceItem::typeChord);
            ADD_FAILURE() << "a record cut to " << n << " bytes read without an error";
        } catch (const CArchiveException&) {
        }
    }
}

namespace {

TEST(ElementGraphics, AnEmptyAttachedListReadsAndWritesBack)
{
    const Bytes record = {0x00, 0x00, 0x42, 0x00, 0x00};
    auto rest = ReadAs<CRest>(record, CVoiceItem::typeRest);
    ASSERT_TRUE(rest);
    ASSERT_NE(rest->GetGraphics(), nullptr);
    EXPECT_EQ(Hex(WriteRecord(*rest)), Hex(record));
    // A copy carries its own list.
    std::unique_ptr<CVoiceItem> copy(rest->Clone());
    auto* restCopy = dynamic_cast<CRest*>(copy.get());
    ASSERT_NE(restCopy, nullptr);
    ASSERT_NE(restCopy->GetGraphics(), nullptr);
    EXPECT_NE(restCopy->GetGraphics(), rest->GetGraphics());
}

}  // namespace
