// The voice container: ownership, lookups by x and time, signature context
// and bar boundaries, and the structural edits.
#include "tests/model/SystemTestSupport.h"

using namespace containertest;

namespace {

class VoiceTest : public ContainerTest {
protected:
    // A staff (no owner system) of one empty voice.
    CStaff m_staff{nullptr, false};
    CVoice& m_voice = *m_staff.GetVoice(0);
};

TEST_F(VoiceTest, EmptyVoiceLookups)
{
    EXPECT_EQ(m_voice.FindIndexAtX(500), 0);
    EXPECT_EQ(m_voice.FindNearestIndexAtX(500), 0);
    int index = 7;
    bool between = true;
    m_voice.HitTestX(500, index, between);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(m_voice.GetXAtIndex(0), 0);
    EXPECT_EQ(m_voice.FindIndexAtTime(CDuration(), -1), 0);
    EXPECT_EQ(m_voice.GetBarStarts(nullptr), 0);
    EXPECT_EQ(m_voice.FindNextWithGraphics(nullptr, true), nullptr);
}

TEST_F(VoiceTest, OwnershipFollowsEveryInsertion)
{
    CChord* a = Quarter();
    CChord* b = Quarter();
    a->SetAttachedItem(new CBarMarker);
    EXPECT_EQ(m_voice.InsertElement(a, -1), 0);
    EXPECT_EQ(m_voice.InsertElement(b, 0), 0);
    EXPECT_EQ(a->GetOwner(), &m_voice);
    EXPECT_EQ(a->GetAttachedItem()->GetOwner(), &m_voice);
    EXPECT_EQ(m_voice.IndexOf(a), 1);

    CRest* c = new CRest;
    std::unique_ptr<CVoiceItem> old(m_voice.SetElementAt(0, c));
    EXPECT_EQ(old.get(), b);
    EXPECT_EQ(c->GetOwner(), &m_voice);
    EXPECT_EQ(m_voice.IndexOf(b), -1);

    // Detaching hands the element over without deleting it.
    std::unique_ptr<CVoiceItem> taken(m_voice.RemoveElementAt(1, 1));
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(Types(m_voice), "0");
}

TEST_F(VoiceTest, CloneCopiesElementsAndSettingsWithNewOwners)
{
    m_voice.SetLyricBaseline(-5);
    m_voice.SetVerseDistance(7);
    m_voice.SetStemMode(1);
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    CChord* chord = Quarter(2);
    chord->SetAttachedItem(new CBarMarker(1));
    m_voice.InsertElement(chord);
    m_voice.SetEndTime(CDuration::NoteValue(2, 0));

    std::unique_ptr<CVoice> copy(m_voice.Clone());
    EXPECT_EQ(copy->GetOwner(), &m_staff);
    EXPECT_EQ(copy->GetLyricBaseline(), -5);
    EXPECT_EQ(copy->GetVerseDistance(), 7);
    EXPECT_EQ(copy->GetStemMode(), 1);
    EXPECT_TRUE(copy->GetLyricsFont() == m_voice.GetLyricsFont());
    EXPECT_TRUE(IsEqualDuration(copy->GetEndTime(), m_voice.GetEndTime()));
    ASSERT_EQ(Types(*copy), "2 1");
    for (const CVoiceItem* element : copy->GetElements()) {
        EXPECT_EQ(element->GetOwner(), copy.get());
        EXPECT_EQ(m_voice.IndexOf(element), -1);
    }
    ASSERT_NE(copy->GetAt(1)->GetAttachedItem(), nullptr);
    EXPECT_EQ(copy->GetAt(1)->GetAttachedItem()->GetOwner(), copy.get());

    // The settings copy takes no elements.
    CVoice settings(&m_staff, m_voice);
    EXPECT_TRUE(settings.IsEmpty());
    EXPECT_EQ(settings.GetLyricBaseline(), -5);
}

// Elements at x 1000, 2000, 4000 in a staff of line distance 200.
class VoiceXTest : public VoiceTest {
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        for (int x : {1000, 2000, 4000}) {
            CChord* chord = Quarter();
            chord->SetX(x);
            m_voice.InsertElement(chord);
        }
    }
};

TEST_F(VoiceXTest, FindIndexAtXAndNearest)
{
    struct Case {
        int x, atX, nearest;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1000, 0, 0}, Case{1001, 1, 0}, Case{1500, 1, 0}, Case{1501, 1, 1},
                          Case{3000, 2, 1}, Case{3001, 2, 2}, Case{9000, 3, 2}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(m_voice.FindIndexAtX(c.x), c.atX);
        EXPECT_EQ(m_voice.FindNearestIndexAtX(c.x), c.nearest);
    }
}

