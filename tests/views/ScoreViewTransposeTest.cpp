// Format/Transposition and Ctrl+W from the score view: the cursor's whole
// voice or the marked range, with or without key change or by scale
// degrees, the choices kept in the settings for a later repetition, the
// ending that only adjusts, one step "Transposition", and nothing at all
// when a note would leave the staff.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/transpose/TransposePages.h"
#include "model/app/AdaptFlags.h"
#include "model/signs/KeySig.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "tests/views/ScoreViewFixture.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

class ScoreViewTranspose : public ScoreViewTest {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        g_bAdjustSlurs = g_bAdjustTupletBrackets = true;
        ScoreViewTest::TearDown();
    }
    // The voice as "K<key> n<step>..." from its key signatures and notes.
    std::string Show() const
    {
        std::string s;
        for (const CVoiceItem* e : Voice()->GetElements()) {
            if (e->GetType() == CVoiceItem::typeKeySig)
                s += "K" + std::to_string(static_cast<const CKeySig*>(e)->GetCode().GetCode()) + " ";
            else if (const auto* chord = dynamic_cast<const CChord*>(e))
                s += "n" + std::to_string(chord->GetHead(0).GetStep()) + " ";
        }
        return s;
    }
    int FirstNote() const
    {
        for (int i = 0; i < Voice()->GetCount(); ++i)
            if (Voice()->GetAt(i)->IsChord())
                return i;
        return -1;
    }
    void StoreChoices(const std::string& fields) { WriteSettingString("General", "Transp", fields); }
    // Ctrl+W: the wizard must not show.
    void Repeat()
    {
        SetModalRunner([](QDialog&) {
            ADD_FAILURE() << "the wizard showed";
            return IDCANCEL;
        });
        view->OnCommand(ID_TRANSPOSE_AGAIN);
        SetModalRunner({});
    }
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < score->GetUndoManager().GetStepCount(); ++i)
            names.push_back(score->GetUndoManager().GetStep(i).GetName());
        return names;
    }
    CMessageBoxRecorder messages;
};

TEST_F(ScoreViewTranspose, APlainCursorTransposesItsWholeVoiceAndKeepsItsTime)
{
    AddNotes({0, 2, 4, 5});
    const int at = FirstNote() + 2;
    Select(view, at, at);
    const CDuration time = Voice()->GetTimeAt(at);
    // Step 1 with key change and sharps, step 2 two semitones up.
    SetModalRunner([](QDialog& d) {
        auto& sheet = static_cast<CPropertySheetX&>(d);
        CPropertyPageX* type = sheet.GetActivePage();
        type->GetDlgItemAs<QAbstractButton>(1401)->click();
        auto* option = type->GetDlgItemAs<QComboBox>(1601);
        option->setCurrentIndex(1);
        emit option->activated(1);
        sheet.PressButton(PSBTN_NEXT);
        CPropertyPageX* interval = sheet.GetActivePage();
        interval->GetDlgItemAs<QAbstractButton>(CDlgPageTranspInterval::FirstSemitone + 2)->click();
        interval->GetDlgItemAs<QAbstractButton>(CDlgPageTranspInterval::IdUp)->click();
        return IDOK;
    });
    view->OnCommand(ID_FORMAT_TRANSPOSE);
    EXPECT_EQ(Show(), "K9 n0 n2 n4 n5 ");
    EXPECT_EQ(Steps(), std::vector<std::string>{"Transposition"});
    // The key signature went in before it: the cursor is found by its time.
    EXPECT_EQ(view->GetSelection().GetEnd().element, at + 1);
    EXPECT_EQ(Voice()->GetTimeAt(view->GetSelection().GetEnd().element).GetTicks(), time.GetTicks());
    // No choice stored before: both adjust boxes started off.
    EXPECT_EQ(ReadSettingString("General", "Transp", ""), "0,1,0,0,0,-1,2,-1,-1,0,0,0");

    // Ctrl+W repeats it from the settings, as after a restart.
    Repeat();
    EXPECT_EQ(Show(), "K11 n0 n2 n4 n5 ");
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(Show(), "n0 n2 n4 n5 ");
}

