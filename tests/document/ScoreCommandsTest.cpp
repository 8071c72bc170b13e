// The document's own commands: Format/Score (and Extras/Bar numbering) as
// one undo step with the beam slopes in degrees, File/Page setup with the
// question about the printer's minimum margins, the orientation applied to
// the printer and the page, the undo history cleared, and the orientation of
// an opened file.
#include "document/PageMetrics.h"
#include "document/ScoreCommands.h"
#include "document/UndoStep.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "shell/core/MainApp.h"
#include "tests/document/PageLayoutTestSupport.h"
#include "tests/support/ContainerEnvironmentGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Installs runners for the time of a test.
struct RunnerScope {
    // The type of the runner picks the constructor, which is why the tests wrap each lambda in
    // ScoreFormatSheetRunner or PageSetupDialogRunner.
    explicit RunnerScope(ScoreFormatSheetRunner sheet) { SetScoreFormatSheetRunner(std::move(sheet)); }
    explicit RunnerScope(PageSetupDialogRunner dialog) { SetPageSetupDialogRunner(std::move(dialog)); }
    ~RunnerScope()
    {
        // Both runners are emptied whichever one was set, and an earlier runner is not put back.
        // Scopes therefore have to follow one another; an inner scope would leave the outer one
        // without its runner.
        SetScoreFormatSheetRunner({});
        SetPageSetupDialogRunner({});
    }
};

// The printer source that tests install, put back at the end.
struct PrinterScope {
    // Only the pointer is kept, so the source has to outlive the scope; the tests declare the
    // printer first and the scope after it.
    explicit PrinterScope(const CPrinterPageSource* source) : previous(SetDefaultPrinterSource(source)) {}
    ~PrinterScope()
    {
        SetDefaultPrinterSource(previous);
        // The system printer source is shared by the whole program. A test that turned it to
        // landscape would otherwise pass that on to the next one.
        GetSystemPrinterSource().SetLandscape(false);
    }
    const CPrinterPageSource* previous;
};

// A score of one system with some notes, laid out.
std::unique_ptr<Score> NotesScore()
{
    auto score = std::make_unique<Score>();
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(score->OnNewDocument());
    CVoice* voice = score->GetVoice(0, 0, 0);
    // The chords alternate between two duration values: even i gives Quarter + 1, odd i gives
    // Quarter.
    for (int i = 0; i < 6; ++i)
        voice->InsertElement(new CChord(i % 2 ? CDurationItem::Quarter : CDurationItem::Quarter + 1, 0, i));
    score->GetSystem(0)->Format();
    score->LayoutPages(false);
    return score;
}

// Reads the positions as stored, without formatting anything itself, so two calls around a command
// show whether the command moved the notes of the first voice.
std::vector<int> ElementXs(const Score& score)
{
    std::vector<int> xs;
    const CVoice* voice = score.GetVoice(0, 0, 0);
    for (int i = 0; i < voice->GetCount(); ++i)
        xs.push_back(voice->GetAt(i)->GetStoredX());
    return xs;
}

// The guard is constructed before the application and destroyed after it. The scores live inside
// the test bodies, so they are gone before any of these members.
class ScoreFormatCommand : public ::testing::Test {
protected:
    // The score's spacing reaches the notes through it.
    ContainerEnvironmentGuard m_environment;
    CMainApp m_app;
    ScopedScoreFolder m_folder;
};

TEST_F(ScoreFormatCommand, BeamSlopesShowAsDegreesAndComeBackUnchanged)
{
    // A stored slope is a hundred times the tangent of the angle, and both directions round to the
    // nearest whole number: the angle of 0.49 is 26.1 degrees, that of 1.48 is 55.95 and so 56,
    // and the tangent of 29 degrees is 0.554 and so 55.
    EXPECT_EQ(BeamSlopeToDegrees(49), 26);
    EXPECT_EQ(BeamSlopeToDegrees(148), 56);
    EXPECT_EQ(DegreesToBeamSlope(29), 55);
    auto score = NotesScore();
    const int stored[4] = {49, 29, 148, 55};
    std::copy(std::begin(stored), std::end(stored), score->m_nBeamSlope);
    // Empty until the runner is called, so a command that never opened the sheet fails at the
    // ASSERT below and is not taken for one that showed default values.
    std::optional<CScoreFormatValues> seen;
    RunnerScope scope(ScoreFormatSheetRunner([&](CScoreFormatValues& v, bool) {
        seen = v;
        return true;
    }));
    score->OnFormatScore();
    ASSERT_TRUE(seen);
    EXPECT_EQ(std::vector<int>(seen->beamAngle, seen->beamAngle + 4), (std::vector<int>{26, 16, 56, 29}));
    // The four slopes survive the way through whole degrees: 26 degrees gives 48.8 and so 49, 16
    // gives 28.7 and so 29, 56 gives 148.3 and so 148, and 29 gives 55.4 and so 55.
    EXPECT_EQ(std::vector<int>(score->m_nBeamSlope, score->m_nBeamSlope + 4), (std::vector<int>{49, 29, 148, 55}));
}

