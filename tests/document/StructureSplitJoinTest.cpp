// Splitting and joining systems and replacing one in the array: where the
// music goes, where the address ends up, what an address outside the score
// does, and the first system that typing into an empty score creates.
#include "StructureTestSupport.h"

#include "document/actions/ElementActions.h"
#include "document/actions/SystemActions.h"

#include <gtest/gtest.h>

namespace {

// Counts the page layouts while it lives.
class ScopedLayoutCounter {
public:
    ScopedLayoutCounter()
    {
        s_counter = this;
        m_previous = Score::SetPageLayoutHook([](Score&, bool replaceStaves) {
            ++(replaceStaves ? s_counter->withStaves : s_counter->withoutStaves);
        });
    }
    ~ScopedLayoutCounter()
    {
        Score::SetPageLayoutHook(m_previous);
        s_counter = nullptr;
    }
    int withStaves = 0;
    int withoutStaves = 0;

private:
    static inline ScopedLayoutCounter* s_counter = nullptr;
    Score::PageLayoutHook m_previous;
};

}  // namespace

TEST(StructureSplit, EmptyScoreGetsItsFirstSystemAndPages)
{
    StructureScore s(0, 1, 0);
    ASSERT_EQ(s.score.GetSystemCount(), 0);
    ScopedLayoutCounter layouts;
    ScoreAddress address{3, 2, 1, 9};

    EXPECT_TRUE(s.score.SplitSystem(address));

    ASSERT_EQ(s.score.GetSystemCount(), 1);
    CSystem* system = s.score.GetSystem(0);
    ASSERT_EQ(system->GetStaffCount(), 1);
    ASSERT_EQ(system->GetStaff(0)->GetVoiceCount(), 1);
    const CVoice& voice = s.Voice(0);
    ASSERT_EQ(voice.GetCount(), 1);
    EXPECT_EQ(voice.GetAt(0)->GetType(), CVoiceItem::typeClef);
    // Ready for typing: behind the clef of the new voice.
    EXPECT_EQ(address, (ScoreAddress{0, 0, 0, 1}));
    EXPECT_EQ(layouts.withoutStaves, 1);
    EXPECT_EQ(layouts.withStaves, 0);
}

TEST(StructureSplit, EveryStaffSplitsAtTheAddressedTimeAndTheAddressGoesBehindTheSignatures)
{
    // Clef, 4/4, then four bars of 4 quarters + barline: the third bar
    // starts at index 12.
    StructureScore s(1, 2, 4);
    CVoice& upper = s.Voice(0, 0);
    ASSERT_EQ(upper.GetAt(12)->GetType(), CVoiceItem::typeChord);
    const CVoiceItem* note = upper.GetAt(12);
    const CVoiceItem* lowerNote = s.Voice(0, 1).GetAt(12);
    ScoreAddress address{0, 0, 0, 12};

    ASSERT_TRUE(s.score.SplitSystem(address));

    ASSERT_EQ(s.score.GetSystemCount(), 2);
    for (int staff = 0; staff < 2; ++staff) {
        const CVoice& first = s.Voice(0, staff);
        const CVoice& second = s.Voice(1, staff);
        EXPECT_EQ(first.GetCount(), 12) << staff;
        EXPECT_EQ(first.GetAt(11)->GetType(), CVoiceItem::typeBarline) << staff;
        // The new system opens with the clef in force; the key of C is not
        // repeated, nor the meter.
        ASSERT_GE(second.GetCount(), 1);
        EXPECT_EQ(second.GetAt(0)->GetType(), CVoiceItem::typeClef) << staff;
        EXPECT_EQ(second.GetCount(), 1 + 10) << staff;
        EXPECT_EQ(s.score.GetStaff(1, staff)->GetTemplateIndex(), staff);
    }
    EXPECT_EQ(s.Voice(1, 0).GetAt(1), note);
    EXPECT_EQ(s.Voice(1, 1).GetAt(1), lowerNote);
    EXPECT_EQ(address, (ScoreAddress{1, 0, 0, 1}));
    EXPECT_EQ(s.Voice(1, 0).GetAt(address.element), note);
}

