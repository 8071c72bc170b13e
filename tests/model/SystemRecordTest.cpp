// The voice, staff and system records: the bytes a new system writes, what
// older revisions leave out, and how damaged records are refused.
#include "tests/model/SystemTestSupport.h"

#include "model/fonts/FontTable.h"

using namespace containertest;

namespace {

// The full font record of the text default at its first use in a stream.
Bytes TextDefaultFontRecord()
{
    // Altogether the record takes 5 + 12 + 14 + 15 = 46 bytes, a size that the voice and staff
    // tests below count on. A later use of the same font in the stream is a one-byte reference.
    Bytes b = {0x00, 0xE0, 0x2E, 0x00, 0x00};
    b.insert(b.end(), 12, 0x00);
    // The last byte, 0x0F, is 15, the number of characters in the face name appended below, so the
    // name and this byte have to change together.
    const Bytes tail = {0x90, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x02, 0x00, 0x12, 0x00, 0x0F};
    b.insert(b.end(), tail.begin(), tail.end());
    const std::string face = "Times New Roman";
    b.insert(b.end(), face.begin(), face.end());
    return b;
}

// Offsets 0 to 9 of a system record. Tests below patch or check three of them by number: 7 is the
// length of the extension block, 8 the flags and 9 the staff count. The numbers hold only while
// the values before them, such as the tempo 0x78 (120), take one byte each.
const Bytes kSystemHead = {0x53, 0x00, 0x00, 0xFF, 0x03, 0x78, 0x00, 0x00, 0x10, 0x01};
// Offsets 10 to 18 of the system record. The second and third byte are the meter 4/4: the
// numerator 4, then the log2 of the note value plus one, 2 + 1 = 3. Offset 13 is the template
// index and offset 18, the last byte, the voice count.
const Bytes kStaffHead = {0x56, 0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
// The voice head is split in two because the lyrics font stands between lead and tail, either as
// the full record or as a reference to an earlier one.
const Bytes kVoiceLead = {0x43, 0x0A, 0x03};
const Bytes kVoiceTail = {0x00, 0x00};
// The element count 1, followed by one clef record that begins with its type, 2.
const Bytes kTrebleClefList = {0x01, 0x02, 0x00, 0x00, 0x58};

Bytes NewSystemBytes()
{
    return Concat({kSystemHead, kStaffHead, kVoiceLead, TextDefaultFontRecord(), kVoiceTail, kTrebleClefList});
}

class SystemRecordTest : public ContainerTest {
protected:
    // Four templates, so a staff record may carry the template indexes 0 to 3.
    ScoreDouble m_score{4};
};

TEST_F(SystemRecordTest, NewSystemWritesItsRecordByteForByte)
{
    CSystem system(&m_score, CSystem::modeOneStaff);
    EXPECT_EQ(system.GetTempo(), 120);
    EXPECT_EQ(system.GetBeamGrouping(), 3);
    EXPECT_EQ(system.GetLeftMargin(), 255);
    EXPECT_EQ(system.GetNameMode(), 2);
    EXPECT_EQ(Hex(Write([&](CArchive& ar) { system.Serialize(ar); })), Hex(NewSystemBytes()));
}

TEST_F(SystemRecordTest, SystemRecordReadsBackToTheSameBytes)
{
    // The settings made below differ from those of a new system, for example tempo 300 against
    // 120, so a field lost in writing or reading shows up.
    CSystem written(&m_score, CSystem::modeOneStaff);
    written.SetTempo(300);  // a tempo beyond one byte
    written.SetBarNumberCorrection(-200);
    written.SetColor(RGB(1, 2, 3));
    written.SetFlags(CSystem::FlagJustify | CSystem::FlagNewPage | CSystem::NamesShort);
    written.GetStaff(0)->SetMeter(CMeter(6, 3));
    written.GetStaff(0)->SetExtraSpaces(-3, 200);
    written.GetStaff(0)->SetTemplateIndex(2);
    CVoice* voice = written.GetStaff(0)->GetVoice(0);
    voice->InsertElement(new CKeySig(9));
    voice->InsertElement(Quarter(3));
    voice->InsertElement(new CRest(CDurationItem::Whole, 1));
    voice->SetLyricBaseline(-20);  // above the stave, stored as its raw byte
    voice->SetStemMode(-1);
    // The clone is taken after the last change to the voice and carries its elements, baseline and
    // stem mode. The checks after reading look at this second voice, so they cover Clone as well
    // as the record.
    written.GetStaff(0)->InsertVoiceAt(-1, voice->Clone());
    const Bytes bytes = Write([&](CArchive& ar) { written.Serialize(ar); });

    // An empty system has no staff of its own, so the one counted below can only come from the
    // record.
    CSystem read(&m_score, CSystem::modeEmpty);
    EXPECT_EQ(Read(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
    ASSERT_EQ(read.GetStaffCount(), 1);
    const CStaff* staff = read.GetStaff(0);
    EXPECT_EQ(staff->GetOwner(), &read);
    EXPECT_EQ(staff->GetTemplateIndex(), 2);
    EXPECT_EQ(staff->GetMeter().GetWord(), CMeter(6, 3).GetWord());
    EXPECT_EQ(staff->GetExtraAbove(), -3);
    EXPECT_EQ(staff->GetExtraBelow(), 200);
    ASSERT_EQ(staff->GetVoiceCount(), 2);
    EXPECT_EQ(Types(*staff->GetVoice(1)), "2 3 1 0");
    EXPECT_EQ(staff->GetVoice(1)->GetLyricBaseline(), -20);
    EXPECT_EQ(staff->GetVoice(1)->GetStemMode(), -1);
    for (const CVoiceItem* element : staff->GetVoice(1)->GetElements())
        EXPECT_EQ(element->GetOwner(), staff->GetVoice(1));
    EXPECT_EQ(read.GetTempo(), 300);
    EXPECT_EQ(read.GetBarNumberCorrection(), -200);
    EXPECT_EQ(read.GetFlags() & CSystem::StoredFlags, CSystem::FlagJustify | CSystem::FlagNewPage | CSystem::NamesShort);
    // Writing again also compares what has no check of its own above, such as the colour.
    EXPECT_EQ(Hex(Write([&](CArchive& ar) { read.Serialize(ar); })), Hex(bytes));
}

TEST_F(SystemRecordTest, FormatPendingIsNeitherWrittenNorReadOver)
{
    CSystem written(&m_score, CSystem::modeEmpty);
    // The record has one byte for the flags. The pending bit is left out of it and 0x100 lies
    // beyond it, so just NamesLong, 0x10, remains at offset 8.
    written.SetFlags(CSystem::FlagFormatPending | CSystem::NamesLong | 0x100);
    const Bytes bytes = Write([&](CArchive& ar) { written.Serialize(ar); });
    EXPECT_EQ(bytes[8], 0x10);

    CSystem read(&m_score, CSystem::modeEmpty);
    // Reading replaces the stored bits and leaves the pending bit alone: FlagJustify is set here
    // but not in the record, so it has to go, while FlagFormatPending stays.
    read.SetFlags(CSystem::FlagFormatPending | CSystem::FlagJustify);
    Read(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetFlags(), CSystem::FlagFormatPending | CSystem::NamesLong);
}

TEST_F(SystemRecordTest, StaffMeterBytes)
{
    CStaff staff(nullptr, false);
    // CMeter takes the numerator and the log2 of the note value, so this is 3/8. The log2 is
    // written plus one, which makes the 3 a 0x04 in the record.
    staff.SetMeter(CMeter(3, 3));
    const Bytes plain = Write([&](CArchive& ar) { staff.Serialize(ar); });
    EXPECT_EQ(plain[1], 0x03);
    EXPECT_EQ(plain[2], 0x04);

    // The symbol form writes the same bytes and reads back without it.
    staff.SetMeter(CMeter(3, 3, true));
    EXPECT_EQ(Write([&](CArchive& ar) { staff.Serialize(ar); }), plain);

    Bytes bytes = plain;
    CStaff read(nullptr);
    Read(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    // The log2 is back at 3 after being stored as 4, and nothing of the symbol form is part of the
    // word.
    EXPECT_EQ(read.GetMeter().GetWord(), 0x00030003u);

    // A staff without meter (log2 0xFF) writes 0 and reads back the same.
    staff.SetMeter(CMeter::None());
    bytes = Write([&](CArchive& ar) { staff.Serialize(ar); });
    EXPECT_EQ(bytes[2], 0x00);
    // The staff still holds the 3/8 read above, so the missing meter afterwards shows that the 0
    // in the record replaced it.
    Read(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_FALSE(read.GetMeter().HasMeter());
}

TEST_F(SystemRecordTest, VoiceRecordOfRevisionTwoEndsWithAnEmptyExtensionBlock)
{
    CVoice voice;
    const Bytes header = Write([&](CArchive& ar) { voice.SerializeHeader(ar); });
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header.back(), 0x00);
    // 3 + 46 + 2 = 51 bytes. The second of the two tail bytes is the length of the extension
    // block.
    EXPECT_EQ(header.size(), kVoiceLead.size() + TextDefaultFontRecord().size() + 2);

    // An empty voice writes the count byte 00 as its element list.
    const Bytes record = Write([&](CArchive& ar) { voice.Serialize(ar); });
    EXPECT_EQ(record.size(), header.size() + 1);
    EXPECT_EQ(record.back(), 0x00);
}

TEST_F(SystemRecordTest, RevisionOneRecordsHaveNoExtensionBlocks)
{
    CSystem system(&m_score, CSystem::modeOneStaff);
    const Bytes bytes = Write([&](CArchive& ar) { system.Serialize(ar); }, 1);
    // One block less in each of the system, staff and voice heads and in
    // the clef's record head.
    EXPECT_EQ(bytes.size(), NewSystemBytes().size() - 4);

    CSystem read(&m_score, CSystem::modeEmpty);
    // The revision has to match the one written. Read as revision two, these bytes would have
    // their flags, 0x10 at offset 7, taken for the length of a 16-byte extension block.
    EXPECT_EQ(Read(bytes, [&](CArchive& ar) { read.Serialize(ar); }, 1), 0u);
    ASSERT_EQ(read.GetStaffCount(), 1);
    EXPECT_EQ(Types(*read.GetStaff(0)->GetVoice(0)), "2");
    EXPECT_EQ(read.GetTempo(), 120);
}

TEST_F(SystemRecordTest, RevisionZeroSystemCarriesTheIndentInsteadOfGroupingAndTempo)
{
    // 53, correction 0, reset 0, margin 5, x offset -2 (compact signed),
    // black, flags 08, no staff.
    const Bytes bytes = {0x53, 0x00, 0x00, 0x05, 0xFE, 0x00, 0x08, 0x00};
    CSystem read(&m_score, CSystem::modeEmpty);
    // Neither value is the default (3 and 120), so finding them again after the read proves that
    // the record left them alone instead of resetting them.
    read.SetBeamGrouping(1);
    read.SetTempo(90);
    EXPECT_EQ(Read(bytes, [&](CArchive& ar) { read.Serialize(ar); }, 0), 0u);
    // In a compact signed value 0xFE is simply -2, whereas in an unsigned one, as in the damaged
    // extension block below, it announces two more bytes.
    EXPECT_EQ(read.GetXOffset(), -2);
    EXPECT_EQ(read.GetLeftMargin(), 5);
    EXPECT_EQ(read.GetBeamGrouping(), 1);
    EXPECT_EQ(read.GetTempo(), 90);
    EXPECT_EQ(read.GetNameMode(), 1);
}

TEST_F(SystemRecordTest, ExtensionBlocksOfOtherWritersAreSkipped)
{
    Bytes bytes = NewSystemBytes();
    // The system's block (after the colour byte) gets three bytes.
    bytes[7] = 0x03;
    // The flags move from offset 8 to 11. A reader that skipped fewer than the three announced
    // bytes would take one of these for the flags.
    bytes.insert(bytes.begin() + 8, {0xAA, 0xBB, 0xCC});
    CSystem read(&m_score, CSystem::modeEmpty);
    EXPECT_EQ(Read(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
    EXPECT_EQ(Types(*read.GetStaff(0)->GetVoice(0)), "2");
}

TEST_F(SystemRecordTest, StaffReadWithoutVoicesGetsOneEmptyVoice)
{
    // A plain staff head whose last byte, the voice count, is 0. The voice made up for it gets no
    // clef but does get the staff as its owner.
    const Bytes bytes = {0x56, 0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    CStaff staff(nullptr);
    EXPECT_EQ(Read(bytes, [&](CArchive& ar) { staff.Serialize(ar); }), 0u);
    ASSERT_EQ(staff.GetVoiceCount(), 1);
    EXPECT_TRUE(staff.GetVoice(0)->IsEmpty());
    EXPECT_EQ(staff.GetVoice(0)->GetOwner(), &staff);
    EXPECT_EQ(staff.VoiceFromY(1000), 0);
}

// Damaged records: each is refused with the format error (or the end of the
// data), leaves the container it was read into unchanged, and neither
// crashes nor hangs.
struct DamageCase {
    const char* name;
    std::function<Bytes()> bytes;
    int cause;
};

// The parameter is an index into DamageCases(), not the case itself; the test shows the name of
// the case through SCOPED_TRACE.
class DamagedSystemRecordTest : public SystemRecordTest, public ::testing::WithParamInterface<int> {};

std::vector<DamageCase> DamageCases()
{
    const Bytes font = TextDefaultFontRecord();
    // This lambda and those in the table capture by value, because the returned functions are
    // called after the locals of DamageCases() are gone.
    auto withList = [=](Bytes list) {
        return Concat({kSystemHead, kStaffHead, kVoiceLead, font, kVoiceTail, list});
    };
    return {
        {"element type 6 (a bar marker)", [=] { return withList({0x01, 0x06, 0x00}); }, CArchiveException::badFormat},
        {"element type 8", [=] { return withList({0x02, 0x02, 0x00, 0x00, 0x58, 0x08}); }, CArchiveException::badFormat},
        {"element count 2^32 - 1", [=] { return withList({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}); },
         CArchiveException::badFormat},
        {"staff count 2^32 - 1",
         [=] {
             Bytes b = NewSystemBytes();
             // 0xFF announces a four-byte value, and the four 0xFF bytes inserted after it make
             // the count 2^32 - 1.
             b[9] = 0xFF;
             b.insert(b.begin() + 10, {0xFF, 0xFF, 0xFF, 0xFF});
             return b;
         },
         CArchiveException::badFormat},
        {"voice count 2^32 - 1",
         [=] {
             Bytes b = NewSystemBytes();
             // The last byte of the staff head, at 10 + 9 - 1 = 18, is the voice count.
             b[18] = 0xFF;
             b.insert(b.begin() + 19, {0xFF, 0xFF, 0xFF, 0xFF});
             return b;
         },
         CArchiveException::badFormat},
        {"template index equal to the count",
         [=] {
             Bytes b = NewSystemBytes();
             // The fixture's score has 4 templates, so 3 is the highest valid index and 4 the
             // first to be refused.
             b[13] = 4;
             return b;
         },
         CArchiveException::badFormat},
        {"extension block longer than the data",
         [=] {
             Bytes b = NewSystemBytes();
             b[7] = 0xFE;
             // 0xFE announces a two-byte value with the low byte first: 0x2C + 0x01 * 256 = 44 +
             // 256 = 300.
             b.insert(b.begin() + 8, {0x2C, 0x01});  // 300 bytes
             return b;
         },
         CArchiveException::badFormat},
        {"record cut off in the clef",
         [=] {
             Bytes b = NewSystemBytes();
             // The clef loses its last byte, so reading meets the end of the data and not a wrong
             // value, hence the different cause.
             b.pop_back();
             return b;
         },
         CArchiveException::endOfFile},
    };
}

TEST_P(DamagedSystemRecordTest, IsRefusedAndLeavesTheSystemAsItWas)
{
    const DamageCase c = DamageCases()[size_t(GetParam())];
    SCOPED_TRACE(c.name);
    CSystem system(&m_score, CSystem::modeOneStaff);
    // The quarter, the 5/8 meter and the tempo 99 all differ from the damaged records, which are
    // built on a new system's bytes. Anything taken over before the failure would change the bytes
    // compared at the end.
    system.GetStaff(0)->GetVoice(0)->InsertElement(Quarter());
    system.GetStaff(0)->SetMeter(CMeter(5, 3));
    system.SetTempo(99);
    const Bytes before = Write([&](CArchive& ar) { system.Serialize(ar); });
    EXPECT_EQ(ReadFailure(c.bytes(), [&](CArchive& ar) { system.Serialize(ar); }), c.cause);
    ASSERT_EQ(system.GetStaffCount(), 1);
    EXPECT_EQ(Types(*system.GetStaff(0)->GetVoice(0)), "2 1");
    EXPECT_EQ(Hex(Write([&](CArchive& ar) { system.Serialize(ar); })), Hex(before));
}

// Range leaves out its upper end, so the indexes run from 0 to the last case, and a case added to
// the table is run without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSystemRecordTest, ::testing::Range(0, int(DamageCases().size())));

TEST_F(SystemRecordTest, FailedVoiceLeavesTheStaffSettingsUnchanged)
{
    CStaff staff(nullptr, true);
    staff.SetMeter(CMeter(7, 3));
    staff.SetColor(RGB(0, 128, 0));
    // A staff record of 3/4 in red whose voice holds a bar marker.
    Bytes bytes = {0x56, 0x03, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x43, 0x0A, 0x03};
    // The font's first byte goes in alone and the rest follows from begin() + 1; together they are
    // the complete font record.
    bytes.push_back(0x00);
    const Bytes font = TextDefaultFontRecord();
    bytes.insert(bytes.end(), font.begin() + 1, font.end());
    bytes.insert(bytes.end(), {0x00, 0x00, 0x01, 0x06});
    // Meter and colour stand before the voices in the record and have been read by the time the
    // bar marker fails. The staff may therefore take them over only after its voices were read
    // without error.
    EXPECT_EQ(ReadFailure(bytes, [&](CArchive& ar) { staff.Serialize(ar); }), CArchiveException::badFormat);
    EXPECT_EQ(staff.GetMeter().GetWord(), CMeter(7, 3).GetWord());
    EXPECT_EQ(staff.GetColor(), RGB(0, 128, 0));
    EXPECT_EQ(Types(*staff.GetVoice(0)), "2");
}

TEST_F(SystemRecordTest, FailedElementListLeavesTheVoiceUnchanged)
{
    CVoice voice;
    voice.InsertElement(Quarter());
    // Two elements of which the second has an unknown type: nothing of the
    // list may reach the voice, not even the clef read before it.
    const Bytes list = {0x02, 0x02, 0x00, 0x00, 0x58, 0x09};
    EXPECT_EQ(ReadFailure(list, [&](CArchive& ar) { voice.ReadElements(ar, 0); }), CArchiveException::badFormat);
    EXPECT_EQ(Types(voice), "1");
    // No null entry may stay behind in the list for an element that was announced but never read.
    for (const CVoiceItem* element : voice.GetElements())
        EXPECT_NE(element, nullptr);
}

TEST_F(SystemRecordTest, ElementRangesReadIntoTheMiddleOfAVoice)
{
    CVoice source;
    source.InsertElement(new CClef(CClefCode::TrebleCode));
    source.InsertElement(new CKeySig(8));
    source.InsertElement(Quarter());
    source.InsertElement(new CBarline(CBarline::final, 0));
    // The end index is exclusive: elements 1 and 2, the key signature and the quarter, are
    // written, with their count 2 in front.
    const Bytes range = Write([&](CArchive& ar) { source.WriteElements(ar, 1, 3); });
    EXPECT_EQ(range[0], 0x02);

    CVoice target;
    target.InsertElement(new CRest());
    target.InsertElement(new CRest());
    // ReadElements returns the number of elements it inserted. They go in before the old element
    // 1, between the two rests, and take the target voice as their owner.
    EXPECT_EQ(Read(range, [&](CArchive& ar) { EXPECT_EQ(target.ReadElements(ar, 1), 2); }), 0u);
    EXPECT_EQ(Types(target), "0 3 1 0");
    EXPECT_EQ(target.GetAt(1)->GetOwner(), &target);

    // An index past the end appends.
    Read(range, [&](CArchive& ar) { target.ReadElements(ar, 99); });
    EXPECT_EQ(Types(target), "0 3 1 0 3 1");
}

TEST_F(SystemRecordTest, TheLyricsFontIsWrittenInFullOnlyOnce)
{
    CStaff staff(nullptr, false);
    staff.InsertVoiceAt(-1, new CVoice(&staff));
    const Bytes bytes = Write([&](CArchive& ar) { staff.Serialize(ar); });
    // The size expected below is 9 + 2 * (3 + 2 + 1) + 46 + 1 = 68 bytes. The 1 in the brackets is
    // the count byte of each empty element list, the last 1 the font reference of the second
    // voice.
    const Bytes font = TextDefaultFontRecord();
    // Staff head, first voice with the full record, second with reference 01.
    EXPECT_EQ(bytes.size(), kStaffHead.size() + 2 * (kVoiceLead.size() + kVoiceTail.size() + 1) + font.size() + 1);

    CStaff read(nullptr);
    EXPECT_EQ(Read(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
    ASSERT_EQ(read.GetVoiceCount(), 2);
    // The second voice carried only the reference, so its face name has to come from the font read
    // with the first voice.
    EXPECT_EQ(read.GetVoice(1)->GetLyricsFont().GetRecord()->lfFaceName, "Times New Roman");
}

}  // namespace
