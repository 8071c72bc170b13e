// The timing, bar and beam passes of a voice: start times, computed bar
// markers, signature bar-line flags, automatic beam groups and the
// accidentals a bar shows.
#include "FormatTestSupport.h"

#include "model/containers/VoiceCursor.h"

using namespace layouttest;

namespace {

constexpr int Eighth = 3;
constexpr int Half = 1;
constexpr int Whole = 0;
constexpr int Quarter = 2;
// F in C major under any clef (steps count from the tonic).
constexpr int StepF = 3;

class TimingTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        system = MakeSystem();
    }
    CVoice& V() { return Voice(*system); }
    void Run()
    {
        V().ComputeTimes();
        V().UpdateElements();
        V().ComputeBarsAndBeams();
    }
    std::vector<int> Sizes()
    {
        std::vector<int> sizes;
        for (int i = 0; i < V().GetCount(); ++i)
            sizes.push_back(GroupSize(V(), i));
        return sizes;
    }
    std::unique_ptr<CSystem> system;
};

using Markers_t = std::vector<std::pair<int, int>>;

TEST_F(TimingTest, StartTimesContextAndEndTime)
{
    Add(V(), new CClef(CClefCode::TrebleCode));
    Note(V(), Quarter);
    Add(V(), new CKeySig(9));  // two sharps
    Note(V(), Half, 0, 0, 1);
    Note(V(), Eighth);
    Run();
    const int32_t q = CDuration::WholeNote / 4;
    EXPECT_EQ(V().GetAt(0)->GetStart().GetTicks(), 0);
    EXPECT_EQ(V().GetAt(1)->GetStart().GetTicks(), 0);
    EXPECT_EQ(V().GetAt(2)->GetStart().GetTicks(), q);
    EXPECT_EQ(V().GetAt(3)->GetStart().GetTicks(), q);
    EXPECT_EQ(V().GetAt(4)->GetStart().GetTicks(), 4 * q);
    EXPECT_EQ(V().GetEndTime().GetTicks(), 4 * q + q / 2);
    // The key in force at an element is the one before it.
    EXPECT_EQ(V().GetAt(2)->GetKey(), CKey(CKey::CMajor));
    EXPECT_EQ(V().GetAt(3)->GetKey(), CKey(9));
    for (int i = 0; i < V().GetCount(); ++i)
        EXPECT_EQ(int(V().GetAt(i)->GetIndex()), i);
}

TEST_F(TimingTest, EmptyVoiceKeepsItsEndTime)
{
    V().SetEndTime(CDuration::NoteValue(Quarter, 0));
    Run();
    EXPECT_EQ(V().GetEndTime().GetTicks(), CDuration::WholeNote / 4);
}

TEST_F(TimingTest, FifthQuarterStartsTheNextBar)
{
    for (int i = 0; i < 5; ++i)
        Note(V(), Quarter);
    Run();
    EXPECT_EQ(Markers(V()), (Markers_t{{3, 0}}));
}

TEST_F(TimingTest, HalfNoteOnTheFourthBeatOverruns)
{
    for (int i = 0; i < 3; ++i)
        Note(V(), Quarter);
    Note(V(), Half);
    Run();
    EXPECT_EQ(Markers(V()), (Markers_t{{3, 1}}));
}

TEST_F(TimingTest, MultiBarRestFillingWholeBarsIsComplete)
{
    CRest* rest = RestOf(V(), Whole);
    rest->SetBarCount(3);
    Note(V(), Quarter);
    Run();
    EXPECT_EQ(Markers(V()), (Markers_t{{0, 0}}));
    // One quarter less than a bar before it: the rest overruns.
    V().InsertElement(new CChord(Quarter), 0);
    Run();
    EXPECT_EQ(Markers(V()), (Markers_t{{1, 1}}));
}

TEST_F(TimingTest, MarkersCountBarsFromTimeZero)
{
    // A pickup of one quarter is not treated as a short bar.
    Note(V(), Quarter);
    for (int i = 0; i < 8; ++i)
        Note(V(), Quarter);
    Run();
    EXPECT_EQ(Markers(V()), (Markers_t{{3, 0}, {7, 0}}));
}

TEST_F(TimingTest, TurnOfGraceNotesStaysWithTheNoteBefore)
{
    for (int i = 0; i < 4; ++i)
        Note(V(), Quarter);
    CChord* grace = Note(V(), Eighth);
    grace->SetNoValue(true);
    grace->SetTurnGrace(true);
    Note(V(), Quarter);
    Run();
    // The bar ends after the turn, not between it and its note.
    EXPECT_EQ(Markers(V()), (Markers_t{{4, 0}}));
}

