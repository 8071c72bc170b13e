// The records of clefs, key and time signatures, barlines and bar markers:
// byte-exact writing, reading back, and codes outside their tables read from
// damaged files.
#include "model/signs/BarMarker.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Store(CVoiceItem& item, int revision = ArchiveContext::CurrentRevision)
{
    CArchive ar = CArchive::ForWriting();
    ar.Context().fileRevision = revision;
    item.Serialize(ar);
    return ar.TakeData();
}

// Reads the record into item and answers the bytes left unread.
size_t Load(CVoiceItem& item, const Bytes& bytes, int revision = ArchiveContext::CurrentRevision)
{
    CArchive ar = CArchive::ForReading(bytes);
    ar.Context().fileRevision = revision;
    item.Serialize(ar);
    return ar.BytesLeft();
}

TEST(SignRecordTest, TimeSignatureBytes)
{
    struct Case {
        CMeter meter;
        uint8_t numerator, second;
    };
    const Case cases[] = {
        {CMeter(3, 3), 0x03, 0x04},        // 3/8
        {CMeter(4, 2, true), 0x04, 0x83},  // common time
        {CMeter(4, 2), 0x04, 0x03},
        {CMeter(2, 1, true), 0x02, 0x82},  // alla breve
        {CMeter(12, 3), 0x0C, 0x04},
        {CMeter::None(), 0x00, 0x00},      // no meter: log2 0xFF is written as 0
    };
    for (const Case& c : cases) {
        CTimeSig sig(c.meter.GetWord());
        // Record head (an empty extension block), colour black, the meter.
        EXPECT_EQ(Store(sig), (Bytes{0x00, 0x00, c.numerator, c.second})) << std::hex << c.meter.GetWord();

        CTimeSig back;
        EXPECT_EQ(Load(back, Store(sig)), 0u);
        EXPECT_EQ(back.GetCode().GetNumerator(), c.meter.GetNumerator());
        EXPECT_EQ(back.GetCode().GetLog2(), c.meter.GetLog2());
        EXPECT_EQ(back.GetCode().IsSymbol(), c.meter.IsSymbol());
        EXPECT_EQ(back.GetCode().HasMeter(), c.meter.HasMeter());
    }
}

TEST(SignRecordTest, TimeSignatureReadingKeepsTheTopByteOfTheMeterWord)
{
    CTimeSig sig(0x12000000u | CMeter(6, 3).GetWord());
    EXPECT_EQ(Load(sig, {0x00, 0x00, 0x04, 0x83}), 0u);
    EXPECT_EQ(sig.GetCode().GetWord(), 0x12028004u);
    // The numerator is only its low byte on file.
    CTimeSig wide(CMeter(300, 2).GetWord());
    EXPECT_EQ(Store(wide), (Bytes{0x00, 0x00, 0x2C, 0x03}));
}

TEST(SignRecordTest, ClefAndKeyBytesAndCodesOutsideTheirTables)
{
    CClef treble;
    EXPECT_EQ(Store(treble), (Bytes{0x00, 0x00, 88}));
    CKeySig none;
    EXPECT_EQ(Store(none), (Bytes{0x00, 0x00, 7}));

    struct ClefCase {
        uint8_t stored, read;
    };
    const ClefCase clefs[] = {
        {81, 81},            // alto clef
        {0x4A, 0x4A},        // bass clef
        {0x0C, 0x0C},        // no clef
        {0x4D, 88},          // shape 5
        {0x4F, 88},          // shape 7
        {0xD8, 88},          // octave code 3
    };
    for (const ClefCase& c : clefs) {
        CClef clef(0);
        EXPECT_EQ(Load(clef, {0x00, 0x00, c.stored}), 0u);
        EXPECT_EQ(clef.GetCode().GetCode(), c.read) << int(c.stored);
    }

    struct KeyCase {
        uint8_t stored;
        int read;
    };
    const KeyCase keys[] = {{0, 0}, {10, 10}, {14, 14}, {15, 7}, {0xFF, 7}};
    for (const KeyCase& c : keys) {
        CKeySig key(3);
        EXPECT_EQ(Load(key, {0x00, 0x00, c.stored}), 0u);
        EXPECT_EQ(key.GetCode().GetCode(), c.read) << int(c.stored);
    }
}

