// The undo actions: what each one changes, puts back and repaints, and that
// actions of earlier steps still find their objects after later steps
// replaced or deleted the systems they were recorded on.
#include "tests/document/UndoActionsSupport.h"

#include "document/PageLayout.h"

#include <algorithm>

namespace {

using UndoActions = UndoScoreFixture;

TEST_F(UndoActions, DeletedRangeComesBackByteForByte)
{
    CVoice* voice = Voice(1, 1);
    const std::vector<uint8_t> before = VoiceBytes(*voice);
    const std::vector<uint8_t> range = VoiceBytes(*voice, 2, 5);
    const int count = voice->GetCount();

    auto action = std::make_unique<CDeleteElementsAction>(score, voice, 2, 5);
    ScoreAddress anchor;
    ASSERT_TRUE(action->Redo(anchor, false));
    EXPECT_EQ(action->GetImage(), range);
    score.AddAction(std::move(action));
    score.CloseUndoStepText("Delete");
    EXPECT_EQ(voice->GetCount(), count - 3);
    // The voice's own system is the one being edited, wherever the cursor is.
    EXPECT_EQ(score.GetActiveSystem(), 1);
    EXPECT_EQ(score.GetActiveStaff(), 1);

    score.SetActiveSystem(3, 0);
    const int repaints = view1.fullRepaints;
    ASSERT_TRUE(score.Undo(cursor));
    ASSERT_EQ(voice->GetCount(), count);
    EXPECT_EQ(VoiceBytes(*voice, 2, 5), range);
    EXPECT_EQ(VoiceBytes(*voice), before);
    // The undo laid the voice's system out at once and repainted the views:
    // nothing is left for the idle work.
    EXPECT_EQ(score.GetActiveSystem(), -1);
    EXPECT_FALSE(score.GetSystem(1)->GetFlags() & CSystem::FlagFormatPending);
    EXPECT_EQ(view1.fullRepaints, repaints + 1);

    ASSERT_TRUE(score.Redo(cursor));
    EXPECT_EQ(voice->GetCount(), count - 3);
}

TEST_F(UndoActions, StaffSpacingIsClampedAndUndone)
{
    Staff(2, 1)->SetExtraSpaces(7, 9);
    Staff(2, 1)->SetColor(0x123456);
    ASSERT_TRUE(Run(std::make_unique<CStaffSpacingAction>(score, Staff(2, 1), 150, -5, 0xFF)));
    EXPECT_EQ(Staff(2, 1)->GetExtraAbove(), 100);
    EXPECT_EQ(Staff(2, 1)->GetExtraBelow(), 0);
    EXPECT_EQ(Staff(2, 1)->GetColor(), 0xFFu);
    const int repaints = view1.fullRepaints;
    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(Staff(2, 1)->GetExtraAbove(), 7);
    EXPECT_EQ(Staff(2, 1)->GetExtraBelow(), 9);
    EXPECT_EQ(Staff(2, 1)->GetColor(), 0x123456u);
    EXPECT_EQ(view1.fullRepaints, repaints + 1);
}

TEST_F(UndoActions, UndoingAJoinRecreatesBothSystemsWithOneRepaint)
{
    const std::vector<uint8_t> before = Bytes();
    auto action = std::make_unique<CJoinSystemsAction>(score, 2);
    JoinByHand(score, 2);
    score.AddAction(std::move(action));
    score.CloseUndoStepText("Join");
    ASSERT_EQ(score.GetSystemCount(), 3);
    const std::vector<uint8_t> joined = Bytes();

    const int repaints = view1.fullRepaints;
    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(score.GetSystemCount(), 4);
    EXPECT_EQ(view1.fullRepaints, repaints + 1);
    EXPECT_TRUE(SameBytes(Bytes(), before));
    for (CSystem* system : score.GetSystems())
        EXPECT_FALSE(system->GetFlags() & CSystem::FlagFormatPending);

    ASSERT_TRUE(score.Redo(cursor));
    EXPECT_EQ(score.GetSystemCount(), 3);
    EXPECT_TRUE(SameBytes(Bytes(), joined));
}

TEST_F(UndoActions, SelectionGoesToScoreViewsOnly)
{
    CSelection selection;
    selection.SetAnchor({1, 0, 0, 2});
    selection.SetEnd({2, 1, 0, 4});
    selection.SetBlockFlag(1);
    selection.SetSingleHead(3);
    other.own.SetEnd({3, 3, 3, 3});
    const CSelection otherBefore = other.own;

    auto action = std::make_unique<CReplaceSystemsAction>(score, selection);
    EXPECT_EQ(action->GetFirst(), 1);
    EXPECT_EQ(action->GetCount(), 2);
    Voice(1)->InsertElement(new CRest(1, 0), 4);
    score.AddAction(std::move(action));
    score.CloseUndoStepText("Toggle");

    view1.selection.Clear();
    view2.selection.Clear();
    const int invalidations = view2.invalidations;
    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(view1.selection, selection);
    EXPECT_EQ(view2.selection, selection);
    EXPECT_EQ(view2.invalidations, invalidations + 1);
    EXPECT_EQ(other.own, otherBefore);
}

TEST_F(UndoActions, UndoingTheFirstSystemLeavesAnEmptyScoreAndSafeIdle)
{
    // Typing into an empty score: the first system exists, then the action
    // is added.
    score.DeleteSystems();
    score.LayoutPages(false);
    auto* system = new CSystem(&score, CSystem::modeOneStaff);
    score.InsertSystemAt(0, system);
    score.SetActiveSystem(0, 0);
    score.AddAction(std::make_unique<CFirstSystemAction>(score));
    score.CloseUndoStepText("Type");
    view1.selection.SetEnd({0, 0, 0, 1});
    view2.selection.SetAnchor({0, 0, 0, 1});

    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(score.GetSystemCount(), 0);
    // The pages no longer name the system that went.
    EXPECT_EQ(score.GetPageCount(), 0);
    EXPECT_TRUE(score.m_lastSystemOfPage.empty());
    EXPECT_EQ(score.GetActiveSystem(), -1);
    EXPECT_EQ(view1.selection, CSelection());
    EXPECT_EQ(view2.selection, CSelection());
    EXPECT_EQ(cursor, ScoreAddress());
    for (int i = 0; i < 10; ++i)
        score.OnIdle();
    score.UpdateAllViews(nullptr);

    // Redo creates the system again, every score view's cursor at the end
    // of its voice.
    ASSERT_TRUE(score.Redo(cursor));
    ASSERT_EQ(score.GetSystemCount(), 1);
    const int end = Voice(0)->GetCount();
    EXPECT_EQ(cursor, (ScoreAddress{0, 0, 0, end}));
    EXPECT_EQ(view1.selection.GetAnchor(), cursor);
    EXPECT_EQ(view2.selection.GetEnd(), cursor);
    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(score.GetSystemCount(), 0);
}

// Typing into an empty score, then undoing everything.
TEST_F(UndoActions, TypingIntoAnEmptyScoreUndoesToEmpty)
{
    score.DeleteSystems();
    score.LayoutPages(false);
    ScoreAddress at;
    ASSERT_TRUE(score.SplitSystem(at));
    score.AddAction(std::make_unique<CFirstSystemAction>(score));
    ASSERT_TRUE(score.InsertElementAt(at, new CChord(CDurationItem::Quarter, 0, 1, 0)));
    score.CloseUndoStepText("Type");
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(score.InsertElementAt(at, new CChord(3, 0, i - 3, 0)));
        score.CloseUndoStepText("Type");
        score.OnIdle();
    }
    ASSERT_EQ(score.GetSystemCount(), 1);
    while (score.Undo(cursor)) {
        score.ClampCursor(cursor);
        for (int k = 0; k < 20 && score.OnIdle(); ++k) {
        }
        score.UpdateAllViews(nullptr);
    }
    EXPECT_EQ(score.GetSystemCount(), 0);
    EXPECT_EQ(cursor, ScoreAddress());
    EXPECT_EQ(view1.selection, CSelection());
}

