// The beam layout of a group: direction, slope through the score's slope
// curve, height on the whole-space grid, knees and room for many beams.
#include "FormatTestSupport.h"

#include "model/layout/BeamGroupLayout.h"

using namespace layouttest;

namespace {

constexpr int t = 100;  // half the standard line distance

BeamMember Chord(int x, int height, bool up = false, int noteValue = 3)
{
    BeamMember m;
    m.x = x;
    m.chord = true;
    m.up = up;
    m.highest = m.lowest = height;
    m.headWidth = 300;
    m.noteValue = noteValue;
    return m;
}

BeamGroupInput Pair(int noteValue = 3, int h0 = 0, int h1 = 0)
{
    BeamGroupInput in;
    in.halfSpace = t;
    in.members = {Chord(0, h0, false, noteValue), Chord(1000, h1, false, noteValue)};
    return in;
}

struct StemEndCase {
    const char* name;
    int noteValue;
    bool small;
    int beamShift;
    int stemEnd;
};

class BeamStemEndTest : public ::testing::TestWithParam<StemEndCase> {};

// Two notes on the middle line: a flat beam three spaces below after the
// grid rounding, moved by many beams, the manual shift and small notes.
TEST_P(BeamStemEndTest, MiddleLinePair)
{
    const StemEndCase& c = GetParam();
    BeamGroupInput in = Pair(c.noteValue);
    for (BeamMember& m : in.members)
        m.small = c.small;
    in.beamShift = c.beamShift;
    const BeamGroupResult r = LayoutBeamGroup(in);
    EXPECT_EQ(r.rise, 0);
    EXPECT_EQ(r.stemEnd, (std::vector<int>{c.stemEnd, c.stemEnd}));
    EXPECT_EQ(r.up, (std::vector<bool>{false, false}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BeamStemEndTest,
                         ::testing::Values(StemEndCase{"Eighths", 3, false, 0, 600},
                                           StemEndCase{"Sixteenths", 4, false, 0, 600},
                                           StemEndCase{"ThirtySeconds", 5, false, 0, 800},
                                           StemEndCase{"OneTwentyEighths", 7, false, 0, 1000},
                                           StemEndCase{"BeamShiftOne", 3, false, 1, 500},
                                           StemEndCase{"SmallEighths", 3, true, 0, 400}),
                         [](const auto& info) { return info.param.name; });

TEST(BeamSlopeCurve, ThreeRanges)
{
    const int slopes[4] = {49, 29, 148, 55};
    // Up to p1 percent: scaled by p2 / p1.
    EXPECT_EQ(FlattenBeamRise(40, 100, slopes), 24);
    EXPECT_EQ(FlattenBeamRise(-40, 100, slopes), 24);
    // Between p1 and p3: linear onto p2 ... p4.
    EXPECT_EQ(FlattenBeamRise(100, 100, slopes), 42);
    // Steeper: p4 percent.
    EXPECT_EQ(FlattenBeamRise(1600, 400, slopes), 220);
    // A zero span counts as 1; equal p1 and p3 divide by zero in MulDiv.
    EXPECT_EQ(FlattenBeamRise(1, 0, slopes), 0);
    const int degenerate[4] = {0, 0, 0, 0};
    EXPECT_EQ(FlattenBeamRise(0, 100, degenerate), -1);
}

TEST(BeamGroupLayout, SteepGroupGetsTheLargestSlope)
{
    BeamGroupInput in;
    in.halfSpace = t;
    in.members = {Chord(0, -8, true), Chord(400, 8, true)};
    const BeamGroupResult r = LayoutBeamGroup(in);
    // 400 % fitted becomes 55 % (220 over 400), rounded to two half spaces.
    EXPECT_EQ(r.rise, -200);
    EXPECT_EQ(r.stemEnd[1] - r.stemEnd[0], -200);
    EXPECT_EQ(r.up, (std::vector<bool>{true, true}));
}

TEST(BeamGroupLayout, SlopeFollowsTheNotesAndKeepsTheStemLength)
{
    BeamGroupInput in;
    in.halfSpace = t;
    in.members = {Chord(0, -4, true), Chord(500, -3, true), Chord(1000, -2, true)};
    const BeamGroupResult r = LayoutBeamGroup(in);
    EXPECT_LT(r.rise, 0) << "rising notes, rising beam";
    // Every stem at least the standard length less the grid rounding.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_LE(r.stemEnd[k], -in.members[k].highest * t - 5 * t) << k;
}

TEST(BeamGroupLayout, DirectionWhenChordsDisagree)
{
    // The outer heads lie more below the middle line: stems up.
    BeamGroupInput in;
    in.halfSpace = t;
    in.members = {Chord(0, -6, true), Chord(1000, 2, false)};
    EXPECT_EQ(LayoutBeamGroup(in).up, (std::vector<bool>{true, true}));
    // The voice's stem mode decides when it is set.
    in.stemMode = -1;
    EXPECT_EQ(LayoutBeamGroup(in).up, (std::vector<bool>{false, false}));
    // Chords that agree keep their direction whatever the voice says.
    in.members = {Chord(0, -6, true), Chord(1000, 2, true)};
    EXPECT_EQ(LayoutBeamGroup(in).up, (std::vector<bool>{true, true}));
}

TEST(BeamGroupLayout, KneeTurnsTheHighChordUp)
{
    // Down stems by the voice; a steepened, shifted beam passes above the
    // high chord, which turns its stem up.
    BeamGroupInput in;
    in.halfSpace = t;
    in.stemMode = -1;
    in.members = {Chord(0, -6, true), Chord(1000, 6, false)};
    in.slopeChange = 10;
    in.beamShift = 8;
    const BeamGroupResult r = LayoutBeamGroup(in);
    EXPECT_EQ(r.rise, -1500);
    EXPECT_EQ(r.up, (std::vector<bool>{false, true}));
    EXPECT_EQ(r.turned, (std::vector<bool>{false, true}));
    // Corrected by the rise over one head width (a down stem adds it).
    EXPECT_EQ(r.stemEnd, (std::vector<int>{800, -700 - 450}));
}

TEST(BeamGroupLayout, EqualFirstAndLastXAndDegenerateSpace)
{
    BeamGroupInput in;
    in.halfSpace = 0;
    in.members = {Chord(500, -4), Chord(500, 4), Chord(500, 0)};
    const BeamGroupResult r = LayoutBeamGroup(in);
    ASSERT_EQ(r.stemEnd.size(), 3u);
    EXPECT_EQ(r.stemEnd[0], r.stemEnd[2]);
    in.halfSpace = t;
    const BeamGroupResult flat = LayoutBeamGroup(in);
    EXPECT_EQ(flat.stemEnd[0], flat.stemEnd[1]);
}

class VoiceBeamTest : public LayoutTest {};

TEST_F(VoiceBeamTest, FormatLaysOutTheBeamsOnTheFinalPositions)
{
    auto system = MakeSystem();
    CVoice& v = Voice(*system);
    const int middle = CClefCode(CClefCode::TrebleCode).GetPositionOffset() - CKey(CKey::CMajor).GetTonicStep();
    CChord* a = Note(v, 3, middle);
    CChord* b = Note(v, 3, middle);
    system->Format();
    EXPECT_EQ(a->GetHighestHeight(), 0);
    EXPECT_EQ(a->GetBeamGroupSize(), 1);
    EXPECT_GT(b->GetX(false), a->GetX(false));
    for (const CChord* c : {a, b}) {
        EXPECT_FALSE(c->IsStemUp());
        EXPECT_TRUE(c->IsBeamStemFixed());
        EXPECT_EQ(c->GetStemEnd(), 600);
    }
}

TEST_F(VoiceBeamTest, SlopesComeFromTheDocument)
{
    auto system = MakeSystem();
    CVoice& v = Voice(*system);
    const int middle = CClefCode(CClefCode::TrebleCode).GetPositionOffset() - CKey(CKey::CMajor).GetTonicStep();
    CChord* a = Note(v, 3, middle - 6);
    CChord* b = Note(v, 3, middle + 6);
    system->Format();
    EXPECT_NE(a->GetStemEnd(), b->GetStemEnd());
    // A curve that flattens everything gives a horizontal beam.
    doc.slopes[1] = doc.slopes[3] = 0;
    system->Format();
    EXPECT_EQ(a->GetStemEnd(), b->GetStemEnd());
}

}  // namespace
