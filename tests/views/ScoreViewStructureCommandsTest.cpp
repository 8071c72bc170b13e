// The score view's commands that insert signs, run the format sheets and
// the structure dialogs, mark large parts and switch how the view works;
// every dialog is scripted through the modal runner.
#include "resources/CommandIds.h"
#include "tests/views/ScoreViewFixture.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/format/InsertStavesDialog.h"
#include "dialogs/format/StaveSpacePage.h"
#include "dialogs/format/SystemPages.h"
#include "dialogs/format/VoicePages.h"
#include "dialogs/graphics/ColorPage.h"
#include "dialogs/signs/SignatureSheet.h"
#include "model/codes/ClefCode.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "tests/document/StructureTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <functional>

namespace {

class StructureCommands : public ScoreViewTest {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        ScoreViewTest::TearDown();
    }

    // systems systems of staves staves, each voice with bars bars of four
    // quarters and a barline; the cursor at the start.
    void Build(int systems, int staves, int bars)
    {
        score->DeleteSystems();
        for (int n = 0; n < systems; ++n) {
            CSystem* system = MakeSystem(*score, staves);
            for (int s = 0; s < staves; ++s) {
                CVoice& voice = *system->GetStaff(s)->GetVoice(0);
                if (n == 0)
                    voice.InsertElement(new CTimeSig(Score::NewScoreMeter));
                AddBars(voice, bars, n + s);
            }
            score->InsertSystemAt(n, system);
            system->PlaceStaves();
            system->Format();
        }
        score->LayoutPages(false);
        score->UpdateAllViews(nullptr);
        Place({0, 0, 0, 0}, {0, 0, 0, 0});
    }

    void Place(ScoreAddress anchor, ScoreAddress end, bool block = false)
    {
        view->GetPrevSelection() = view->GetSelection();
        view->GetSelection().SetAnchor(anchor);
        view->GetSelection().SetEnd(end);
        view->GetSelection().SetBlock(block);
        view->UpdateSelectionDisplay();
    }

    void Script(std::function<int(QDialog&)> script) { SetModalRunner(std::move(script)); }

    bool Enabled(unsigned id) const
    {
        bool enabled = false;
        EXPECT_TRUE(view->GetStructureCommandState(id, enabled)) << id;
        return enabled;
    }

    std::string UndoName() const
    {
        std::string name;
        score->GetUndoName(name);
        return name;
    }

    std::vector<uint8_t> Bytes()
    {
        score->SetActiveSystem(-1, 0);
        return ScoreBytes(*score);
    }

    void Undo()
    {
        ScoreAddress cursor;
        ASSERT_TRUE(score->Undo(cursor));
    }

    CVoiceItem* At(int system, int staff, int index) const { return score->GetVoice(system, staff, 0)->GetAt(index); }
    int ClefAt(int system, int staff, int index) const
    {
        const auto* clef = dynamic_cast<const CClef*>(At(system, staff, index));
        return clef ? clef->GetCode().GetCode() : -1;
    }

    CMessageBoxRecorder messages;
};

const int BassCode = CClefCode(CClefCode::fClef, 1, 1).GetCode();

void Click(CControlHost& host, int id) { host.GetDlgItemAs<QAbstractButton>(id)->click(); }
bool Checked(CControlHost& host, int id) { return host.GetDlgItemAs<QAbstractButton>(id)->isChecked(); }

}  // namespace

// ---------------------------------------------------------------- signs

TEST_F(StructureCommands, ClefKeysSetAClefAtTheCursorAndMoveOn)
{
    Build(1, 2, 2);
    // Bar 2 starts at index 7 in both staves (clef, meter, four notes, barline).
    Place({0, 0, 0, 7}, {0, 0, 0, 7});
    ASSERT_TRUE(Enabled(ID_BASS_CLEF));
    ASSERT_TRUE(view->OnStructureCommand(ID_BASS_CLEF));
    EXPECT_EQ(ClefAt(0, 0, 7), BassCode);
    EXPECT_EQ(ClefAt(0, 1, 7), -1) << "the other stave is left alone";
    EXPECT_EQ(view->GetSelection().GetEnd().element, 8);
    EXPECT_TRUE(view->GetSelection().IsEmpty());
    EXPECT_EQ(UndoName(), "Clef/key/time signature");

    // With notes marked the clef keys (and the sheet's own entries) are off.
    Place({0, 0, 0, 2}, {0, 0, 0, 4});
    for (unsigned id : {ID_TREBLE_CLEF, ID_BASS_CLEF, ID_INSERT_SIGNS, ID_INSERT_KEY, ID_INSERT_TIME, ID_FIXED_BARLINE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_SIGNS_BUTTON));
}