// A split recorded with its before-state comes back exactly, even where the
// opposite join would drop a redundant signature the split kept.
TEST_F(UndoActions, SplitUndoPutsTheSystemBackExactly)
{
    Voice(1)->InsertElement(new CKeySig(Voice(1)->GetAt(1) ? uint8_t(dynamic_cast<CKeySig*>(Voice(1)->GetAt(1))->GetCode().GetCode()) : uint8_t(CKey::CMajor)), 6);
    score.GetSystems()[1]->Format();
    const std::vector<uint8_t> before = Bytes();
    CSelection selection;
    selection.SetEnd({1, 0, 0, 5});
    auto split = std::make_unique<CSplitJoinSystemAction>(score, false, selection);
    ScoreAddress at = selection.GetEnd();
    ASSERT_TRUE(score.SplitSystem(at));
    split->m_after.end = at;
    score.AddAction(std::move(split));
    score.CloseUndoStepText("Split System");
    ASSERT_EQ(score.GetSystemCount(), 5);
    const std::vector<uint8_t> after = Bytes();

    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(score.GetSystemCount(), 4);
    EXPECT_TRUE(SameBytes(Bytes(), before));
    EXPECT_EQ(view1.selection, selection);
    ASSERT_TRUE(score.Redo(cursor));
    EXPECT_TRUE(SameBytes(Bytes(), after));
    EXPECT_EQ(view1.selection.GetEnd(), at);
}