TEST(StructureSplit, AtTheEndOfTheVoiceGivesAnEmptySecondSystem)
{
    StructureScore s(1, 1, 2);
    const int count = s.Voice(0).GetCount();
    ScoreAddress address{0, 0, 0, count};

    ASSERT_TRUE(s.score.SplitSystem(address));

    ASSERT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_EQ(s.Voice(0).GetCount(), count);
    // Only leading signatures: the address stands behind them, at the end.
    EXPECT_EQ(address.system, 1);
    EXPECT_EQ(address.element, s.Voice(1).GetCount());
    for (const CVoiceItem* element : s.Voice(1).GetElements())
        EXPECT_FALSE(element->HasDuration());
}

TEST(StructureSplit, AnAddressThatNamesNoVoiceChangesNothing)
{
    StructureScore s(2, 1, 2);
    const auto before = s.Bytes();
    for (ScoreAddress address : {ScoreAddress{2, 0, 0, 0}, ScoreAddress{-1, 0, 0, 0}, ScoreAddress{0, 1, 0, 0},
                                 ScoreAddress{0, 0, 1, 0}, ScoreAddress{0, 0, -1, 0}}) {
        const ScoreAddress given = address;
        EXPECT_FALSE(s.score.SplitSystem(address));
        EXPECT_EQ(address, given);
    }
    EXPECT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureJoin, TheCursorStaysOnItsNote)
{
    StructureScore s(4, 1, 2);
    // System 3 (index 2) opens with its clef; its first note is index 1.
    const CVoiceItem* note = s.Voice(2).GetAt(1);
    ASSERT_EQ(note->GetType(), CVoiceItem::typeChord);
    const int aboveCount = s.Voice(1).GetCount();
    ScopedLayoutCounter layouts;
    ScoreAddress address{2, 0, 0, 1};

    ASSERT_TRUE(s.score.JoinSystems(address));

    ASSERT_EQ(s.score.GetSystemCount(), 3);
    EXPECT_EQ(address.system, 1);
    ASSERT_EQ(s.Voice(1).GetAt(address.element), note);
    // The clef of the joined system was the clef in force: it went.
    EXPECT_EQ(s.Voice(1).GetCount(), aboveCount + 10);
    EXPECT_EQ(layouts.withoutStaves, 1);
}

TEST(StructureJoin, ACursorOnASignatureGoesToTheJoinTimeAndOneAtTheEndStaysThere)
{
    {
        // The lower system's clef is dropped as redundant; the cursor that
        // stood on it lands at the join time, the end of the upper music.
        StructureScore s(2, 1, 2);
        const int32_t upperEnd = s.Voice(0).GetEndTime().GetTicks();
        ScoreAddress address{1, 0, 0, 0};
        ASSERT_TRUE(s.score.JoinSystems(address));
        ASSERT_EQ(s.score.GetSystemCount(), 1);
        EXPECT_EQ(s.Voice(0).GetTimeAt(address.element).GetTicks(), upperEnd);
    }
    {
        // At the end of the lower voice: the end of the joined one, not in
        // front of its closing barline.
        StructureScore s(2, 1, 2);
        ScoreAddress address{1, 0, 0, s.Voice(1).GetCount()};
        ASSERT_TRUE(s.score.JoinSystems(address));
        EXPECT_EQ(address.element, s.Voice(0).GetCount());
    }
}

TEST(StructureJoin, ACursorOnANoteBehindAKeyChangeFollowsIt)
{
    // The key change opening the lower system survives the join and stands
    // at the join time in front of the note.
    StructureScore s(2, 1, 2);
    CVoice& lower = s.Voice(1);
    lower.InsertElement(new CKeySig(CKey::CMajor + 2), 1);
    s.score.GetSystem(1)->Format();
    const CVoiceItem* note = lower.GetAt(4);
    ASSERT_TRUE(note->HasDuration());
    ScoreAddress address{1, 0, 0, 4};

    ASSERT_TRUE(s.score.JoinSystems(address));

    EXPECT_EQ(s.Voice(0).GetAt(address.element), note);
}