TEST_F(StructureCommands, AllVoicesSetTheSignsWhereAnElementStartsAtTheAnchorsTime)
{
    Build(1, 2, 2);
    const std::vector<uint8_t> before = Bytes();
    Place({0, 0, 0, 7}, {0, 0, 0, 7});
    view->ApplySignatures(uint8_t(BassCode), Score::NoKeyChange, Score::NoMeterChange, true);
    EXPECT_EQ(ClefAt(0, 0, 7), BassCode);
    EXPECT_EQ(ClefAt(0, 1, 7), BassCode);
    EXPECT_EQ(UndoName(), "Clef/key/time signature");
    Undo();
    EXPECT_EQ(Bytes(), before) << "one step";

    // The second stave's bar 2 holds a half note over beats 2 and 3: at
    // beat 3 only the first stave has an element that starts there.
    CVoice* second = score->GetVoice(0, 1, 0);
    for (CVoiceItem* item : second->DetachElements(8, 2))
        delete item;
    second->InsertElement(new CChord(1, 0, 0, 0), 8);
    score->GetSystem(0)->Format();
    Place({0, 0, 0, 9}, {0, 0, 0, 9});
    view->ApplySignatures(uint8_t(BassCode), Score::NoKeyChange, Score::NoMeterChange, true);
    EXPECT_EQ(ClefAt(0, 0, 9), BassCode);
    for (int i = 0; i < second->GetCount(); ++i)
        EXPECT_NE(ClefAt(0, 1, i), BassCode) << i;
}