TEST_F(ScoreFormatCommand, OkWithoutChangesRecordsNothingAndUndoRestoresEverything)
{
    auto score = NotesScore();
    score->SetModifiedFlag(false);
    const std::vector<uint8_t> before = ScoreBytes(*score);
    {
        RunnerScope unchanged(ScoreFormatSheetRunner([](CScoreFormatValues&, bool) { return true; }));
        score->OnFormatScore();
    }
    // Both actions hold what the score holds: no step, no modified mark.
    const CUndoManager& undo = score->GetUndoManager();
    EXPECT_EQ(undo.GetStepCount(), 0);
    EXPECT_FALSE(score->IsModified());
    EXPECT_EQ(ScoreBytes(*score), before);

    // Every value changed, then undone.
    RunnerScope changed(ScoreFormatSheetRunner([](CScoreFormatValues& v, bool) {
        v.systemDivider = 1;
        v.redundantNaturals = 0;
        v.breveForm = 0;
        v.justify = 2;
        v.showBarNumbers = 1;
        v.barNumberFrame = 2;
        v.barNumberX = 20;
        v.barNumberY = 3;
        v.barNumberFont.SetFaceName("Arial");
        v.barNumberFont.SetSize(9000);
        v.beamAngle[0] = 10;
        v.beamAngle[1] = 5;
        v.beamAngle[2] = 50;
        v.beamAngle[3] = 12;
        v.relativeSpacing = 60;
        v.spacingStep = 20;
        v.spaceForLyrics = 0;
        v.spaceForGraphics = 0;
        v.compression = 1;
        return true;
    }));
    score->OnFormatScore();
    // The sheet's values go to two places: systemDivider, justify and breveForm end in the score's
    // template, while the bar number, slope and spacing values end in the score itself.
    EXPECT_TRUE(score->GetTemplate().m_bSysSep);
    EXPECT_EQ(score->GetTemplate().m_nVertAdjust, 2);
    EXPECT_FALSE(score->GetTemplate().m_bModernDouble);
    EXPECT_EQ(score->m_bShowBarNumbers, 1);
    EXPECT_EQ(score->m_nBarNumberX, 20);
    EXPECT_EQ(score->m_barNumberFont.GetRecord()->lfFaceName, "Arial");
    EXPECT_EQ(score->m_nBeamSlope[3], 21);  // tan 12 degrees
    EXPECT_EQ(score->m_nRelativeSpacing, 60);
    EXPECT_EQ(score->m_bCompression, 1);
    EXPECT_NE(ScoreBytes(*score), before);
    ASSERT_EQ(undo.GetStepCount(), 1);
    EXPECT_EQ(undo.GetStep(0).GetName(), "Format score");
    // Two actions in a single step, so one Undo takes back the whole sheet.
    EXPECT_EQ(undo.GetStep(0).GetActionCount(), 2);
    EXPECT_TRUE(score->IsModified());
    ScoreAddress cursor;
    ASSERT_TRUE(score->Undo(cursor));
    // The whole contents are compared, so the values that have no check of their own above are
    // covered as well.
    EXPECT_EQ(ScoreBytes(*score), before);
}

TEST_F(ScoreFormatCommand, JustifyChangeLaysOutThePagesSpacingChangeKeepsThePageBreaks)
{
    auto score = MakePagedScore({9000, 9000, 9000, 9000});
    score->LayoutPages(false);
    const std::vector<int> pages = PagesOf(*score);
    const std::vector<int> ys = YsOf(*score);
    // Two systems to a page. The checks below need this break between the second and the third
    // system to show that it is kept.
    ASSERT_EQ(pages, (std::vector<int>{0, 0, 1, 1}));

    {
        RunnerScope spacing(ScoreFormatSheetRunner([](CScoreFormatValues& v, bool) {
            v.spacingStep = 30;
            return true;
        }));
        score->OnFormatScore();
    }
    EXPECT_EQ(PagesOf(*score), pages);
    EXPECT_EQ(YsOf(*score), ys);
    EXPECT_NE(score->GetSpacingTable()[1], 0);

    RunnerScope justify(ScoreFormatSheetRunner([](CScoreFormatValues& v, bool) {
        v.justify = 2;
        return true;
    }));
    score->OnFormatScore();
    // Justifying moves the systems within their pages: the page numbers stay and only the vertical
    // positions change.
    EXPECT_EQ(PagesOf(*score), pages);
    EXPECT_NE(YsOf(*score), ys) << "the pages are justified";
}

