// Deleting voices, staves, systems and marked areas through the undo
// history, and the extraction of parts.
#include "StructureTestSupport.h"

#include "model/signs/KeySig.h"

#include <gtest/gtest.h>

namespace {

// Gives staff s of system n voices voices in all, each with one bar.
void GiveVoices(StructureScore& s, int n, int staff, int voices)
{
    CStaff* st = s.score.GetStaff(n, staff);
    while (st->GetVoiceCount() < voices) {
        const int v = st->AddVoice(-1, false);
        AddBars(*st->GetVoice(v), 1, v);
    }
    s.score.GetSystem(n)->PlaceStaves();
    s.score.GetSystem(n)->Format();
}

}  // namespace

TEST(StructureDeleteVoice, TheSecondOfTwoResetsStemsAndUndoRestoresBoth)
{
    StructureScore s(1, 1, 1);
    GiveVoices(s, 0, 0, 2);
    s.Voice(0, 0, 0).SetStemMode(1);
    const auto before = s.Bytes();

    s.score.DeleteVoice(0, 0, 1);
    s.score.CloseUndoStepText("Delete voice");

    ASSERT_EQ(s.score.GetStaff(0, 0)->GetVoiceCount(), 1);
    EXPECT_EQ(s.Voice(0).GetStemMode(), 0);
    ASSERT_TRUE(s.Undo());
    ASSERT_EQ(s.score.GetStaff(0, 0)->GetVoiceCount(), 2);
    EXPECT_EQ(s.Voice(0).GetStemMode(), 1);
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureDeleteVoice, OneOfThreeKeepsTheStemsOfTheOthers)
{
    StructureScore s(1, 1, 1);
    GiveVoices(s, 0, 0, 3);
    s.Voice(0, 0, 0).SetStemMode(1);
    s.Voice(0, 0, 2).SetStemMode(-1);
    const CVoice* last = &s.Voice(0, 0, 2);

    s.score.DeleteVoice(0, 0, 1);
    s.score.CloseUndoStepText("Delete voice");

    ASSERT_EQ(s.score.GetStaff(0, 0)->GetVoiceCount(), 2);
    EXPECT_EQ(s.score.GetVoice(0, 0, 1), last);
    EXPECT_EQ(s.Voice(0, 0, 0).GetStemMode(), 1);
    EXPECT_EQ(s.Voice(0, 0, 1).GetStemMode(), -1);
}

TEST(StructureDeleteVoice, TheOnlyVoiceTakesItsStaffAndSystemAndUndoBringsThemBack)
{
    StructureScore s(3, 1, 1);
    const auto before = s.Bytes();
    CSystem* middle = s.score.GetSystem(1);

    s.score.DeleteVoice(1, 0, 0);
    s.score.CloseUndoStepText("Delete voice");

    ASSERT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_NE(s.score.GetSystem(1), middle);
    ASSERT_TRUE(s.Undo());
    ASSERT_EQ(s.score.GetSystemCount(), 3);
    EXPECT_EQ(s.score.GetSystem(1), middle);
    EXPECT_EQ(s.Bytes(), before);
    ASSERT_TRUE(s.Redo());
    EXPECT_EQ(s.score.GetSystemCount(), 2);
}

TEST(StructureDeleteVoice, TheOnlyVoiceOfOneStaffOfTwoKeepsTheSystem)
{
    StructureScore s(1, 2, 1);
    const CStaff* second = s.score.GetStaff(0, 1);

    s.score.DeleteVoice(0, 0, 0);
    s.score.CloseUndoStepText("Delete voice");

    ASSERT_EQ(s.score.GetSystemCount(), 1);
    ASSERT_EQ(s.score.GetSystem(0)->GetStaffCount(), 1);
    EXPECT_EQ(s.score.GetStaff(0, 0), second);
}