TEST_F(StructureCommands, TheSignatureSheetStartsTickedOnARangeAndCancelChangesNothing)
{
    Build(1, 1, 2);
    const std::vector<uint8_t> before = Bytes();
    for (bool range : {true, false}) {
        Place({0, 0, 0, 2}, {0, 0, 0, range ? 4 : 2});
        bool ticked = !range;
        Script([&](QDialog& d) {
            ticked = static_cast<CSignatureSheet&>(d).GetAllVoicesBox()->isChecked();
            return IDCANCEL;
        });
        ASSERT_TRUE(view->OnStructureCommand(ID_SIGNS_BUTTON));
        EXPECT_EQ(ticked, range);
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(UndoName(), "");
}

// ---------------------------------------------------------------- format sheets

TEST_F(StructureCommands, FormatStaveKeepsMixedSpacesAndColoursEveryStave)
{
    Build(1, 2, 1);
    score->GetSystem(0)->GetStaff(0)->SetExtraSpaces(2, 1);
    score->GetSystem(0)->GetStaff(1)->SetExtraSpaces(4, 1);
    Place({0, 0, 0, 0}, {0, 1, 0, 0}, true);
    Script([](QDialog& d) {
        auto& sheet = static_cast<CPropertySheetX&>(d);
        auto* space = static_cast<CDlgPageStaveGeneral*>(sheet.GetPage(0));
        EXPECT_EQ(space->GetDlgItemText(1301), "") << "differing spaces show empty";
        EXPECT_EQ(space->GetDlgItemText(1302), "1");
        sheet.SetActivePage(1);
        static_cast<CDlgPageColor*>(sheet.GetPage(1))->OnColorButton(2);
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_FORMAT_STAVE));
    for (int s = 0; s < 2; ++s) {
        const CStaff* staff = score->GetSystem(0)->GetStaff(s);
        EXPECT_EQ(staff->GetExtraAbove(), s == 0 ? 2 : 4);
        EXPECT_EQ(staff->GetColor(), StandardColors[2]);
    }
    EXPECT_EQ(UndoName(), "Format stave");
    Undo();
    EXPECT_EQ(score->GetSystem(0)->GetStaff(1)->GetExtraAbove(), 4);
    EXPECT_NE(score->GetSystem(0)->GetStaff(1)->GetColor(), StandardColors[2]);
}

TEST_F(StructureCommands, FormatVoiceWithMixedStemsChecksNoRadioAndKeepsBoth)
{
    Build(1, 1, 1);
    CStaff* staff = score->GetSystem(0)->GetStaff(0);
    staff->AddVoice(1, true);
    staff->GetVoice(0)->SetStemMode(1);
    staff->GetVoice(1)->SetStemMode(-1);
    staff->GetVoice(1)->SetVerseDistance(5);
    score->GetSystem(0)->Format();
    Place({0, 0, 0, 0}, {0, 0, 1, 0}, true);
    Script([](QDialog& d) {
        auto* stems = static_cast<CDlgPageVoiceStemDir*>(static_cast<CPropertySheetX&>(d).GetPage(0));
        for (int id : {1401, 1402, 1403})
            EXPECT_FALSE(Checked(*stems, id)) << id;
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_FORMAT_VOICE));
    EXPECT_EQ(staff->GetVoice(0)->GetStemMode(), 1);
    EXPECT_EQ(staff->GetVoice(1)->GetStemMode(), -1);
    EXPECT_EQ(staff->GetVoice(0)->GetVerseDistance(), CVoice::DefaultVerseDistance);
    EXPECT_EQ(staff->GetVoice(1)->GetVerseDistance(), 5);
    // Both kept as they were: the OK changed nothing and records no step.
    EXPECT_EQ(UndoName(), "");
    EXPECT_FALSE(score->IsModified());
}

TEST_F(StructureCommands, FormatSystemWithFixedAndAutomaticMarginsKeepsEachIndent)
{
    Build(2, 1, 1);
    score->GetSystem(0)->SetLeftMargin(5);
    score->GetSystem(1)->SetLeftMargin(-1);
    Place({0, 0, 0, 0}, {1, 0, 0, 0});
    Script([](QDialog& d) {
        auto* general = static_cast<CDlgPageSysGeneral*>(static_cast<CPropertySheetX&>(d).GetPage(0));
        EXPECT_FALSE(Checked(*general, 1404));
        EXPECT_FALSE(Checked(*general, 1405));
        Click(*general, 1405);
        general->SetDlgItemText(1301, "");
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_FORMAT_SYSTEM));
    EXPECT_EQ(score->GetSystem(0)->GetLeftMargin(), 5);
    EXPECT_EQ(int8_t(score->GetSystem(1)->GetLeftMargin()), -1);
    // Each indent kept: the OK changed nothing and records no step.
    EXPECT_EQ(UndoName(), "");

    // Automatic for both, then undo brings the fixed indent back.
    Script([](QDialog& d) {
        Click(*static_cast<CDlgPageSysGeneral*>(static_cast<CPropertySheetX&>(d).GetPage(0)), 1404);
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_FORMAT_SYSTEM));
    EXPECT_EQ(int8_t(score->GetSystem(0)->GetLeftMargin()), -1);
    Undo();
    EXPECT_EQ(score->GetSystem(0)->GetLeftMargin(), 5);
}

TEST_F(StructureCommands, SignsAndSheetsAreOffInAScoreWithoutSystems)
{
    score->DeleteSystems();
    for (unsigned id : {ID_SIGNS_BUTTON, ID_INSERT_SIGNS, ID_TREBLE_CLEF, ID_BASS_CLEF, ID_FORMAT_STAVE,
                        ID_FORMAT_SYSTEM, ID_FORMAT_VOICE, ID_INSERT_VOICE, ID_INSERT_STAVE, ID_WRAP_AROUND,
                        ID_LYRICS_WINDOW,
                        ID_FIXED_BARLINE, ID_MULTI_REST, ID_MARK_ALL, ID_MARK_SYSTEM})
        EXPECT_FALSE(Enabled(id)) << id;
}

// ---------------------------------------------------------------- wrap-around

TEST_F(StructureCommands, WrapAroundSplitsUniformlyAsOneStep)
{
    Build(1, 1, 10);
    const std::vector<uint8_t> before = Bytes();
    WriteSettingString("General", "ScorDiv", "0,1,4");
    Script([](QDialog&) { return IDOK; });
    ASSERT_TRUE(view->OnStructureCommand(ID_WRAP_AROUND));
    ASSERT_EQ(score->GetSystemCount(), 3);
    EXPECT_EQ(score->GetVoice(0, 0, 0)->GetBarStarts(nullptr), 4);
    EXPECT_EQ(score->GetVoice(1, 0, 0)->GetBarStarts(nullptr), 4);
    EXPECT_EQ(score->GetVoice(2, 0, 0)->GetBarStarts(nullptr), 2);
    EXPECT_EQ(UndoName(), "Split up score");
    EXPECT_EQ(ReadSettingString("General", "ScorDiv", ""), "0,1,4");
    Undo();
    EXPECT_EQ(score->GetSystemCount(), 1);
    EXPECT_EQ(Bytes(), before);
}

// A wrap around that leaves every system as it was records no step and
// keeps the step undone before it redoable.
TEST_F(StructureCommands, AWrapAroundThatChangesNothingKeepsTheRedoStep)
{
    Build(1, 1, 2);
    Script([](QDialog&) { return IDOK; });
    WriteSettingString("General", "ScorDiv", "0,1,1");
    ASSERT_TRUE(view->OnStructureCommand(ID_WRAP_AROUND));
    ASSERT_EQ(score->GetSystemCount(), 2);
    Undo();
    ASSERT_EQ(score->GetUndoManager().GetRedoCount(), 1);
    const std::vector<uint8_t> before = Bytes();
    score->SetModifiedFlag(false);
    // Two bars a system or more, or by the width: as they stand.
    for (const char* choice : {"0,1,2", "0,1,4", "0,0,4"}) {
        SCOPED_TRACE(choice);
        WriteSettingString("General", "ScorDiv", choice);
        ASSERT_TRUE(view->OnStructureCommand(ID_WRAP_AROUND));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(score->GetUndoManager().GetUndoCount(), 0);
        EXPECT_EQ(score->GetUndoManager().GetRedoCount(), 1);
        EXPECT_FALSE(score->IsModified());
    }
    ScoreAddress cursor;
    ASSERT_TRUE(score->Redo(cursor));
    EXPECT_EQ(score->GetSystemCount(), 2);
}

TEST_F(StructureCommands, WrapAroundFromTheCursorsSystemLeavesTheSystemsAbove)
{
    Build(3, 1, 2);
    Place({1, 0, 0, 3}, {1, 0, 0, 3});
    WriteSettingString("General", "ScorDiv", "1,1,1");
    Script([](QDialog&) { return IDOK; });
    ASSERT_TRUE(view->OnStructureCommand(ID_WRAP_AROUND));
    ASSERT_EQ(score->GetSystemCount(), 5);
    EXPECT_EQ(score->GetVoice(0, 0, 0)->GetBarStarts(nullptr), 2);
    for (int n = 1; n < 5; ++n)
        EXPECT_EQ(score->GetVoice(n, 0, 0)->GetBarStarts(nullptr), 1) << n;
}

TEST_F(StructureCommands, WrapAroundRefusesUnevenSystemsAndDifferentVoices)
{
    Build(2, 2, 2);
    delete score->GetVoice(1, 1, 0)->RemoveElementAt(3);
    score->GetSystem(1)->Format();
    const std::vector<uint8_t> before = Bytes();
    WriteSettingString("General", "ScorDiv", "0,0,4");
    Script([](QDialog&) { return IDOK; });
    ASSERT_TRUE(view->OnStructureCommand(ID_WRAP_AROUND));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "The System 2 is unevenly filled.");
    EXPECT_EQ(Bytes(), before);

    Build(2, 1, 2);
    score->GetSystem(1)->GetStaff(0)->AddVoice(1, true);
    messages.Clear();
    ASSERT_TRUE(view->OnStructureCommand(ID_WRAP_AROUND));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "The System 1 has a different voice setting to the next one.");
    EXPECT_EQ(score->GetSystemCount(), 2);
}