TEST_F(ScoreFormatCommand, SpacingChangeReformatsTheSystems)
{
    auto score = NotesScore();
    const std::vector<int> xs = ElementXs(*score);
    RunnerScope wider(ScoreFormatSheetRunner([](CScoreFormatValues& v, bool) {
        // The runner is called inside OnFormatScore, so these checks see what the sheet is shown
        // for a new score before anything is edited.
        EXPECT_EQ(v.relativeSpacing, 75);
        EXPECT_EQ(v.spacingStep, 16);
        v.spacingStep = 28;
        return true;
    }));
    score->OnFormatScore();
    EXPECT_NE(ElementXs(*score), xs);
}

TEST_F(ScoreFormatCommand, CancelChangesNothingAndBarNumberingOpensTheSheetAtItsPage)
{
    auto score = NotesScore();
    score->SetModifiedFlag(false);
    std::vector<bool> atBarNumbering;
    RunnerScope cancelled(ScoreFormatSheetRunner([&](CScoreFormatValues& v, bool at) {
        atBarNumbering.push_back(at);
        // The value is edited before the sheet is cancelled, so the test shows that an edit is
        // dropped and not merely that nothing was entered.
        v.justify = 2;
        return false;
    }));
    score->OnExtrasBarNumbering();
    score->OnFormatScore();
    EXPECT_EQ(atBarNumbering, (std::vector<bool>{true, false}));
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
    EXPECT_FALSE(score->IsModified());
    EXPECT_EQ(score->GetTemplate().m_nVertAdjust, 0);
}

TEST_F(ScoreFormatCommand, ClearingTheHistoryLeavesTheModifiedFlag)
{
    auto score = NotesScore();
    RunnerScope ok(ScoreFormatSheetRunner([](CScoreFormatValues& v, bool) {
        v.spacingStep = 20;
        return true;
    }));
    score->OnFormatScore();
    ASSERT_EQ(score->GetUndoManager().GetStepCount(), 1);
    // Dropping the steps saves nothing: the score still differs from what it was when opened, so
    // it has to stay marked as modified.
    score->OnClearUndo();
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
    EXPECT_TRUE(score->IsModified());
}

// A 210 x 297 mm sheet at 2540 dpi: one pixel is 1/100 mm, so the borders
// are what the test gives.
CPrinterPage SheetWithBorders(int left, int top, int right, int bottom)
{
    CPrinterPage page;
    page.paperWidth = 21000;
    page.paperHeight = 29700;
    page.offsetX = left;
    page.offsetY = top;
    // What the borders leave over: with 550, 420, 300 and 1000 the printable area is 21000 - 550 -
    // 300 = 20150 wide and 29700 - 420 - 1000 = 28280 high.
    page.printableWidth = 21000 - left - right;
    page.printableHeight = 29700 - top - bottom;
    page.dpiX = page.dpiY = 2540;
    return page;
}

// The recorder takes the place of the message box: it keeps the text and style of each question
// and gives the answers that a test queued beforehand.
class PageSetupCommand : public ScoreFormatCommand {
protected:
    CMessageBoxRecorder m_messages;
};

TEST_F(PageSetupCommand, MarginsInsideTheBorderAskAndYesOpensTheDialogAgain)
{
    const CFixedPrinterSource printer(SheetWithBorders(550, 420, 300, 1000));
    PrinterScope scope(&printer);
    auto score = NotesScore();
    score->UpdatePageMetrics();
    score->SetModifiedFlag(false);
    for (int answer : {IDYES, IDNO}) {
        m_messages.Clear();
        // Set back for each answer, because the round before left the left margin at 500.
        score->SetMargins(2000, 2000, 2000, 2000);
        std::vector<CPageSetupValues> runs;
        RunnerScope dialog(PageSetupDialogRunner([&](CPageSetupValues& v) {
            runs.push_back(v);
            if (runs.size() == 1)
                v.left = 500;  // inside the printing offset of 5,50 mm
            // The second run (after Yes) is cancelled.
            return runs.size() == 1;
        }));
        // Queued before the command, since the question is asked while OnFilePageSetup is still
        // running.
        m_messages.QueueAnswer(answer);
        score->OnFilePageSetup();
        // One question in both rounds: after Yes the second dialog is cancelled, and a cancelled
        // dialog does not lead to another question.
        ASSERT_EQ(m_messages.Requests().size(), 1u);
        const std::string& text = m_messages.Requests()[0].text;
        // The borders appear in millimetres with a decimal comma and two places: 550 hundredths is
        // 5,50 and the lower border of 1000 is 10,00.
        EXPECT_NE(text.find("left\t 5,50 mm\nright\t 3,00 mm\nupper\t 4,20 mm\nlower\t 10,00 mm"),
                  std::string::npos)
            << text;
        EXPECT_EQ(m_messages.Requests()[0].style, MB_YESNO | MB_ICONQUESTION);
        // Yes opens the dialog again with the values last entered; No keeps
        // them. Either way the margins are those entered.
        ASSERT_EQ(runs.size(), answer == IDYES ? 2u : 1u);
        if (answer == IDYES)
            EXPECT_EQ(runs[1].left, 500);
        EXPECT_EQ(score->GetLeftMargin(), 500);
        EXPECT_TRUE(score->IsModified());
        // Page setup marks the score as modified but records no undo step, unlike the format
        // sheet.
        EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
    }
}

