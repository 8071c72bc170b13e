// File/Info from the score view: the statistics count what they name and
// only that, the voice page gets each template's range, OK records the
// texts as one step "Score Information", Cancel records nothing but keeps
// a change of the personal data, and the sheet reopens where it was left.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/info/InfoPages.h"
#include "dialogs/info/VoiceRangePage.h"
#include "graphics/GraphicFactory.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "tests/views/ScoreViewFixture.h"
#include "views/score/ScoreInfo.h"

#include <QAbstractButton>
#include <QDir>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Builds a small score by hand and compares what CountScoreInfo and ScoreStatisticsRtf make of it
// with known numbers, then runs the command itself through the view. There a function set with
// SetModalRunner stands in for the modal loop: it receives the dialog, works its controls, and its
// return value acts as the button that closed it. The runner must be set before the command is
// sent, because OnCommand returns after the dialog is done. Score texts, stored settings and undo
// steps are then compared with their state before.
class ScoreViewInfo : public ScoreViewTest {
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves a test early, perhaps with a runner still set that refers to
        // locals of the finished test body. The empty runner drops it in that case too.
        SetModalRunner({});
        ScoreViewTest::TearDown();
    }
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < score->GetUndoManager().GetStepCount(); ++i)
            names.push_back(score->GetUndoManager().GetStep(i).GetName());
        return names;
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // The search goes on one character behind the last hit, so overlapping matches count as
        // well: "aa" is found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(ScoreViewInfo, StatisticsCountWhatTheyNameAndOnlyThat)
{
    auto* twoHeads = new CChord(CDurationItem::Quarter, 0, 0);
    // The second head joins the same chord. The score thus ends with two chords but three heads,
    // which keeps the two counts apart.
    twoHeads->ToggleHead(4);
    Voice()->InsertElement(twoHeads);
    Voice()->InsertElement(new CRest(CDurationItem::Quarter));
    Voice()->InsertElement(new CBarline());
    auto* chord = new CChord(CDurationItem::Quarter, 0, 2);
    chord->AddGraphic(CreateGraphicObject(graphicLine));
    chord->AddGraphic(CreateGraphicObject(graphicLine));
    Voice()->InsertElement(chord);
    auto* rest = new CRest(CDurationItem::Quarter);
    // The third graphic hangs on a rest, so the expected 3 is two from the chord and one from
    // here; counting the objects of chords alone would give 2.
    rest->AddGraphic(CreateGraphicObject(graphicLine));
    Voice()->InsertElement(rest);
    score->GetSystem(0)->Format();
    score->LayoutPages(false);

    const ScoreInfoCounts c = CountScoreInfo(*score);
    EXPECT_EQ(c.systems, 1);
    EXPECT_EQ(c.staves, score->GetSystem(0)->GetStaffCount());
    EXPECT_EQ(c.chords, 2);
    EXPECT_EQ(c.heads, 3);
    EXPECT_EQ(c.rests, 2);
    EXPECT_EQ(c.barlines, 1);
    EXPECT_EQ(c.graphics, 3);
    EXPECT_EQ(c.pages, score->GetPageCount());
    // The first template's range: the sounding pitches of the three heads.
    const int t = score->GetSystem(0)->GetStaff(0)->GetTemplateIndex();
    const int pitches[3] = {twoHeads->GetSoundingPitch(0, 0), twoHeads->GetSoundingPitch(1, 0),
                            chord->GetSoundingPitch(0, 0)};
    // low and high are indexed by the template of the stave, not by the stave's own number, hence
    // the lookup of t.
    EXPECT_EQ(c.low[size_t(t)], *std::min_element(pitches, pitches + 3));
    EXPECT_EQ(c.high[size_t(t)], *std::max_element(pitches, pitches + 3));

    const std::string rtf = ScoreStatisticsRtf(c);
    for (const char* label : {"Pages", "Systems", "Staves", "Voices", "Rests", "Notes", "Note heads",
                              "Fixed barlines", "Graphic objects"})
        EXPECT_NE(rtf.find(label), std::string::npos) << label;
    // Bold is switched on by \b followed either by another control word or by a space. The two
    // patterns cannot match at the same place and neither matches \b0, so their sum is the number
    // of bold starts, one for each of the nine labels.
    EXPECT_EQ(Count(rtf, "\\b\\") + Count(rtf, "\\b "), 9) << rtf;
    EXPECT_EQ(Count(rtf, "\\tab"), 9);
    EXPECT_NE(rtf.find("Arial"), std::string::npos);
    // RTF measures type in half points and tab stops in twips: fs20 is 10 point, tx2160 is 1.5
    // inches and tx4320 is 3 inches.
    EXPECT_NE(rtf.find("\\fs20"), std::string::npos);
    EXPECT_NE(rtf.find("\\tx2160"), std::string::npos);
    EXPECT_NE(rtf.find("\\tx4320"), std::string::npos);

    // The page shows it with the numbers in their tab column.
    CDlgPageInfoStatistics statistics;
    // The page is declared before the sheet that receives its address, so it is destroyed after
    // the sheet.
    statistics.m_strRtf = rtf;
    CPropertySheetX sheet(IDS_SCORE_INFORMATION, nullptr);
    sheet.AddPage(&statistics);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    QApplication::processEvents();
    auto* text = statistics.GetDlgItemAs<QTextEdit>(CDlgPageInfoStatistics::IdText);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->toPlainText().startsWith("Pages\t" + QString::number(c.pages)));
    // QPixmap::save does not create directories. Its result is not looked at, so a picture that
    // cannot be written does not fail the test.
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    sheet.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/info-statistics-of-a-score.png");
    sheet.EndDialog(IDCANCEL);
}