// ---------------------------------------------------------------- barlines and rests

TEST_F(StructureCommands, AFixedBarlineRightAfterABarlineReplacesIt)
{
    Build(1, 2, 2);
    const int count = score->GetVoice(0, 0, 0)->GetCount();
    Place({0, 0, 0, 7}, {0, 0, 0, 7});
    Script([](QDialog& d) {
        EXPECT_FALSE(Checked(static_cast<CControlHost&>(static_cast<CDialogX&>(d)), 1701));
        Click(static_cast<CDialogX&>(d), 1504);
        return IDCANCEL;  // the button has ended it
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_FIXED_BARLINE));
    EXPECT_EQ(score->GetVoice(0, 0, 0)->GetCount(), count);
    auto* barline = dynamic_cast<CBarline*>(At(0, 0, 6));
    ASSERT_NE(barline, nullptr);
    EXPECT_EQ(barline->GetKind(), 3);
    EXPECT_EQ(view->GetSelection().GetEnd().element, 7);
    EXPECT_EQ(UndoName(), "Fixed barline");

    // On a range, every stave of the system gets it at the anchor's time:
    // the end of the voices, where each last barline is replaced.
    const int end = score->GetVoice(0, 0, 0)->GetCount();
    Place({0, 0, 0, end}, {0, 1, 0, end});
    Script([](QDialog& d) {
        EXPECT_TRUE(Checked(static_cast<CDialogX&>(d), 1701));
        Click(static_cast<CDialogX&>(d), 1505);
        return IDCANCEL;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_FIXED_BARLINE));
    for (int s = 0; s < 2; ++s) {
        const CVoice* voice = score->GetVoice(0, s, 0);
        EXPECT_EQ(voice->GetCount(), end) << s;
        auto* last = dynamic_cast<CBarline*>(voice->GetAt(voice->GetCount() - 1));
        ASSERT_NE(last, nullptr) << s;
        EXPECT_EQ(last->GetKind(), 4) << s;
    }
}