TEST_F(UndoActions, LayoutIsUndoneBeforeBarNumbering)
{
    std::vector<std::string> order;
    auto previousRenumber = Score::SetRenumberHook([&](Score& s) {
        order.push_back(s.m_nRelativeSpacing == 75 ? "renumber:old-layout" : "renumber:new-layout");
        PageLayout::RenumberBars(s);
    });
    score.m_nRelativeSpacing = 75;
    score.m_bShowBarNumbers = 0;

    auto bars = std::make_unique<CBarNumberingAction>(score);
    ScoreAddress none;
    bars->Redo(none, false);
    score.m_bShowBarNumbers = 1;
    score.m_nBarNumberX = 5;
    score.AddAction(std::move(bars));
    auto layout = std::make_unique<CScoreLayoutAction>(score);
    score.m_nRelativeSpacing = 90;
    score.GetTemplate().m_bSysSep = true;
    score.AddAction(std::move(layout));
    score.CloseUndoStepText("Format score");
    // The numbering the command's own redo makes.
    score.RenumberBars();

    order.clear();
    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(score.m_nRelativeSpacing, 75);
    EXPECT_FALSE(score.GetTemplate().m_bSysSep);
    EXPECT_EQ(score.m_bShowBarNumbers, 0);
    EXPECT_EQ(score.m_nBarNumberX, 2);
    // Renumbering runs once, after the layout values were put back.
    EXPECT_EQ(order, std::vector<std::string>{"renumber:old-layout"});

    ASSERT_TRUE(score.Redo(cursor));
    EXPECT_EQ(score.m_nRelativeSpacing, 90);
    EXPECT_EQ(score.m_bShowBarNumbers, 1);
    EXPECT_EQ(score.m_nBarNumberX, 5);
    Score::SetRenumberHook(previousRenumber);
}

// Actions of an earlier step resolve their voice again after a later step
// put clones in the array or deleted the originals.

TEST_F(UndoActions, NoteThenReplaceSystemsUndoesBothAndRedoesBoth)
{
    const std::vector<uint8_t> start = Bytes();
    ASSERT_TRUE(Run(std::make_unique<CInsertElementAction>(score, Voice(1), ScoreAddress{1, 0, 0, 4},
                                                           new CChord(3, 0, 2, 0))));
    const std::vector<uint8_t> noted = Bytes();
    CSelection selection;
    selection.SetAnchor({1, 0, 0, 4});
    selection.SetEnd({1, 0, 0, 5});
    score.AddAction(std::make_unique<CReplaceSystemsAction>(score, selection));
    Voice(1)->SetStemMode(1);
    Voice(1)->InsertElement(new CRest(CDurationItem::Quarter, 0), 5);
    score.CloseUndoStepText("Toggle");
    const std::vector<uint8_t> end = Bytes();

    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_TRUE(SameBytes(Bytes(), noted));
    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_TRUE(SameBytes(Bytes(), start));
    ASSERT_TRUE(score.Redo(cursor));
    ASSERT_TRUE(score.Redo(cursor));
    EXPECT_TRUE(SameBytes(Bytes(), end));
}