TEST_F(ScoreViewInfo, OkRecordsAChangeAsOneStepAndCancelNothingButThePersonalData)
{
    AddNotes({0});
    score->m_strAuthor = "old author";
    score->m_strReferences = "refs";
    // Three different texts, "old author" in the score, "before" in the settings and "New Author"
    // typed later, show where a value came from.
    WriteSettingString("General", "Author", "before");
    WriteSettingInt("Cards", "Statistics", 0);
    const int stepsBefore = score->GetUndoManager().GetStepCount();

    // Cancel, after the personal data were changed.
    SetModalRunner([](QDialog& d) {
        // The runner is entered twice, one call inside the other: the click below opens the
        // personal data dialog while the call for the sheet is still running. The cast tells the
        // two apart, and OK for the inner one is followed by Cancel for the outer.
        if (auto* data = dynamic_cast<CAuthorDataDialog*>(&d)) {
            data->GetDlgItemAs<QPlainTextEdit>(CAuthorDataDialog::IdText)->setPlainText("New Author");
            return IDOK;
        }
        auto& sheet = static_cast<CPropertySheetX&>(d);
        sheet.SetActivePage(3);
        sheet.GetActivePage()->GetDlgItemAs<QAbstractButton>(CDlgPageInfoAuthor::IdPersonalData)->click();
        return IDCANCEL;
    });
    view->OnCommand(ID_FILE_INFO);
    EXPECT_EQ(ReadSettingString("General", "Author", ""), "New Author");
    EXPECT_EQ(score->m_strAuthor, "old author");
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), stepsBefore);
    // The sheet opens again on the author page; Update then OK.
    int opened = -1;
    std::vector<std::string> names;
    std::vector<uint16_t> high;
    SetModalRunner([&](QDialog& d) {
        auto& sheet = static_cast<CPropertySheetX&>(d);
        opened = sheet.GetActiveIndex();
        // The ranges are copied out while the sheet is open, to be checked after the command has
        // returned.
        auto* voices = static_cast<CDlgPageInfoVoices*>(sheet.GetPage(1));
        names = voices->m_names;
        high = voices->m_high;
        // No page is chosen here, so the button is looked for on the page the sheet opened with.
        sheet.GetActivePage()->GetDlgItemAs<QAbstractButton>(CDlgPageInfoAuthor::IdUpdate)->click();
        return IDOK;
    });
    view->OnCommand(ID_FILE_INFO);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(int(names.size()), score->GetTemplateSystem().GetCount());
    ASSERT_FALSE(high.empty());
    EXPECT_GT(high[0], 0);
    EXPECT_EQ(score->m_strAuthor, "New Author");
    EXPECT_EQ(score->m_strReferences, "refs");
    // This has to be an ASSERT: it guarantees at least one step, and back() on an empty list would
    // be undefined.
    ASSERT_EQ(score->GetUndoManager().GetStepCount(), stepsBefore + 1);
    EXPECT_EQ(Steps().back(), "Score Information");
    // One undo brings the old author back.
    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(score->m_strAuthor, "old author");
    // An OK that changes nothing records no step.
    const int current = score->GetUndoManager().GetCurrentIndex();
    SetModalRunner([](QDialog&) { return IDOK; });
    view->OnCommand(ID_FILE_INFO);
    EXPECT_EQ(score->GetUndoManager().GetCurrentIndex(), current);
    EXPECT_EQ(score->m_strAuthor, "old author");
}

}  // namespace