// The digit under a button presses it from the keyboard: "2" at the reach
// radios puts the double barline in.
TEST_F(StructureCommands, AFixedBarlineComesByTheDigitOfItsButton)
{
    Build(1, 1, 2);
    const int count = score->GetVoice(0, 0, 0)->GetCount();
    Place({0, 0, 0, 2}, {0, 0, 0, 2});
    Script([](QDialog& d) {
        QWidget* radio = static_cast<CDialogX&>(d).GetDlgItem(1402);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
        QApplication::sendEvent(radio, &press);
        return IDCANCEL;  // the key has ended it
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_FIXED_BARLINE));
    EXPECT_EQ(score->GetVoice(0, 0, 0)->GetCount(), count + 1);
    auto* barline = dynamic_cast<CBarline*>(At(0, 0, 2));
    ASSERT_NE(barline, nullptr);
    EXPECT_EQ(barline->GetKind(), 1);
    EXPECT_EQ(UndoName(), "Fixed barline");
}

TEST_F(StructureCommands, AMultiBarRestTakesTheRememberedChoices)
{
    Build(1, 1, 1);
    WriteSettingString("General", "Rests", "3,1,1");
    const int end = score->GetVoice(0, 0, 0)->GetCount();
    Place({0, 0, 0, end}, {0, 0, 0, end});
    Script([](QDialog&) { return IDOK; });
    ASSERT_TRUE(view->OnStructureCommand(ID_MULTI_REST));
    auto* rest = dynamic_cast<CRest*>(At(0, 0, end));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetBarCount(), 3);
    EXPECT_FALSE(rest->IsTraditionalForm());
    EXPECT_EQ(rest->GetNumberPlacement(), 1);
    EXPECT_EQ(view->GetSelection().GetEnd().element, end + 1);
    EXPECT_EQ(UndoName(), "Insert multiple bars rest");
    EXPECT_EQ(ReadSettingString("General", "Rests", ""), "3,1,1");
}

// ---------------------------------------------------------------- voices, staves, lyrics