TEST_F(VoiceXTest, HitTestX)
{
    // The x is moved left by half a line distance (100) first.
    struct Case {
        int x, index;
        bool between;
    };
    for (const Case& c : {Case{899, 0, true},     // left of the first element minus s
                          Case{950, 0, false},    // before the first element
                          Case{1100, 0, false},   // on it
                          Case{1349, 0, false},   // below d + q (q = 250)
                          Case{1350, 1, true},    // between the first two
                          Case{1849, 1, true},
                          Case{1850, 1, false},   // from e - q on
                          Case{2700, 2, true},    // q = 500: 2500 ... 3500 between
                          Case{3700, 2, false},
                          Case{4500, 2, false},   // on the last
                          Case{4501, 3, true}}) { // right of the last plus 2s
        SCOPED_TRACE(c.x);
        int index = -9;
        bool between = false;
        m_voice.HitTestX(c.x, index, between);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(between, c.between);
    }
}

TEST_F(VoiceXTest, GetXAtIndexGivesLeftEdgesAndTheRightEnd)
{
    auto* first = static_cast<CDurationItem*>(m_voice.GetAt(0));
    first->SetExtents(150, 100);
    EXPECT_EQ(m_voice.GetXAtIndex(0), 850);
    const CVoiceItem* last = m_voice.GetAt(2);
    EXPECT_EQ(m_voice.GetXAtIndex(3), 4000 + last->GetRightSpace());
}

TEST_F(VoiceTest, FindIndexAtTimeWithRanks)
{
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(new CKeySig(8));
    m_voice.InsertElement(new CTimeSig(CMeter(3, 2).GetWord()));
    m_voice.InsertElement(Quarter());
    Time(m_voice);
    const CDuration quarter = CDuration::NoteValue(2, 0);
    EXPECT_EQ(m_voice.FindIndexAtTime(CDuration(), -1), 0);
    EXPECT_EQ(m_voice.FindIndexAtTime(CDuration(), CVoiceItem::rankNoteOrRest), 1);
    EXPECT_EQ(m_voice.FindIndexAtTime(quarter, -1), 2);
    EXPECT_EQ(m_voice.FindIndexAtTime(quarter, CVoiceItem::rankTimeSig), 3);
    EXPECT_EQ(m_voice.FindIndexAtTime(quarter, CVoiceItem::rankClef), 2);  // no match: the first
    EXPECT_EQ(m_voice.FindIndexAtTime(CDuration::NoteValue(1, 0), -1), 5);
    EXPECT_EQ(m_voice.GetTimeAt(5).GetTicks(), 8192);
}

TEST_F(VoiceTest, ContextAndSignaturesAround)
{
    m_staff.SetMeter(CMeter(6, 3));
    m_voice.InsertElement(new CClef(CClefCode(2, 1, 1).GetCode()));  // bass
    m_voice.InsertElement(new CKeySig(10));
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.InsertElement(new CTimeSig(CMeter(2, 2).GetWord()));
    m_voice.InsertElement(Quarter());

    CClefCode clef;
    CKey key;
    CMeter meter;
    m_voice.GetContextAt(0, clef, key, meter);
    EXPECT_TRUE(clef.IsTreble());  // the stave template's clef
    EXPECT_EQ(key.GetCode(), 7);
    EXPECT_EQ(meter.GetWord(), CMeter(6, 3).GetWord());
    m_voice.GetContextAt(2, clef, key, meter);
    EXPECT_TRUE(clef.IsBass());
    EXPECT_EQ(key.GetCode(), 10);
    m_voice.GetContextAt(5, clef, key, meter);
    EXPECT_TRUE(clef.IsTreble());
    EXPECT_EQ(meter.GetWord(), CMeter(2, 2).GetWord());
    // Before: back over the signatures in front of element 5.
    m_voice.GetContextBefore(5, clef, key, meter);
    EXPECT_TRUE(clef.IsBass());
    EXPECT_EQ(meter.GetWord(), CMeter(6, 3).GetWord());

    int clefIndex, keyIndex, meterIndex;
    m_voice.FindSignaturesAround(4, clef, clefIndex, key, keyIndex, meter, meterIndex);
    EXPECT_EQ(clefIndex, 3);
    EXPECT_TRUE(clef.IsTreble());
    EXPECT_EQ(meterIndex, 4);
    EXPECT_EQ(keyIndex, -1);
    EXPECT_EQ(key.GetCode(), 15);
    m_voice.FindSignaturesAround(0, clef, clefIndex, key, keyIndex, meter, meterIndex);
    EXPECT_EQ(clefIndex, 0);
    EXPECT_EQ(keyIndex, 1);
    EXPECT_EQ(meterIndex, -1);
    EXPECT_EQ(meter.GetNumerator(), -1);
    m_voice.FindSignaturesAround(2, clef, clefIndex, key, keyIndex, meter, meterIndex);
    EXPECT_EQ(clefIndex, 0);  // the run before the chord at 2
}