TEST(StructureJoin, SystemsWithDifferentStavesGetEachOthersStaves)
{
    // Above: template 0 only; below: templates 0 and 1. The cursor on the
    // second staff below must stay on that staff's music.
    StructureScore s(1, 1, 1);
    CSystem* below = MakeSystem(s.score, 2);
    AddBars(*below->GetStaff(0)->GetVoice(0), 1);
    AddBars(*below->GetStaff(1)->GetVoice(0), 1, 5);
    s.score.InsertSystemAt(1, below);
    below->PlaceStaves();
    below->Format();
    const CVoiceItem* note = below->GetStaff(1)->GetVoice(0)->GetAt(2);
    ScoreAddress address{1, 1, 0, 2};

    ASSERT_TRUE(s.score.JoinSystems(address));

    ASSERT_EQ(s.score.GetSystemCount(), 1);
    const CSystem* joined = s.score.GetSystem(0);
    ASSERT_EQ(joined->GetStaffCount(), 2);
    EXPECT_EQ(joined->GetStaff(1)->GetTemplateIndex(), 1);
    EXPECT_EQ(address.staff, 1);
    EXPECT_EQ(s.Voice(0, 1).GetAt(address.element), note);
}

TEST(StructureJoin, RefusesTheFirstSystemAndAddressesOutside)
{
    StructureScore s(2, 1, 1);
    const auto before = s.Bytes();
    for (ScoreAddress address : {ScoreAddress{0, 0, 0, 0}, ScoreAddress{2, 0, 0, 0}, ScoreAddress{-1, 0, 0, 0},
                                 ScoreAddress{1, 3, 0, 0}, ScoreAddress{1, 0, 2, 0}}) {
        EXPECT_FALSE(s.score.JoinSystems(address));
    }
    EXPECT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureJoin, SplitThenJoinGivesTheSameScore)
{
    StructureScore s(2, 2, 4);
    const auto before = s.Bytes();
    ScoreAddress address{0, 1, 0, 7};

    ASSERT_TRUE(s.score.SplitSystem(address));
    ASSERT_EQ(s.score.GetSystemCount(), 3);
    ASSERT_TRUE(s.score.JoinSystems(address));

    EXPECT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_EQ(address, (ScoreAddress{0, 1, 0, 7}));
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureReplace, PutsTheSystemInPlaceAndHandsTheOldOneOver)
{
    StructureScore s(2, 1, 1);
    CSystem* old = s.score.GetSystem(1);
    auto* fresh = new CSystem(nullptr, CSystem::modeOneStaff);

    EXPECT_EQ(s.score.ReplaceSystemAt(2, fresh), nullptr);
    EXPECT_EQ(s.score.ReplaceSystemAt(-1, fresh), nullptr);
    EXPECT_EQ(s.score.ReplaceSystemAt(0, nullptr), nullptr);
    std::unique_ptr<CSystem> out(s.score.ReplaceSystemAt(1, fresh));

    EXPECT_EQ(out.get(), old);
    EXPECT_EQ(s.score.GetSystem(1), fresh);
    EXPECT_EQ(fresh->GetOwner(), &s.score);
    EXPECT_EQ(s.score.GetSystemCount(), 2);
}

TEST(StructureSplit, TypingIntoAnEmptyScoreUndoesBackToEmptyAndRedoesAgain)
{
    StructureScore s(0, 1, 0);
    const auto empty = s.Bytes();
    ScoreAddress cursor;
    for (int i = 0; i < 5; ++i) {
        if (s.score.GetSystemCount() == 0) {
            ASSERT_TRUE(s.score.SplitSystem(cursor));
            s.score.AddAction(std::make_unique<CFirstSystemAction>(s.score));
        }
        ASSERT_TRUE(s.score.DoAction(std::make_unique<CInsertElementAction>(
            s.score, s.score.GetVoice(cursor), cursor, new CChord(CDurationItem::Quarter, 0, i, 0))));
        ++cursor.element;
        s.score.CloseUndoStepText("Insert note");
    }
    ASSERT_EQ(s.Voice(0).GetCount(), 6);
    const auto typed = s.Bytes();

    while (s.Undo()) {
    }
    EXPECT_EQ(s.score.GetSystemCount(), 0);
    EXPECT_EQ(s.score.GetActiveSystem(), -1);
    EXPECT_FALSE(s.score.OnIdle());
    EXPECT_EQ(s.Bytes(), empty);
    while (s.Redo()) {
    }
    EXPECT_EQ(s.Bytes(), typed);
}
