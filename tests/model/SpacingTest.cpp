// Horizontal spacing, justification and rest centring of a system.
#include "FormatTestSupport.h"

#include "platform/MulDiv.h"

using namespace layouttest;

namespace {

constexpr int Quarter = 2;
constexpr int Whole = 0;

class SpacingTest : public LayoutTest {
protected:
    // Timing and bar passes without the horizontal layout.
    void Prepare(CSystem& system)
    {
        for (int s = 0; s < system.GetStaffCount(); ++s)
            for (int v = 0; v < system.GetStaff(s)->GetVoiceCount(); ++v) {
                CVoice& voice = Voice(system, s, v);
                voice.ComputeTimes();
                voice.UpdateElements();
                voice.ComputeBarsAndBeams();
            }
    }
};

TEST_F(SpacingTest, SignaturesThenTheFirstNote)
{
    auto system = MakeSystem();
    system->SetLeftMargin(0);
    CVoice& v = Voice(*system);
    auto* clef = Add(v, new CClef(CClefCode::TrebleCode));
    auto* key = Add(v, new CKeySig(8));
    auto* time = Add(v, new CTimeSig(CMeter(4, 2).GetWord()));
    std::vector<CChord*> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back(Note(v, Quarter));
    system->Format();
    EXPECT_EQ(clef->GetStoredX(), 453);
    EXPECT_EQ(key->GetStoredX(), 937);
    EXPECT_EQ(time->GetStoredX(), 1301);
    EXPECT_EQ(notes[0]->GetStoredX(), 2216);
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(notes[size_t(i)]->GetStoredX(), notes[size_t(i - 1)]->GetStoredX());
}

TEST_F(SpacingTest, NotesAtTheSameTimeShareAnX)
{
    auto system = MakeSystem(2, 2);
    Note(Voice(*system, 0, 0), Quarter);
    Note(Voice(*system, 0, 0), Quarter);
    Note(Voice(*system, 0, 1), 1);
    Note(Voice(*system, 1, 0), 3);
    Note(Voice(*system, 1, 0), 3);
    Note(Voice(*system, 1, 0), Quarter);
    system->Format();
    const int first = Voice(*system, 0, 0).GetAt(0)->GetStoredX();
    EXPECT_EQ(Voice(*system, 0, 1).GetAt(0)->GetStoredX(), first);
    EXPECT_EQ(Voice(*system, 1, 0).GetAt(0)->GetStoredX(), first);
    // The second quarter and the third eighth start together.
    EXPECT_EQ(Voice(*system, 1, 0).GetAt(2)->GetStoredX(), Voice(*system, 0, 0).GetAt(1)->GetStoredX());
    // Consecutive columns stand at least one and a half line distances apart.
    EXPECT_GE(Voice(*system, 1, 0).GetAt(1)->GetStoredX() - first, 300);
}

TEST_F(SpacingTest, FactorScalesTheWantedSpaces)
{
    auto system = MakeSystem();
    // Without a meter no bar markers stand between the notes.
    system->GetStaff(0)->SetMeter(CMeter::None());
    CVoice& v = Voice(*system);
    for (int i = 0; i < 4; ++i)
        Note(v, Whole);
    Prepare(*system);
    const int rs = v.GetAt(0)->GetRightSpace(), ls = v.GetAt(0)->GetLeftSpace();
    for (int factor : {32, 16, 12}) {
        int first = 0, width = 0;
        system->SpaceHorizontally(first, width, factor);
        EXPECT_EQ(first, v.GetAt(0)->GetStoredX());
        EXPECT_EQ(system->GetLineWidth(), width);
        EXPECT_EQ(v.GetAt(1)->GetStoredX() - first, MulDiv(rs, factor, 32) + MulDiv(ls, factor, 32)) << factor;
        EXPECT_EQ(width, v.GetAt(3)->GetStoredX() + MulDiv(rs, factor, 32)) << factor;
    }
}

TEST_F(SpacingTest, TooWideJustifiedSystemRetriesTighterFactors)
{
    auto system = MakeSystem();
    system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
    for (int i = 0; i < 40; ++i)
        Note(Voice(*system), Whole);
    Prepare(*system);
    // The natural widths at each factor.
    int first = 0, w32 = 0, w28 = 0, w24 = 0, w12 = 0;
    system->SpaceHorizontally(first, w32, 32);
    system->SpaceHorizontally(first, w28, 28);
    system->SpaceHorizontally(first, w24, 24);
    system->SpaceHorizontally(first, w12, 12);
    const int indent = system->GetXOffset();
    const int lastX12 = Voice(*system).GetAt(39)->GetStoredX();

    // A page on which only factor 24 fits: stretched onto the line.
    doc.paperWidth = w24 + indent + 4000 + 10;
    system->Format();
    EXPECT_EQ(system->GetLineWidth(), system->GetAvailableWidth());
    EXPECT_EQ(system->GetLineWidth(), w24 + 10);

    // Even factor 12 too wide without compression: the factor-12
    // positions stay, the line width is still the available width.
    doc.paperWidth = w12 / 2 + indent + 4000;
    system->Format();
    EXPECT_EQ(Voice(*system).GetAt(39)->GetStoredX(), lastX12);
    EXPECT_EQ(system->GetLineWidth(), w12 / 2);

    // With compression the music is squeezed onto the line.
    doc.permitCompression = true;
    system->Format();
    EXPECT_LT(Voice(*system).GetAt(39)->GetStoredX(), w12 / 2);
    EXPECT_GT(w32, w28);
    EXPECT_GT(w28, w24);
}

TEST_F(SpacingTest, TooWideUnjustifiedSystemIsSpacedTighterButNotStretched)
{
    auto system = MakeSystem();
    system->SetFlags(system->GetFlags() & ~CSystem::FlagJustify);
    for (int i = 0; i < 40; ++i)
        Note(Voice(*system), Whole);
    Prepare(*system);
    int first = 0, w32 = 0, w24 = 0, w12 = 0;
    system->SpaceHorizontally(first, w32, 32);
    system->SpaceHorizontally(first, w24, 24);
    const int lastX24 = Voice(*system).GetAt(39)->GetStoredX();
    system->SpaceHorizontally(first, w12, 12);
    const int lastX12 = Voice(*system).GetAt(39)->GetStoredX();
    const int indent = system->GetXOffset();

    // Room for its natural width: natural, short of the line.
    doc.paperWidth = w32 + indent + 4000 + 500;
    system->Format();
    EXPECT_EQ(system->GetLineWidth(), w32);

    // Only factor 24 fits: spaced so, and left at that width.
    doc.paperWidth = w24 + indent + 4000 + 10;
    system->Format();
    EXPECT_EQ(system->GetLineWidth(), w24);
    EXPECT_EQ(Voice(*system).GetAt(39)->GetStoredX(), lastX24);
    EXPECT_LE(system->GetMusicEnd(), system->GetAvailableWidth());

    // Even factor 12 too wide: as tight as the spacing allows, the staff
    // lines as long as the music; with compression squeezed onto the line.
    doc.paperWidth = w12 / 2 + indent + 4000;
    system->Format();
    EXPECT_EQ(Voice(*system).GetAt(39)->GetStoredX(), lastX12);
    EXPECT_EQ(system->GetLineWidth(), w12);
    doc.permitCompression = true;
    system->Format();
    EXPECT_EQ(system->GetLineWidth(), w12 / 2);
    EXPECT_LT(Voice(*system).GetAt(39)->GetStoredX(), w12 / 2);

    // A measurement of the natural width asks for none of it.
    system->SetFlags(system->GetFlags() | CSystem::FlagNaturalSpacing);
    system->Format();
    EXPECT_EQ(system->GetLineWidth(), w32);
}

TEST_F(SpacingTest, JustifyStretchesTheMusicAfterTheFirstNote)
{
    auto system = MakeSystem();
    CVoice& v = Voice(*system);
    Add(v, new CClef(CClefCode::TrebleCode));
    for (int i = 0; i < 8; ++i)
        Note(v, Quarter);
    Prepare(*system);
    int first = 0, natural = 0;
    system->SpaceHorizontally(first, natural, 32);
    const int clefX = v.GetAt(0)->GetStoredX();
    const int lastX = v.GetAt(8)->GetStoredX();
    system->Justify(first, natural);
    const int line = system->GetAvailableWidth();
    EXPECT_EQ(system->GetLineWidth(), line);
    EXPECT_EQ(v.GetAt(0)->GetStoredX(), clefX) << "before the first note nothing moves";
    EXPECT_EQ(v.GetAt(1)->GetStoredX(), first);
    EXPECT_EQ(v.GetAt(8)->GetStoredX(), first + MulDiv(lastX - first, line - first, natural - first));
}

TEST_F(SpacingTest, ClefAndOneNoteKeepTheirNaturalSpacing)
{
    auto system = MakeSystem();
    system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
    Add(Voice(*system), new CClef(CClefCode::TrebleCode));
    CChord* note = Note(Voice(*system), Quarter);
    system->Format();
    const int x = note->GetStoredX();
    system->SetFlags(system->GetFlags() & ~CSystem::FlagJustify);
    system->Format();
    EXPECT_EQ(note->GetStoredX(), x);
}

struct IndentCase {
    const char* name;
    int margin;
    int names;  // 0 none, 1 short, 2 long
    int xOffset;
};

class IndentTest : public SpacingTest, public ::testing::WithParamInterface<IndentCase> {};

TEST_P(IndentTest, FromTheMarginByte)
{
    const IndentCase& c = GetParam();
    doc.templateSystem.m_nShortNameWidth = 500;
    doc.templateSystem.m_nFullNameWidth = 1500;
    auto system = MakeSystem();
    system->SetLeftMargin(c.margin);
    system->SetNameMode(c.names);
    Note(Voice(*system), Quarter);
    system->Format();
    EXPECT_EQ(system->GetXOffset(), c.xOffset);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndentTest,
                         ::testing::Values(IndentCase{"MarginFour", 4, 2, 800}, IndentCase{"MarginZero", 0, 1, 0},
                                           IndentCase{"AutomaticNoNames", 255, 0, 600},
                                           IndentCase{"AutomaticShort", 255, 1, 1100},
                                           IndentCase{"AutomaticLong", 255, 2, 2100},
                                           IndentCase{"FirstAutomatic", 128, 1, 1100}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SpacingTest, WholeBarRestBetweenBarlinesIsCentred)
{
    // A bar in the middle of the voice, and the voice's last bar, whose
    // closing barline is the voice's last element.
    for (const bool lastBar : {false, true}) {
        SCOPED_TRACE(lastBar ? "the last bar" : "a middle bar");
        auto system = MakeSystem();
        CVoice& v = Voice(*system);
        for (int i = 0; i < 4; ++i)
            Note(v, Quarter);
        auto* left = Add(v, new CBarline());
        CRest* rest = RestOf(v, Whole);
        auto* right = Add(v, new CBarline());
        CRest* beside = lastBar ? nullptr : RestOf(v, Quarter);
        if (!lastBar)
            Note(v, Quarter);
        system->Format();
        const int middle = (left->GetStoredX() + right->GetStoredX()) / 2;
        EXPECT_EQ(rest->GetStoredX(), middle - (rest->GetRightExtent() - rest->GetLeftExtent()) / 2);
        EXPECT_LT(left->GetStoredX(), rest->GetStoredX());
        if (beside) {
            // A rest next to a note stays where the spacing put it.
            const int x = beside->GetStoredX();
            system->CentreRests();
            EXPECT_EQ(beside->GetStoredX(), x);
        }
    }
}

TEST_F(SpacingTest, ComputedMarkersTakePartInTheSpacing)
{
    auto system = MakeSystem();
    CVoice& v = Voice(*system);
    for (int i = 0; i < 5; ++i)
        Note(v, Quarter);
    system->Format();
    const CVoiceItem* marker = v.GetAt(3)->GetAttachedItem();
    ASSERT_NE(marker, nullptr);
    EXPECT_GT(marker->GetStoredX(), v.GetAt(3)->GetStoredX());
    EXPECT_LT(marker->GetStoredX(), v.GetAt(4)->GetStoredX());
}

}  // namespace