TEST_F(TimingTest, WrittenBarlineReplacesTheComputedMarker)
{
    for (int i = 0; i < 4; ++i)
        Note(V(), Quarter);
    Add(V(), new CBarline());
    Note(V(), Quarter);
    Run();
    EXPECT_TRUE(Markers(V()).empty());
}

TEST_F(TimingTest, SignatureAtTheBarEndTakesTheBarLine)
{
    for (int i = 0; i < 4; ++i)
        Note(V(), Quarter);
    Add(V(), new CKeySig(9));
    Note(V(), Quarter);
    Run();
    EXPECT_TRUE(Markers(V()).empty());
    EXPECT_EQ(static_cast<CKeySig*>(V().GetAt(4))->GetFlags(), 1);
}

TEST_F(TimingTest, ClefAtTheBarEndCarriesTheMarker)
{
    for (int i = 0; i < 4; ++i)
        Note(V(), Quarter);
    Add(V(), new CClef(CClefCode::TrebleCode));
    Note(V(), Quarter);
    Run();
    EXPECT_EQ(Markers(V()), (Markers_t{{4, 0}}));
}

TEST_F(TimingTest, SignatureFlags)
{
    Add(V(), new CClef(CClefCode::TrebleCode));       // 0: at the start
    Add(V(), new CKeySig(9));                          // 1: time zero
    Note(V(), Quarter);                                // 2
    Add(V(), new CKeySig(7));                          // 3: mid-bar after a note
    Add(V(), new CTimeSig(CMeter(3, 2).GetWord()));    // 4: after a key
    Note(V(), Quarter);                                // 5
    Add(V(), new CBarline());                          // 6
    Add(V(), new CKeySig(9));                          // 7: after a barline
    Add(V(), new CClef(CClefCode::TrebleCode));        // 8: a change
    Add(V(), new CTimeSig(CMeter(2, 2).GetWord()));    // 9: after a clef
    static_cast<CClef*>(V().GetAt(0))->SetFlags(0xF1);
    Run();
    EXPECT_EQ(static_cast<CClef*>(V().GetAt(0))->GetFlags(), 0xF0) << "other bits kept";
    EXPECT_EQ(static_cast<CKeySig*>(V().GetAt(1))->GetFlags(), 0);
    EXPECT_EQ(static_cast<CKeySig*>(V().GetAt(3))->GetFlags(), 1);
    EXPECT_EQ(static_cast<CTimeSig*>(V().GetAt(4))->GetFlags(), 0);
    EXPECT_EQ(static_cast<CKeySig*>(V().GetAt(7))->GetFlags(), 0);
    EXPECT_EQ(static_cast<CClef*>(V().GetAt(8))->GetFlags() & 1, 1);
    EXPECT_EQ(static_cast<CTimeSig*>(V().GetAt(9))->GetFlags(), 1);
}

struct GroupCase {
    const char* name;
    int grouping;
    std::vector<int> values;                 // note values; -9 an eighth rest
    std::vector<std::pair<int, int>> modes;  // (index, beam mode)
    std::vector<int> sizes;
};