struct RepeatCase {
    const char* name;
    const char* choices;  // General/Transp
    bool markSecondBar;   // else the cursor's whole voice
    const char* expected;
};

class ScoreViewTransposeRepeat : public ScoreViewTranspose, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(ScoreViewTransposeRepeat, ChangesTheMusicAsTheStoredChoicesSay)
{
    const RepeatCase& c = GetParam();
    AddNotes({0, 1, 2, 3});
    // A key change to G before the last two notes.
    Voice()->InsertElement(new CKeySig(8), FirstNote() + 2);
    score->GetSystem(0)->Format();
    if (c.markSecondBar)
        Select(view, FirstNote() + 2, Voice()->GetCount());
    else
        Select(view, FirstNote(), FirstNote());
    StoreChoices(c.choices);
    Repeat();
    EXPECT_EQ(Show(), c.expected);
    EXPECT_EQ(Steps(), std::vector<std::string>{"Transposition"});
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ScoreViewTransposeRepeat,
    ::testing::Values(
        // By degrees: index 1 up is two steps, index 0 down one step.
        RepeatCase{"DiatonicTwoStepsUp", "2,0,0,0,0,0,0,0,0,0,0,1", false, "n2 n3 K8 n4 n5 "},
        RepeatCase{"DiatonicOneStepDown", "2,0,0,0,0,0,0,0,0,0,1,0", false, "n-1 n0 K8 n1 n2 "},
        // Without key change by a major second: the keys stay, the heads
        // move a step.
        RepeatCase{"WithoutKeyChangeMajorSecondUp", "1,0,0,0,0,4,2,3,1,0,0,0", false, "n1 n2 K8 n3 n4 "},
        // With key change by a major second: the key change inside the
        // range moves too.
        RepeatCase{"WithKeyChangeAcrossAKeySignature", "0,0,0,0,0,4,2,3,1,0,0,0", false, "K9 n0 n1 K10 n2 n3 "},
        // Only the marked bar; the music after it keeps its key.
        RepeatCase{"WithKeyChangeInTheMarkedRange", "0,0,0,0,0,4,2,3,1,0,0,0", true, "n0 n1 K10 n2 n3 "}),
    [](const auto& info) { return std::string(info.param.name); });

// One head of a chord selected: that chord alone moves, whatever the type.
TEST_F(ScoreViewTranspose, OneSelectedHeadTransposesItsChordAlone)
{
    struct Case {
        const char* name;
        const char* choices;
        const char* expected;
    };
    const Case cases[] = {
        // Steps count from the key's tonic: D major's step 1 is the E.
        {"with key change", "0,0,0,0,0,4,2,3,1,0,0,0", "n0 K9 n1 K7 n2 n3 "},
        {"without key change", "1,0,0,0,0,4,2,3,1,0,0,0", "n0 n2 n2 n3 "},
        {"diatonic", "2,0,0,0,0,0,0,0,0,0,0,1", "n0 n3 n2 n3 "},
    };
    AddNotes({0, 1, 2, 3});
    const int at = FirstNote() + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(view, at, at);
        view->GetSelection().SetSingleHead(0);
        view->UpdateSelectionDisplay();
        StoreChoices(c.choices);
        Repeat();
        EXPECT_EQ(Show(), c.expected);
        EXPECT_EQ(Steps(), std::vector<std::string>{"Transposition"});
        EXPECT_TRUE(view->GetSelection().HasSingleHead());
        view->OnEditUndo();
        EXPECT_EQ(Show(), "n0 n1 n2 n3 ");
        score->GetUndoManager().Clear();
    }
}

// Ctrl+W before the wizard was ever used repeats the perfect prime the
// wizard's interval page shows first: no pitch and no key changes.
TEST_F(ScoreViewTranspose, RepeatingBeforeAnyChoiceWasStoredChangesNoPitch)
{
    AddNotes({0, 1, 2, 3});
    Voice()->InsertElement(new CKeySig(8), FirstNote() + 2);
    score->GetSystem(0)->Format();
    ASSERT_EQ(ReadSettingString("General", "Transp", ""), "");
    Select(view, FirstNote(), FirstNote());
    Repeat();
    EXPECT_EQ(Show(), "n0 n1 K8 n2 n3 ");
    // Nothing changed, so nothing is recorded and the score stays as saved.
    EXPECT_TRUE(Steps().empty());
    EXPECT_FALSE(score->IsModified());
}