TEST_F(VoiceTest, BeamGroupLookup)
{
    for (int i = 0; i < 5; ++i)
        m_voice.InsertElement(Note(3));
    static_cast<CDurationItem*>(m_voice.GetAt(1))->SetBeamGroupSize(2);
    int first = -1, last = -1;
    EXPECT_TRUE(m_voice.FindBeamGroup(2, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(m_voice.FindBeamGroup(4, first, last));
    EXPECT_FALSE(m_voice.FindBeamGroup(0, first, last));
}

TEST_F(VoiceTest, BarStartsAndBarlineIndexes)
{
    // 2/4 with a pickup quarter: pickup | 2 quarters | 2 quarters (marker) |
    m_staff.SetMeter(CMeter(2, 2));
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.InsertElement(Quarter());                 // 1, pickup
    m_voice.InsertElement(new CBarline);              // 2, at 1/4: pickup end, not counted
    m_voice.InsertElement(Quarter());                 // 3
    m_voice.InsertElement(Quarter());                 // 4
    m_voice.InsertElement(new CBarline);              // 5, at 3/4: counted
    m_voice.InsertElement(Quarter());                 // 6
    m_voice.InsertElement(Quarter());                 // 7, a bar marker hangs on it
    m_voice.GetAt(7)->SetAttachedItem(new CBarMarker);
    CRest* multi = new CRest(CDurationItem::Whole, 0);
    multi->SetBarCount(3);
    m_voice.InsertElement(multi);                     // 8: two more boundaries
    Time(m_voice);

    std::vector<int> starts;
    EXPECT_EQ(m_voice.GetBarStarts(&starts), 4);
    EXPECT_EQ(starts, (std::vector<int>{6, 8, 9, 9}));

    std::vector<int> barlines;
    m_voice.GetBarlineIndexes(barlines);
    EXPECT_EQ(barlines, (std::vector<int>{3, 6, 8, 9}));
}

TEST_F(VoiceTest, BarlinesWithoutBoundariesGiveNoList)
{
    m_voice.InsertElement(Quarter());
    std::vector<int> barlines;
    m_voice.GetBarlineIndexes(barlines);
    EXPECT_TRUE(barlines.empty());
}

struct RedundantCase {
    const char* name;
    std::function<void(CVoice&)> build;
    const char* types;  // after the removal
};

class RedundantSignaturesTest : public VoiceTest, public ::testing::WithParamInterface<RedundantCase> {};

TEST_P(RedundantSignaturesTest, RemovesWhatRepeatsTheContext)
{
    const RedundantCase& c = GetParam();
    c.build(m_voice);
    const int count = m_voice.RemoveRedundantSignatures(nullptr);
    EXPECT_EQ(count, m_voice.GetCount());
    EXPECT_EQ(Types(m_voice), c.types);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RedundantSignaturesTest,
    ::testing::Values(
        RedundantCase{"two adjacent clefs: the later survives",
                      [](CVoice& v) {
                          v.InsertElement(new CClef(CClefCode(2, 1, 1).GetCode()));
                          v.InsertElement(new CClef(CClefCode::TrebleCode));
                          v.InsertElement(Quarter());
                      },
                      "2 1"},
        RedundantCase{"key signature without accidentals at the start",
                      [](CVoice& v) {
                          v.InsertElement(new CClef(CClefCode::TrebleCode));
                          v.InsertElement(new CKeySig(7));
                          v.InsertElement(Quarter());
                      },
                      "2 1"},
        RedundantCase{"the staff's meter at the start is kept, after a note removed",
                      [](CVoice& v) {
                          v.InsertElement(new CTimeSig(CMeter::DefaultWord));
                          v.InsertElement(Quarter());
                          v.InsertElement(new CTimeSig(CMeter::DefaultWord | CMeter::SymbolBit));
                          v.InsertElement(Quarter());
                      },
                      "4 1 1"},
        RedundantCase{"a repeated clef and key after notes",
                      [](CVoice& v) {
                          v.InsertElement(new CClef(CClefCode::TrebleCode));
                          v.InsertElement(new CKeySig(9));
                          v.InsertElement(Quarter());
                          v.InsertElement(new CClef(CClefCode::TrebleCode));
                          v.InsertElement(Quarter());
                          v.InsertElement(new CKeySig(9));
                          v.InsertElement(new CTimeSig(CMeter(3, 2).GetWord()));
                          v.InsertElement(Quarter());
                      },
                      "2 3 1 1 4 1"},
        RedundantCase{"changes are kept",
                      [](CVoice& v) {
                          v.InsertElement(new CClef(CClefCode::TrebleCode));
                          v.InsertElement(Quarter());
                          v.InsertElement(new CClef(CClefCode(2, 1, 1).GetCode()));
                          v.InsertElement(new CKeySig(6));
                          v.InsertElement(Quarter());
                      },
                      "2 1 2 3 1"}),
    [](const ::testing::TestParamInfo<RedundantCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(VoiceTest, RemoverTakesTheRedundantElements)
{
    struct Recorder : CElementRemover {
        std::vector<int> removed;
        std::vector<std::unique_ptr<CVoiceItem>> kept;
        void RemoveElement(CVoice& voice, int index) override
        {
            removed.push_back(index);
            kept.emplace_back(voice.RemoveElementAt(index));
        }
    } recorder;
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.InsertElement(Quarter());
    m_voice.RemoveRedundantSignatures(&recorder);
    EXPECT_EQ(recorder.removed, std::vector<int>{2});
    EXPECT_EQ(Types(m_voice), "2 1 1");

    // A remover that fails to remove must not make the pass loop.
    struct Refuser : CElementRemover {
        int calls = 0;
        void RemoveElement(CVoice&, int) override { ++calls; }
    } refuser;
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.RemoveRedundantSignatures(&refuser);
    EXPECT_EQ(refuser.calls, 1);
}

TEST_F(VoiceTest, SplitAtTimeZeroKeepsTheFirstElement)
{
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.InsertElement(new CKeySig(9));
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(Quarter());
    Time(m_voice);
    CStaff otherStaff(nullptr, false);
    CVoice& other = *otherStaff.GetVoice(0);
    m_voice.SplitAt(CDuration(), -1, other);
    EXPECT_EQ(Types(m_voice), "2");
    // The key signature moved with the rest; the one the split adds at the
    // front stands next to it and goes as the earlier of two.
    EXPECT_EQ(Types(other), "3 1 1");
    for (const CVoiceItem* element : other.GetElements())
        EXPECT_EQ(element->GetOwner(), &other);
}

TEST_F(VoiceTest, SplitAtATimeCarriesTheContextOver)
{
    m_staff.SetMeter(CMeter(3, 2));
    m_voice.InsertElement(new CClef(CClefCode(2, 1, 1).GetCode()));
    m_voice.InsertElement(new CKeySig(10));
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(new CTimeSig(CMeter(2, 2).GetWord()));
    m_voice.InsertElement(Quarter());
    m_voice.InsertElement(Quarter());
    Time(m_voice);
    CStaff otherStaff(nullptr, false);
    CVoice& other = *otherStaff.GetVoice(0);
    m_voice.SplitAt(CDuration::NoteValue(1, 0), -1, other);  // at the third quarter
    EXPECT_EQ(Types(m_voice), "2 3 1 4 1");
    EXPECT_EQ(Types(other), "2 3 1");
    EXPECT_TRUE(static_cast<const CClef*>(other.GetAt(0))->GetCode().IsBass());
    EXPECT_EQ(static_cast<const CKeySig*>(other.GetAt(1))->GetCode().GetCode(), 10);
    EXPECT_EQ(otherStaff.GetMeter().GetWord(), CMeter(2, 2).GetWord());
}

TEST_F(VoiceTest, AppendTakesEveryElement)
{
    m_voice.InsertElement(new CClef(CClefCode::TrebleCode));
    m_voice.InsertElement(Quarter());
    CVoice other;
    other.InsertElement(new CClef(CClefCode::TrebleCode));
    other.InsertElement(new CKeySig(8));
    other.InsertElement(Quarter());
    m_voice.Append(other);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(Types(m_voice), "2 1 3 1");
    for (const CVoiceItem* element : m_voice.GetElements())
        EXPECT_EQ(element->GetOwner(), &m_voice);
}

}  // namespace