TEST_F(UndoActions, NotesThenSnapshotUndoWithoutStaleVoices)
{
    const std::vector<uint8_t> start = Bytes();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Run(std::make_unique<CInsertElementAction>(score, Voice(2, 1), ScoreAddress{2, 1, 0, 3},
                                                               new CChord(CDurationItem::Quarter, 0, i, 0))));
    score.m_galleryNames = {"one", "two"};
    score.AddAction(std::make_unique<CDocumentSnapshotAction>(score));
    delete score.RemoveSystemAt(0);
    score.m_galleryNames.clear();
    score.CloseUndoStepText("Wrap");
    const std::vector<uint8_t> end = Bytes();
    EXPECT_EQ(score.GetUndoManager().GetStepCount(), 4);

    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(score.GetSystemCount(), 4);
    EXPECT_EQ(score.m_galleryNames, (std::vector<std::string>{"one", "two"}));
    // The history survived the image being read.
    EXPECT_EQ(score.GetUndoManager().GetStepCount(), 4);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(score.Undo(cursor));
    score.m_galleryNames.clear();
    EXPECT_TRUE(SameBytes(Bytes(), start));
    score.m_galleryNames = {"one", "two"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(score.Redo(cursor));
    EXPECT_TRUE(SameBytes(Bytes(), end));
}

TEST_F(UndoActions, NotesThenJoinUndoWithoutStaleVoices)
{
    const std::vector<uint8_t> start = Bytes();
    ASSERT_TRUE(Run(std::make_unique<CInsertElementAction>(score, Voice(2), ScoreAddress{2, 0, 0, 3},
                                                           new CChord(CDurationItem::Quarter, 0, 1, 0))));
    ASSERT_TRUE(Run(std::make_unique<CRemoveElementAction>(score, Voice(3), ScoreAddress{3, 0, 0, 4})));
    auto join = std::make_unique<CJoinSystemsAction>(score, 3);
    JoinByHand(score, 3);
    score.AddAction(std::move(join));
    score.CloseUndoStepText("Join");
    const std::vector<uint8_t> end = Bytes();

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(score.Undo(cursor));
    EXPECT_TRUE(SameBytes(Bytes(), start));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(score.Redo(cursor));
    EXPECT_TRUE(SameBytes(Bytes(), end));
}