// A perfect prime stored in the settings (with and without key change),
// on music and on a score of signatures only: no step, no mark, and what
// was undone before can still be redone.
TEST_F(ScoreViewTranspose, RepeatingAPerfectPrimeRecordsNothingAndKeepsTheRedoStep)
{
    for (bool notes : {false, true}) {
        SCOPED_TRACE(notes ? "notes" : "signatures only");
        if (notes)
            AddNotes({0, 1, 2, 3});
        for (const char* choices : {"0,0,0,0,0,0,0,2,0,0,0,0", "1,0,0,0,0,0,0,2,0,0,0,0"}) {
            SCOPED_TRACE(choices);
            score->GetUndoManager().Clear();
            score->SetModifiedFlag(false);
            // One real step, undone: Ctrl+W must leave it redoable. The
            // cursor at the voice's end stays there.
            StoreChoices("2,0,0,0,0,0,0,0,0,0,0,0");
            Select(view, Voice()->GetCount(), Voice()->GetCount());
            Repeat();
            EXPECT_EQ(view->GetSelection().GetEnd().element, Voice()->GetCount());
            EXPECT_EQ(view->GetSelection().GetAnchor().element, Voice()->GetCount());
            if (notes)
                view->OnEditUndo();
            Select(view, Voice()->GetCount(), Voice()->GetCount());
            const std::string before = Show();
            const int redo = score->GetUndoManager().GetRedoCount();
            EXPECT_EQ(redo, notes ? 1 : 0);
            score->SetModifiedFlag(false);

            StoreChoices(choices);
            Repeat();
            EXPECT_EQ(Show(), before);
            EXPECT_EQ(view->GetSelection().GetEnd().element, Voice()->GetCount());
            EXPECT_EQ(score->GetUndoManager().GetRedoCount(), redo);
            EXPECT_EQ(score->GetUndoManager().GetUndoCount(), 0);
            EXPECT_FALSE(score->IsModified());
        }
    }
}

TEST_F(ScoreViewTranspose, AdjustingOnlyMovesNoNoteAndSetsTheAdjustFlags)
{
    AddNotes({0, 1, 2});
    StoreChoices("0,0,0,0,1,4,2,3,1,0,0,0");
    SetModalRunner([](QDialog& d) {
        CPropertyPageX* type = static_cast<CPropertySheetX&>(d).GetActivePage();
        type->GetDlgItemAs<QAbstractButton>(1701)->click();  // slurs off
        type->GetDlgItemAs<QAbstractButton>(1702)->click();  // tuplet brackets on
        type->GetDlgItemAs<QAbstractButton>(1501)->click();
        return IDCANCEL;
    });
    view->OnCommand(ID_FORMAT_TRANSPOSE);
    EXPECT_EQ(Show(), "n0 n1 n2 ");
    EXPECT_FALSE(g_bAdjustSlurs);
    EXPECT_TRUE(g_bAdjustTupletBrackets);
    // Without a slur or bracket to adapt, the music is as it was: no step.
    EXPECT_TRUE(Steps().empty());
    // The wizard's own choices are stored, not the prime of this run.
    EXPECT_EQ(ReadSettingString("General", "Transp", ""), "0,0,0,1,0,4,2,3,1,0,0,0");
}

TEST_F(ScoreViewTranspose, ANoteLeavingTheStaffChangesNothingAndCancelNeither)
{
    AddNotes({0, 62});
    StoreChoices("2,0,0,0,0,0,0,0,0,0,0,2");
    Repeat();
    EXPECT_EQ(Show(), "n0 n62 ");
    EXPECT_TRUE(Steps().empty());
    EXPECT_FALSE(score->IsModified());
    SetModalRunner([](QDialog&) { return IDCANCEL; });
    view->OnCommand(ID_FORMAT_TRANSPOSE);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(ReadSettingString("General", "Transp", ""), "2,0,0,0,0,0,0,0,0,0,0,2");
    EXPECT_TRUE(messages.Requests().empty());
}

}  // namespace