TEST(SignRecordTest, BarlineByteHoldsKindAndExtent)
{
    CBarline endRepeat(CBarline::endRepeat, CBarline::ownLines);
    EXPECT_EQ(Store(endRepeat), (Bytes{0x00, 0x00, 0x13}));

    struct Case {
        uint8_t stored;
        int kind, extent;
    };
    const Case cases[] = {
        {0x25, 5, 2},
        {0x00, 0, 0},
        {0x14, 4, 1},
        {0x06, 0, 0},  // kind 6
        {0x0F, 0, 0},
        {0x31, 1, 0},  // extent 3
        {0xF2, 2, 0},
        {0x9F, 0, 0},
    };
    for (const Case& c : cases) {
        CBarline barline(CBarline::final, CBarline::toNextStaff);
        EXPECT_EQ(Load(barline, {0x00, 0x00, c.stored}), 0u);
        EXPECT_EQ(barline.GetKind(), c.kind) << int(c.stored);
        EXPECT_EQ(barline.GetExtent(), c.extent) << int(c.stored);
    }
    // The editing commands' values are held to the tables as well.
    CBarline outside(9, 7);
    EXPECT_EQ(outside.GetKind(), 0);
    EXPECT_EQ(outside.GetExtent(), 0);
}

TEST(SignRecordTest, ColourUsesTheColourCoding)
{
    CBarline barline(CBarline::doubleBar);
    barline.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(Store(barline), (Bytes{0x00, 0xFF, 1, 2, 3, 0x01}));
    CBarline back;
    EXPECT_EQ(Load(back, Store(barline)), 0u);
    EXPECT_EQ(back.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(back.GetKind(), CBarline::doubleBar);

    CClef clef(0x4A);
    clef.SetColor(RGB(1, 2, 3));
    CClef clefBack;
    EXPECT_EQ(Load(clefBack, Store(clef)), 0u);
    EXPECT_EQ(clefBack.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(clefBack.GetCode().GetCode(), 0x4A);
}

TEST(SignRecordTest, OlderRevisionsHaveNoRecordHeadAndLongerBlocksAreSkipped)
{
    CKeySig key(12);
    EXPECT_EQ(Store(key, 1), (Bytes{0x00, 12}));
    CKeySig back;
    EXPECT_EQ(Load(back, {0x00, 12}, 1), 0u);
    EXPECT_EQ(back.GetCode().GetCode(), 12);

    // A block of three bytes before the colour is read past.
    CTimeSig sig;
    EXPECT_EQ(Load(sig, {0x03, 0xAA, 0xBB, 0xCC, 0x00, 0x03, 0x04}), 0u);
    EXPECT_EQ(sig.GetCode().GetWord(), CMeter(3, 3).GetWord());
}

TEST(SignRecordTest, DamagedRecordEndsInAnError)
{
    CTimeSig sig;
    EXPECT_THROW(Load(sig, {0x00, 0x00, 0x03}), CArchiveException);
    CBarline barline;
    EXPECT_THROW(Load(barline, {0x05, 0x00}), CArchiveException);
}

TEST(SignRecordTest, BarMarkerIsNeverStored)
{
    CBarMarker marker(1);
    EXPECT_TRUE(Store(marker).empty());
    EXPECT_EQ(Load(marker, {0x25}), 1u);
    EXPECT_EQ(marker.GetColourChoice(), 1);
}

TEST(SignRecordTest, CloneCopiesCodeFlagsAndBase)
{
    CKeySig key(4);
    key.SetFlags(CKeySig::flagBarline);
    key.SetX(1234);
    key.SetColor(RGB(0, 0, 255));
    key.SetKey(CKey(9));
    key.SetClef(CClefCode(0x4A));
    key.SetMeter(CMeter(3, 2));
    key.SetStart(CDuration::NoteValue(2, 0));
    key.SetAttachedItem(new CBarMarker(1));
    std::unique_ptr<CVoiceItem> copy(key.Clone());
    auto* k = dynamic_cast<CKeySig*>(copy.get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->GetCode().GetCode(), 4);
    EXPECT_TRUE(k->DrawsBarline());
    EXPECT_EQ(k->GetStoredX(), 1234);
    EXPECT_EQ(k->GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(k->GetKey().GetCode(), 9);
    EXPECT_EQ(k->GetClef().GetCode(), 0x4A);
    EXPECT_EQ(k->GetMeter(), CMeter(3, 2));
    EXPECT_TRUE(IsEqualDuration(k->GetStart(), CDuration::NoteValue(2, 0)));
    auto* marker = dynamic_cast<CBarMarker*>(k->GetAttachedItem());
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker, key.GetAttachedItem());
    EXPECT_EQ(marker->GetColourChoice(), 1);

    CClef narrow(0x51);
    narrow.SetNarrow(true);
    std::unique_ptr<CVoiceItem> clefCopy(narrow.Clone());
    EXPECT_TRUE(static_cast<CClef&>(*clefCopy).IsNarrow());
    EXPECT_EQ(static_cast<CClef&>(*clefCopy).GetCode().GetCode(), 0x51);

    CTimeSig sig(CMeter(2, 1, true).GetWord());
    sig.SetFlags(CTimeSig::flagBarline);
    std::unique_ptr<CVoiceItem> sigCopy(sig.Clone());
    EXPECT_EQ(static_cast<CTimeSig&>(*sigCopy).GetCode(), CMeter(2, 1, true));
    EXPECT_TRUE(static_cast<CTimeSig&>(*sigCopy).DrawsBarline());

    CBarline barline(CBarline::endStartRepeat, CBarline::toNextStaff);
    std::unique_ptr<CVoiceItem> barCopy(barline.Clone());
    EXPECT_EQ(static_cast<CBarline&>(*barCopy).GetKind(), CBarline::endStartRepeat);
    EXPECT_EQ(static_cast<CBarline&>(*barCopy).GetExtent(), CBarline::toNextStaff);
}

TEST(SignRecordTest, TypesAndConstantAnswers)
{
    CClef clef;
    CKeySig key;
    CTimeSig sig;
    CBarline barline;
    CBarMarker marker;
    const CVoiceItem* items[] = {&clef, &key, &sig, &barline, &marker};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i]->GetType(), i + 2);
        EXPECT_FALSE(items[i]->HasDuration());
        EXPECT_FALSE(items[i]->IsTimed());
        EXPECT_FALSE(items[i]->IsChord());
        EXPECT_FALSE(items[i]->IsNoteOrRest());
        EXPECT_TRUE(items[i]->GetDuration().IsZero());
    }
    EXPECT_EQ(clef.GetCode().GetCode(), 88);
    EXPECT_EQ(key.GetCode().GetCode(), 7);
    EXPECT_EQ(sig.GetCode().GetWord(), 0x20004u);
    EXPECT_EQ(barline.GetKind(), 0);
    EXPECT_EQ(barline.GetExtent(), 0);
    EXPECT_EQ(marker.GetColourChoice(), 0);
    EXPECT_EQ(clef.GetFlags() | key.GetFlags() | sig.GetFlags(), 0);
}

}  // namespace