TEST_F(StructureCommands, InsertVoiceOverTheOnlyVoiceGivesUpperAndLower)
{
    Build(1, 1, 1);
    const std::vector<uint8_t> before = Bytes();
    Place({0, 0, 0, 4}, {0, 0, 0, 4});
    Script([](QDialog& d) {
        Click(static_cast<CDialogX&>(d), 1501);
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_INSERT_VOICE));
    const CStaff* staff = score->GetSystem(0)->GetStaff(0);
    ASSERT_EQ(staff->GetVoiceCount(), 2);
    EXPECT_EQ(staff->GetVoice(0)->GetStemMode(), 1);
    EXPECT_EQ(staff->GetVoice(1)->GetStemMode(), -1);
    EXPECT_EQ(staff->GetVoice(0)->GetCount(), 2) << "a new voice starts with its signatures";
    EXPECT_EQ(view->GetSelection().GetEnd().element, 0);
    EXPECT_EQ(UndoName(), "Insert voice");
    Undo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(StructureCommands, InsertStavesAddsTheCheckedTemplatesThatAreMissing)
{
    Build(2, 1, 1);
    GiveTemplateStaves(*score, 3);
    const std::vector<uint8_t> before = Bytes();
    Script([](QDialog& d) {
        auto& dlg = static_cast<CInsertStavesDialog&>(d);
        EXPECT_EQ(dlg.GetList()->item(0)->checkState(), Qt::Checked);
        EXPECT_FALSE(dlg.GetDlgItem(1503)->isEnabled()) << "no template view to switch to";
        dlg.GetList()->item(2)->setCheckState(Qt::Checked);
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_INSERT_STAVE));
    ASSERT_EQ(score->GetSystem(0)->GetStaffCount(), 2);
    EXPECT_EQ(score->GetSystem(0)->GetStaff(1)->GetTemplateIndex(), 2);
    EXPECT_EQ(score->GetSystem(1)->GetStaffCount(), 1) << "only the cursor's system";
    EXPECT_EQ(UndoName(), "Insert stave");
    Undo();
    EXPECT_EQ(Bytes(), before);

    // Into all systems: each gets what it lacks.
    Script([](QDialog& d) {
        auto& dlg = static_cast<CInsertStavesDialog&>(d);
        dlg.GetList()->item(1)->setCheckState(Qt::Checked);
        dlg.GetDlgItemAs<QAbstractButton>(1701)->setChecked(true);
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_INSERT_STAVE));
    EXPECT_EQ(score->GetSystem(0)->GetStaffCount(), 2);
    EXPECT_EQ(score->GetSystem(1)->GetStaffCount(), 2);
}

TEST_F(StructureCommands, LyricsInAWindowReplaceTheVoicesLyricsAsOneStep)
{
    Build(1, 1, 1);
    const std::vector<uint8_t> before = Bytes();
    Script([](QDialog& d) {
        auto* edit = d.findChild<QPlainTextEdit*>();
        EXPECT_NE(edit, nullptr);
        if (edit) {
            EXPECT_EQ(edit->toPlainText(), "");
            edit->setPlainText("Hal-/le-/lu-/ja");
        }
        return IDOK;
    });
    ASSERT_TRUE(view->OnStructureCommand(ID_LYRICS_WINDOW));
    std::string text;
    score->GetVoice(0, 0, 0)->GetLyricsText(text);
    EXPECT_EQ(text.substr(0, 15), "Hal-/le-/lu-/ja");
    EXPECT_EQ(UndoName(), "Revise lyrics");
    Undo();
    EXPECT_EQ(Bytes(), before);
}

// ---------------------------------------------------------------- marking and view switches

TEST_F(StructureCommands, MarkAllAndMarkSystem)
{
    Build(2, 2, 1);
    Place({0, 1, 0, 3}, {0, 1, 0, 3});
    ASSERT_TRUE(view->OnStructureCommand(ID_MARK_ALL));
    const CSelection& all = view->GetSelection();
    EXPECT_EQ(all.GetAnchor(), (ScoreAddress{0, 0, 0, 0}));
    EXPECT_EQ(all.GetEnd(), (ScoreAddress{1, 1, 0, score->GetVoice(1, 1, 0)->GetCount()}));

    Place({0, 1, 0, 3}, {0, 1, 0, 5});
    ASSERT_TRUE(Enabled(ID_MARK_SYSTEM));
    ASSERT_TRUE(view->OnStructureCommand(ID_MARK_SYSTEM));
    EXPECT_TRUE(view->GetSelection().IsBlock());
    EXPECT_EQ(view->GetSelection().GetAnchor().staff, 0);
    EXPECT_EQ(view->GetSelection().GetEnd().staff, 1);

    // One stave, one voice: only the block flag.
    Build(1, 1, 1);
    Place({0, 0, 0, 2}, {0, 0, 0, 4});
    ASSERT_TRUE(view->OnStructureCommand(ID_MARK_SYSTEM));
    EXPECT_TRUE(view->GetSelection().IsBlock());
    EXPECT_EQ(view->GetSelection().GetAnchor(), (ScoreAddress{0, 0, 0, 2}));
    EXPECT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, 4}));
}