TEST(StructureDeleteVoice, AnAddressOutsideRecordsNothing)
{
    StructureScore s(1, 1, 1);
    const auto before = s.Bytes();
    for (auto [n, st, v] : {std::array{1, 0, 0}, std::array{-1, 0, 0}, std::array{0, 1, 0},
                            std::array{0, 0, 1}, std::array{0, 0, -1}})
        s.score.DeleteVoice(n, st, v);
    s.score.CloseUndoStepText("Delete voice");
    EXPECT_EQ(s.score.GetUndoManager().GetUndoCount(), 0);
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureDeleteMarked, SystemsTwoToFourAreOneStepThatUndoesAndRedoesInOneGo)
{
    StructureScore s(5, 2, 1);
    GiveVoices(s, 2, 1, 3);
    const auto before = s.Bytes();
    CSystem* first = s.score.GetSystem(0);
    CSystem* fifth = s.score.GetSystem(4);

    // Marked upwards: the anchor is the later address.
    s.score.DeleteMarkedArea(MakeSelection({3, 1, 0, 2}, {1, 0, 0, 0}));

    ASSERT_EQ(s.score.GetSystemCount(), 2);
    EXPECT_EQ(s.score.GetSystem(0), first);
    EXPECT_EQ(s.score.GetSystem(1), fifth);
    EXPECT_EQ(s.score.GetUndoManager().GetUndoCount(), 1);
    EXPECT_EQ(s.UndoName(), "Delete Systems");
    const auto after = s.Bytes();

    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(s.score.GetSystemCount(), 5);
    EXPECT_EQ(s.Bytes(), before);
    ASSERT_TRUE(s.Redo());
    EXPECT_EQ(s.Bytes(), after);
}

TEST(StructureDeleteMarked, BlocksOfVoicesAndStavesAreNamedStepsThatUndo)
{
    struct Case {
        ScoreAddress anchor, end;
        const char* name;
        int staves, voicesOfStaff1;
    };
    // Three staves; staff 1 has three voices.
    for (const Case& c : {Case{{0, 1, 1, 0}, {0, 1, 2, 3}, "Delete voices", 3, 1},
                          Case{{0, 1, 0, 0}, {0, 2, 0, 3}, "Delete Staves", 1, 0}}) {
        StructureScore s(1, 3, 1);
        GiveVoices(s, 0, 1, 3);
        const auto before = s.Bytes();

        s.score.DeleteMarkedArea(MakeSelection(c.anchor, c.end, true));

        EXPECT_EQ(s.UndoName(), c.name);
        EXPECT_EQ(s.score.GetUndoManager().GetUndoCount(), 1);
        ASSERT_EQ(s.score.GetSystem(0)->GetStaffCount(), c.staves) << c.name;
        if (c.voicesOfStaff1) {
            EXPECT_EQ(s.score.GetStaff(0, 1)->GetVoiceCount(), c.voicesOfStaff1);
        }
        ASSERT_TRUE(s.Undo());
        EXPECT_EQ(s.Bytes(), before) << c.name;
    }
}