class BeamGroupTest : public TimingTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(BeamGroupTest, FormsGroups)
{
    const GroupCase& c = GetParam();
    system->SetBeamGrouping(c.grouping);
    for (int v : c.values) {
        if (v == -9)
            RestOf(V(), Eighth);
        else
            Note(V(), v);
    }
    for (auto [i, mode] : c.modes)
        static_cast<CDurationItem*>(V().GetAt(i))->SetBeamMode(mode);
    Run();
    EXPECT_EQ(Sizes(), c.sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeamGroupTest,
    ::testing::Values(
        GroupCase{"HalfNoteUnits", 3, {3, 3, 3, 3, 3, 3, 3, 3}, {}, {3, 0, 0, 0, 3, 0, 0, 0}},
        GroupCase{"QuarterUnits", 2, {3, 3, 3, 3, 3, 3, 3, 3}, {}, {1, 0, 1, 0, 1, 0, 1, 0}},
        GroupCase{"FlagsOnly", 0, {3, 3, 3, 3}, {}, {0, 0, 0, 0}},
        GroupCase{"RestEndsTheGroup", 3, {3, 3, -9, 3, 3, 3, 3, 3}, {}, {1, 0, 0, 0, 3, 0, 0, 0}},
        GroupCase{"QuarterEndsTheGroup", 3, {3, 2, 3, 3, 3, 3}, {}, {0, 0, 0, 2, 0, 0}},
        GroupCase{"SplitEndsAfterItself", 3, {3, 3, 3, 3, 3, 3, 3, 3}, {{1, 2}}, {1, 0, 1, 0, 3, 0, 0, 0}},
        GroupCase{"JoinCrossesTheBeat", 3, {3, 3, 3, 3, 3, 3, 3, 3}, {{3, 1}}, {7, 0, 0, 0, 0, 0, 0, 0}},
        GroupCase{"SubgroupDoesNotBreak", 2, {3, 3, 3, 3}, {{1, 3}}, {3, 0, 0, 0}},
        GroupCase{"SixteenthsOnQuarters", 2, {4, 4, 4, 4, 4, 4, 4, 4}, {}, {3, 0, 0, 0, 3, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TimingTest, RegroupingClearsOldGroupsAndFixedDirections)
{
    for (int i = 0; i < 4; ++i)
        Note(V(), Eighth);
    auto* first = static_cast<CDurationItem*>(V().GetAt(0));
    auto* third = static_cast<CDurationItem*>(V().GetAt(2));
    third->SetBeamGroupSize(5);
    third->SetBeamStemFixed(true);
    Run();
    EXPECT_EQ(first->GetBeamGroupSize(), 3);
    EXPECT_EQ(third->GetBeamGroupSize(), 0);
    EXPECT_FALSE(third->IsBeamStemFixed());
}

int Shown(const CVoice& voice, int i)
{
    return static_cast<const CChord*>(voice.GetAt(i))->GetHead(0).GetShownAccidental();
}

TEST_F(TimingTest, AccidentalsWithinTheBarAndOverTies)
{
    Note(V(), Quarter, StepF, 1);   // 0: F sharp
    Note(V(), Quarter, StepF, 0);   // 1: F, shows a natural
    Note(V(), Quarter, StepF, 0);   // 2: F again, nothing
    Note(V(), Quarter, StepF, 1);   // 3: F sharp tied over the bar line
    Add(V(), new CBarline());       // 4
    Note(V(), Quarter, StepF, 1);   // 5: the tied note
    Note(V(), Quarter, StepF, 1);   // 6: sharp again
    Add(V(), new CBarline());       // 7
    Note(V(), Quarter, StepF, 0);   // 8: F in a new bar
    static_cast<CChord*>(V().GetAt(3))->SetTies(false, true);
    static_cast<CChord*>(V().GetAt(5))->SetTies(true, false);
    Run();
    EXPECT_EQ(Shown(V(), 0), 1);
    EXPECT_EQ(Shown(V(), 1), 0);
    EXPECT_EQ(Shown(V(), 2), CNoteHead::NoAccidental);
    EXPECT_EQ(Shown(V(), 3), 1);
    EXPECT_EQ(Shown(V(), 5), CNoteHead::NoAccidental);
    EXPECT_EQ(Shown(V(), 6), 1);
    EXPECT_EQ(Shown(V(), 8), CNoteHead::NoAccidental);
}

TEST_F(TimingTest, ComputedMarkerClearsTheBarToo)
{
    for (int i = 0; i < 4; ++i)
        Note(V(), Quarter, StepF, 1);
    Note(V(), Quarter, StepF, 1);
    Run();
    EXPECT_EQ(Shown(V(), 3), CNoteHead::NoAccidental);
    EXPECT_EQ(Shown(V(), 4), 1) << "the marker after the fourth starts a new bar";
}

// A key or time signature inside a bar starts its accidentals afresh, as a
// barline does: the note after it shows its accidental again, even where
// one before it had the same step and alteration.
TEST_F(TimingTest, AKeyOrTimeSignatureInsideABarStartsTheAccidentalsAfresh)
{
    struct Case {
        const char* what;
        CVoiceItem* (*sign)();
        int step;  // of the note after the sign, from the tonic in force
        int shown;
    };
    const Case cases[] = {
        // F sharp in C, then G major: step 3 is C now, and C sharp shows.
        {"key signature", [] { return static_cast<CVoiceItem*>(new CKeySig(8)); }, 3, 1},
        {"time signature", [] { return static_cast<CVoiceItem*>(new CTimeSig(0x20003)); }, StepF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        V().DeleteElements();
        Note(V(), Quarter, StepF, 1);  // 0: F sharp
        Note(V(), Quarter, StepF, 1);  // 1: again, nothing
        Add(V(), c.sign());            // 2: in the middle of the 4/4 bar
        Note(V(), Quarter, c.step, 1); // 3
        Run();
        ASSERT_EQ(V().GetAt(3)->GetType(), CVoiceItem::typeChord);
        EXPECT_EQ(Shown(V(), 0), 1);
        EXPECT_EQ(Shown(V(), 1), CNoteHead::NoAccidental);
        EXPECT_EQ(Shown(V(), 3), c.shown);
    }
}

TEST_F(TimingTest, AccidentalModesAndKeys)
{
    Add(V(), new CKeySig(9));     // D major: F is sharp in the key
    Note(V(), Quarter, 2, 0);     // 1: F sharp of the key (F is degree 2 from D)
    Note(V(), Quarter, 2, -1);    // 2: F natural, shown as 0
    Note(V(), Quarter, 2, -1);    // 3: forced
    Note(V(), Quarter, 2, 0);     // 4: suppressed
    auto* forced = static_cast<CChord*>(V().GetAt(3));
    forced->GetHead(0).SetAccidentalMode(CNoteHead::accForced);
    auto* suppressed = static_cast<CChord*>(V().GetAt(4));
    suppressed->GetHead(0).SetAccidentalMode(CNoteHead::accSuppressed);
    Run();
    EXPECT_EQ(Shown(V(), 1), CNoteHead::NoAccidental);
    EXPECT_EQ(Shown(V(), 2), 0);
    EXPECT_EQ(Shown(V(), 3), 0);
    EXPECT_EQ(Shown(V(), 4), CNoteHead::NoAccidental);
    EXPECT_EQ(suppressed->GetKey(), CKey(9));
}

TEST_F(TimingTest, ShownAccidentalGetsItsColumn)
{
    // The chord's own layout runs again once the accidental is known, so
    // a first format already leaves room for it.
    Note(V(), Quarter, StepF, 1);
    Run();
    const auto* chord = static_cast<const CChord*>(V().GetAt(0));
    EXPECT_EQ(chord->GetHead(0).GetShownAccidental(), 1);
    // Room for the accidental in the first column (40/32 of a space).
    EXPECT_GE(chord->GetLeftExtent(), 250);
}

struct DamagedMeter {
    const char* name;
    uint32_t word;
};

class DamagedMeterTest : public TimingTest, public ::testing::WithParamInterface<DamagedMeter> {};

TEST_P(DamagedMeterTest, FormatsWithoutBarsOrHang)
{
    system->GetStaff(0)->SetMeter(CMeter::FromWord(GetParam().word));
    CRest* rest = RestOf(V(), Whole);
    rest->SetBarCount(3);
    for (int i = 0; i < 6; ++i)
        Note(V(), Eighth);
    system->Format();
    EXPECT_EQ(system->GetFlags() & CSystem::FlagFormatPending, 0u);
    for (auto [index, choice] : Markers(V()))
        EXPECT_LE(choice, 1) << index;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedMeterTest,
                         ::testing::Values(DamagedMeter{"NumeratorZero", CMeter(0, 2).GetWord()},
                                           DamagedMeter{"NegativeNumerator", CMeter(-3, 2).GetWord()},
                                           DamagedMeter{"NegativeLog2", CMeter(4, -3).GetWord()},
                                           DamagedMeter{"Log2Fifteen", CMeter(4, 15).GetWord()},
                                           DamagedMeter{"NoMeter", CMeter::None().GetWord()}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TimingTest, ZeroBarLengthMultiBarRestIsAnOverrun)
{
    system->GetStaff(0)->SetMeter(CMeter(0, 2));
    Note(V(), Quarter);
    CRest* rest = RestOf(V(), Whole);
    rest->SetBarCount(2);
    Note(V(), Quarter);
    Run();
    // Every element reaches the (empty) bar's end; none fills whole bars.
    const Markers_t markers = Markers(V());
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0], std::make_pair(0, 1));
}

TEST_F(TimingTest, DamagedDenominatorGivesNoBarsAndNoBeams)
{
    system->GetStaff(0)->SetMeter(CMeter(4, -3));
    for (int i = 0; i < 12; ++i)
        Note(V(), Eighth);
    Run();
    EXPECT_TRUE(Markers(V()).empty());
    EXPECT_EQ(GroupSize(V(), 0), 0);
}

}  // namespace