TEST_F(StructureCommands, PageLayoutCrosshairAndLyricsSwitchWithTheirCheckMarks)
{
    Build(1, 1, 2);
    auto state = [&](unsigned id) {
        bool enabled = false;
        int check = -1;
        EXPECT_TRUE(view->GetStructureDialogState(id, enabled, check));
        EXPECT_TRUE(enabled) << id;
        return check;
    };
    const bool page = view->IsPageLayout();
    ASSERT_TRUE(view->OnStructureCommand(ID_PAGE_LAYOUT));
    EXPECT_NE(view->IsPageLayout(), page);
    EXPECT_EQ(GetMainApp().m_nPageView, view->IsPageLayout() ? 1 : 0);
    EXPECT_EQ(state(ID_PAGE_LAYOUT), view->IsPageLayout() ? 1 : 0);
    ASSERT_TRUE(view->OnCommand(ID_PAGE_LAYOUT)) << "the frame's switch carries the flag this way";
    EXPECT_EQ(view->IsPageLayout(), page);

    const QImage plain = Surface(view);
    ASSERT_TRUE(view->OnStructureCommand(ID_CROSSHAIR));
    EXPECT_EQ(state(ID_CROSSHAIR), 1);
    EXPECT_OTHER_PICTURE(Surface(view), plain);
    ASSERT_TRUE(view->OnStructureCommand(ID_CROSSHAIR));
    EXPECT_EQ(state(ID_CROSSHAIR), 0);
    EXPECT_SAME_PICTURE(Surface(view), plain);

    ASSERT_TRUE(view->OnStructureCommand(ID_LYRICS_DIRECT));
    EXPECT_TRUE(view->IsLyricsEditing());
    EXPECT_EQ(state(ID_LYRICS_DIRECT), 1);
    EXPECT_EQ(view->UpdateCursorShape(), ScoreView::CursorIBeam);
    bool enabled = true;
    int check = 0;
    view->GetStructureDialogState(ID_VIEW_TEMPLATE_SYSTEM, enabled, check);
    EXPECT_FALSE(enabled) << "no template view while editing lyrics";
    ASSERT_TRUE(view->OnStructureCommand(ID_LYRICS_DIRECT));
    EXPECT_FALSE(view->IsLyricsEditing());
}

// View/Page layout moves the music on the screen; the caret goes with its
// element at once, both ways, not when the cursor next moves.
TEST_F(StructureCommands, PageLayoutDrawsTheCaretWhereItsElementStands)
{
    Build(2, 1, 2);
    Place({1, 0, 0, 3}, {1, 0, 0, 3});
    Focus(view);
    view->UpdateCaret(false);
    view->UpdateCaret(true);
    ASSERT_TRUE(CCaret::IsShown());
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(view->IsPageLayout() ? "page layout off" : "page layout on");
        const CPoint before = view->GetCaretPos();
        ASSERT_TRUE(view->OnStructureCommand(ID_PAGE_LAYOUT));
        QApplication::processEvents();
        const CPoint shown = view->GetCaretPos();
        EXPECT_TRUE(CCaret::IsShown());
        // Where the caret of the same cursor is put afresh.
        view->UpdateCaret(false);
        view->UpdateCaret(true);
        EXPECT_EQ(shown, view->GetCaretPos());
        EXPECT_NE(before, view->GetCaretPos());
    }
}

TEST_F(StructureCommands, AWheelNotchTowardsTheUserScrollsTwelveMillimetresDown)
{
    Build(6, 2, 4);
    const CPoint start = view->GetScrollPosition();
    QWheelEvent notch(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &notch);
    const CPoint after = view->GetScrollPosition();
    EXPECT_EQ(after.x, start.x);
    CSize moved(0, after.y - start.y);
    EXPECT_EQ(moved.cy, 1200);
}