TEST(StructureDeleteMarked, ARangeOfNotesTakesRedundantSignaturesWithIt)
{
    // Clef, 4/4, G major, q q q q |, D major, q q q q |, G major, q q.
    // Deleting the middle bar with its D major leaves G major next to G
    // major: the second one goes as well, and Undo brings everything back.
    StructureScore s(1, 1, 0);
    CVoice& voice = s.Voice(0);
    voice.InsertElement(new CKeySig(CKey::CMajor + 1));
    AddBars(voice, 1);
    voice.InsertElement(new CKeySig(CKey::CMajor + 2));
    AddBars(voice, 1);
    voice.InsertElement(new CKeySig(CKey::CMajor + 1));
    AddBars(voice, 1);
    s.score.GetSystem(0)->Format();
    const auto before = s.Bytes();
    const int count = voice.GetCount();
    ASSERT_EQ(voice.GetAt(8)->GetType(), CVoiceItem::typeKeySig);
    ASSERT_EQ(voice.GetAt(14)->GetType(), CVoiceItem::typeKeySig);

    // Elements 8 ... 13: the D major key and its bar.
    s.score.DeleteMarkedArea(MakeSelection({0, 0, 0, 8}, {0, 0, 0, 14}));

    EXPECT_EQ(s.UndoName(), "Delete Notes etc.");
    EXPECT_EQ(voice.GetCount(), count - 7);
    for (int i = 3; i < voice.GetCount(); ++i)
        EXPECT_NE(voice.GetAt(i)->GetType(), CVoiceItem::typeKeySig) << i;
    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(voice.GetCount(), count);
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureDeleteMarked, ASectionAcrossStavesCutsTheSameTimeFromEveryVoice)
{
    StructureScore s(1, 2, 3);
    GiveVoices(s, 0, 1, 2);
    const auto before = s.Bytes();
    const int32_t upperEnd = s.Voice(0, 0).GetEndTime().GetTicks();
    // From the second bar (index 7) of staff 0 to the third bar (index 12)
    // of staff 1: kind 6, one bar of time.
    const CSelection section = MakeSelection({0, 0, 0, 7}, {0, 1, 0, 12});
    ASSERT_EQ(section.GetKind(s.score), CSelection::kindTimeRange);

    s.score.DeleteMarkedArea(section);

    EXPECT_EQ(s.UndoName(), "Delete section of System");
    s.score.GetSystem(0)->Format();
    EXPECT_EQ(s.Voice(0, 0).GetEndTime().GetTicks(), upperEnd - CDuration::WholeNote);
    EXPECT_EQ(s.Voice(0, 1, 0).GetEndTime().GetTicks(), upperEnd - CDuration::WholeNote);
    // The second voice of staff 1 has one bar only: that bar stays.
    EXPECT_EQ(s.Voice(0, 1, 1).GetEndTime().GetTicks(), CDuration::WholeNote);
    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureDeleteMarked, ACursorOneHeadOrAStaleRangeRecordsNothing)
{
    StructureScore s(2, 1, 1);
    const auto before = s.Bytes();
    CSelection head = MakeSelection({0, 0, 0, 2}, {0, 0, 0, 2});
    head.SetSingleHead(0);
    for (const CSelection& selection :
         {MakeSelection({0, 0, 0, 2}, {0, 0, 0, 2}), head, MakeSelection({0, 0, 0, 50}, {0, 0, 0, 60}),
          MakeSelection({0, 0, 3, 0}, {0, 0, 3, 4})}) {
        s.score.DeleteMarkedArea(selection);
        EXPECT_EQ(s.score.GetUndoManager().GetUndoCount(), 0);
        EXPECT_FALSE(s.score.GetUndoManager().IsStepOpen());
    }
    EXPECT_EQ(s.Bytes(), before);
}

TEST(StructureKeepVoices, KeepsTheVoicesWhoseDigitsAreListed)
{
    // System 0: staff 0 (template 0) with three voices, staff 1 (template
    // 1) with one. System 1: template 1 only.
    StructureScore s(1, 2, 1);
    GiveVoices(s, 0, 0, 3);
    CSystem* second = MakeSystem(s.score, 2);
    delete second->RemoveStaffAt(0);
    AddBars(*second->GetStaff(0)->GetVoice(0), 1);
    s.score.InsertSystemAt(1, second);
    const CVoice* v0 = &s.Voice(0, 0, 0);
    const CVoice* v2 = &s.Voice(0, 0, 2);
    s.score.DeleteMarkedArea(MakeSelection({0, 0, 0, 2}, {0, 0, 0, 4}));
    ASSERT_EQ(s.score.GetUndoManager().GetUndoCount(), 1);

    // Template 1 has no voice listed: its staves go, and system 1 with them.
    s.score.KeepVoices({"13", ""});

    ASSERT_EQ(s.score.GetSystemCount(), 1);
    ASSERT_EQ(s.score.GetSystem(0)->GetStaffCount(), 1);
    ASSERT_EQ(s.score.GetStaff(0, 0)->GetVoiceCount(), 2);
    EXPECT_EQ(s.score.GetVoice(0, 0, 0), v0);
    EXPECT_EQ(s.score.GetVoice(0, 0, 1), v2);
    // Not undoable, and the paths of earlier steps would name other voices.
    EXPECT_EQ(s.score.GetUndoManager().GetUndoCount(), 0);
}

TEST(StructureKeepVoices, ATemplateWithoutAStringKeepsNothing)
{
    StructureScore s(2, 2, 1);
    s.score.KeepVoices({"1"});
    ASSERT_EQ(s.score.GetSystemCount(), 2);
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(s.score.GetSystem(n)->GetStaffCount(), 1);
        EXPECT_EQ(s.score.GetStaff(n, 0)->GetTemplateIndex(), 0);
    }
    s.score.KeepVoices({});
    EXPECT_EQ(s.score.GetSystemCount(), 0);
}