namespace {

// The voice reader makes signs by their stored type codes, in their default
// form, and reads their records into them.
TEST(SignRecordTest, FactoryMakesTheSignsOfTypes2To5)
{
    std::unique_ptr<CVoiceItem> clef(CreateVoiceItem(2));
    ASSERT_NE(dynamic_cast<CClef*>(clef.get()), nullptr);
    EXPECT_EQ(static_cast<CClef&>(*clef).GetCode().GetCode(), 88);
    std::unique_ptr<CVoiceItem> key(CreateVoiceItem(3));
    ASSERT_NE(dynamic_cast<CKeySig*>(key.get()), nullptr);
    EXPECT_EQ(static_cast<CKeySig&>(*key).GetCode().GetCode(), 7);
    std::unique_ptr<CVoiceItem> sig(CreateVoiceItem(4));
    ASSERT_NE(dynamic_cast<CTimeSig*>(sig.get()), nullptr);
    EXPECT_EQ(static_cast<CTimeSig&>(*sig).GetCode().GetWord(), 0x20004u);
    std::unique_ptr<CVoiceItem> barline(CreateVoiceItem(5));
    ASSERT_NE(dynamic_cast<CBarline*>(barline.get()), nullptr);
    EXPECT_EQ(Load(*barline, {0x00, 0x00, 0x25}), 0u);
    EXPECT_EQ(static_cast<CBarline&>(*barline).GetKind(), 5);
    EXPECT_EQ(static_cast<CBarline&>(*barline).GetExtent(), 2);
    EXPECT_EQ(CreateVoiceItem(6), nullptr);
}

}  // namespace