// Each action applied, undone and redone: the bytes go back and forth, and
// the cursor names the action's address where it sets one.
TEST_F(UndoActions, EveryKindRoundTrips)
{
    struct Case {
        const char* name;
        std::function<void(UndoActions&)> command;
    };
    const std::vector<Case> cases = {
        {"remove element", [](UndoActions& t) {
             t.Run(std::make_unique<CRemoveElementAction>(t.score, t.Voice(0, 1), ScoreAddress{0, 1, 0, 5}));
         }},
        {"clef", [](UndoActions& t) {
             CClefCode bass;
             bass.SetBass();
             t.Run(std::make_unique<CChangeClefAction>(t.score, t.Staff(1), ScoreAddress{1, 0, 1, 0}, bass));
         }},
        {"key", [](UndoActions& t) {
             t.Run(std::make_unique<CChangeKeyAction>(t.score, t.Staff(1, 1), ScoreAddress{1, 1, 0, 1}, CKey(3)));
         }},
        {"time", [](UndoActions& t) {
             t.Run(std::make_unique<CChangeTimeSignatureAction>(t.score, t.Staff(2), ScoreAddress{2, 0, 0, 2},
                                                                CMeter::FromWord(0x20003)));
         }},
        {"staff meter", [](UndoActions& t) {
             t.Run(std::make_unique<CStaffMeterAction>(t.score, t.Staff(2), CMeter::FromWord(0x30006)));
         }},
        {"remove voice", [](UndoActions& t) {
             t.score.AddAction(std::make_unique<CRemoveVoiceAction>(t.score, t.Staff(0), 1));
             t.score.CloseUndoStepText("x");
         }},
        {"remove staff", [](UndoActions& t) {
             t.score.AddAction(std::make_unique<CRemoveStaffAction>(t.score, t.score.GetSystems()[1], 0));
             t.score.CloseUndoStepText("x");
         }},
        {"remove system", [](UndoActions& t) {
             t.score.AddAction(std::make_unique<CRemoveSystemAction>(t.score, 2));
             t.score.CloseUndoStepText("x");
         }},
        {"insert system", [](UndoActions& t) {
             t.score.InsertSystemAt(1, MakeSystem(t.score, 1));
             t.score.AddAction(std::make_unique<CInsertSystemAction>(t.score, 1));
             t.score.CloseUndoStepText("x");
         }},
        {"voice properties", [](UndoActions& t) {
             t.score.AddAction(std::make_unique<CVoicePropertiesAction>(t.score, t.Voice(3)));
             t.Voice(3)->SetStemMode(-1);
             t.Voice(3)->SetLyricBaseline(-4);
             t.score.CloseUndoStepText("x");
         }},
        {"system properties", [](UndoActions& t) {
             t.score.AddAction(std::make_unique<CSystemPropertiesAction>(t.score, 1));
             CSystem* s = t.score.GetSystems()[1];
             s->SetTempo(77);
             s->SetNameMode(1);
             s->SetBeamGrouping(1);
             s->SetColor(0x00FF00);
             t.score.CloseUndoStepText("x");
         }},
        {"score info", [](UndoActions& t) {
             auto info = std::make_unique<CScoreInfoAction>(t.score);
             info->m_strAuthor = t.score.m_strAuthor;
             info->m_strCommentary = t.score.m_strCommentary;
             info->m_strReferences = t.score.m_strReferences;
             t.score.m_strAuthor = "Someone";
             t.score.m_strCommentary = "Notes";
             t.score.AddAction(std::move(info));
             t.score.CloseUndoStepText("x");
         }},
        {"template snapshot", [](UndoActions& t) {
             t.score.AddAction(std::make_unique<CTemplateSystemSnapshotAction>(t.score));
             t.score.GetTemplate().m_nSysDist = 5;
             t.score.GetTemplate().m_nNameAlignment = 2;
             t.score.CloseUndoStepText("x");
         }},
        {"gallery snapshot", [](UndoActions& t) {
             t.score.AddAction(std::make_unique<CGallerySnapshotAction>(t.score));
             t.score.m_galleryNames = {"a"};
             t.score.CloseUndoStepText("x");
         }},
        {"replace element", [](UndoActions& t) {
             CVoice* v = t.Voice(1, 1);
             auto a = std::make_unique<CReplaceElementAction>(t.score, v, v->GetAt(4), 4);
             delete v->SetElementAt(4, new CRest(CDurationItem::Whole, 0));
             t.score.AddAction(std::move(a));
             t.score.CloseUndoStepText("x");
         }},
        {"replace element at", [](UndoActions& t) {
             CVoice* v = t.Voice(0);
             auto a = std::make_unique<CReplaceElementAtAction>(t.score, v, 3);
             delete v->SetElementAt(3, new CChord(1, 1, -3, 1));
             t.score.AddAction(std::move(a));
             t.score.CloseUndoStepText("x");
         }},
        {"replace system", [](UndoActions& t) {
             auto a = std::make_unique<CReplaceSystemAction>(t.score, 3, CSelection());
             t.Voice(3, 1)->InsertElement(new CRest(3, 0), 3);
             a->m_after.end = {3, 1, 0, 4};
             t.score.AddAction(std::move(a));
             t.score.CloseUndoStepText("x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score.ClearUndo();
        const std::vector<uint8_t> before = Bytes();
        c.command(*this);
        const std::vector<uint8_t> after = Bytes();
        EXPECT_NE(after, before);
        ASSERT_TRUE(score.Undo(cursor));
        EXPECT_TRUE(SameBytes(Bytes(), before));
        ASSERT_TRUE(score.Redo(cursor));
        EXPECT_TRUE(SameBytes(Bytes(), after));
        ASSERT_TRUE(score.Undo(cursor));
        EXPECT_TRUE(SameBytes(Bytes(), before));
    }
}

TEST_F(UndoActions, RemovingAMissingElementIsNotRecorded)
{
    const int count = Voice(0)->GetCount();
    EXPECT_FALSE(Run(std::make_unique<CRemoveElementAction>(score, Voice(0), ScoreAddress{0, 0, 0, count})));
    EXPECT_EQ(score.GetUndoManager().GetStepCount(), 0);
}

}  // namespace