TEST_F(PageSetupCommand, ValuesComeInAndGoBackWithoutAQuestionWhenTheyClearTheBorders)
{
    const CFixedPrinterSource printer(SheetWithBorders(550, 420, 300, 1000));
    PrinterScope scope(&printer);
    auto score = NotesScore();
    score->UpdatePageMetrics();
    score->SetMargins(1500, 1600, 1700, 1800);
    score->m_nFirstPageNumber = 4;
    RunnerScope dialog(PageSetupDialogRunner([](CPageSetupValues& v) {
        EXPECT_EQ(v.left, 1500);
        EXPECT_EQ(v.top, 1600);
        EXPECT_EQ(v.right, 1700);
        EXPECT_EQ(v.bottom, 1800);
        EXPECT_EQ(v.firstPage, 4);
        EXPECT_EQ(v.landscape, 0);
        EXPECT_EQ(v.paperWidth, 21000);
        EXPECT_EQ(v.paperHeight, 29700);
        // Left and right are set to exactly the printer's borders, 550 and 300. A margin equal to
        // its border is enough, so no question follows; the upper and lower margins stay well
        // above theirs.
        v.left = 550;
        v.right = 300;
        v.firstPage = 7;
        return true;
    }));
    score->OnFilePageSetup();
    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_EQ(score->GetLeftMargin(), 550);
    EXPECT_EQ(score->GetRightMargin(), 300);
    EXPECT_EQ(score->m_nFirstPageNumber, 7);
}

TEST_F(PageSetupCommand, LandscapeTurnsThePagesAndReachesThePrinter)
{
    // The application's printer: without a printer on this machine its
    // stand-in sheet turns too.
    PrinterScope scope(nullptr);
    auto score = NotesScore();
    score->UpdatePageMetrics();
    ASSERT_LT(score->GetPaperWidth(), score->GetPaperHeight());
    // Taken before the command so that the width after it can be compared; it grows only if the
    // system is formatted for the turned page.
    const int portraitWidth = score->GetSystem(0)->GetAvailableWidth();
    RecordingView view;
    score->AddView(view);
    RunnerScope dialog(PageSetupDialogRunner([](CPageSetupValues& v) {
        v.landscape = 1;
        // Margins well clear of any printer's border.
        v.left = v.right = v.top = v.bottom = 2500;
        return true;
    }));
    score->OnFilePageSetup();
    EXPECT_TRUE(score->IsLandscape());
    EXPECT_TRUE(GetSystemPrinterSource().IsLandscape());
    EXPECT_GT(score->GetPaperWidth(), score->GetPaperHeight());
    // The system was formatted again on the wider page, and the view told.
    EXPECT_GT(score->GetSystem(0)->GetAvailableWidth(), portraitWidth);
    EXPECT_FALSE(view.hints.empty() && view.retitles == 0 && !score->IsModified());
    // The view is declared after the score and so destroyed before it; it has to leave the score's
    // list while it still exists.
    score->RemoveView(view);
}

TEST_F(PageSetupCommand, AnOpenedFileAppliesItsOrientation)
{
    PrinterScope scope(nullptr);
    auto written = NotesScore();
    written->SetLandscape(true);
    const std::string path = m_folder.File("landscape.qnd");
    ASSERT_TRUE(written->OnSaveDocument(path));
    // Back to portrait before the open, so that the landscape seen afterwards can only come from
    // the file.
    GetSystemPrinterSource().SetLandscape(false);

    Score opened;
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_TRUE(opened.IsLandscape());
    EXPECT_TRUE(GetSystemPrinterSource().IsLandscape());
    EXPECT_GT(opened.GetPaperWidth(), opened.GetPaperHeight());
}

}  // namespace
