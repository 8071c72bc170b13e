// The pages of the Notes/Rests sheet, the irregular-division dialog and
// the tuplet example: each page's fields in and out through the modal
// runner with its mixed values, the presets and covers, the checks, the
// picture lists, the nested sheet, and pictures of every page for a person
// to look at.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TriStateButton.h"
#include "dialogs/notes/ChordsGeneralPage.h"
#include "dialogs/notes/HeadsPage.h"
#include "dialogs/notes/IrregularDivisionsDialog.h"
#include "dialogs/notes/NotePictures.h"
#include "dialogs/notes/NotesFramePage.h"
#include "dialogs/notes/RestsPage.h"
#include "dialogs/notes/TupletExample.h"
#include "dialogs/notes/TupletsPage.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QSlider>
#include <QDir>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Puts the note, rest and tuplet pages into real sheets and compares their members and controls
// before and after OK. RunPage gives a page its own sheet and lets a script act in the user's
// place, Item fetches controls by their ids, and DarkRuns counts strokes in the drawn tuplet
// example. Message boxes go to a recorder in the fixture, where the tests read them. The picture
// test uses SaveShot, which makes the output folder first because saving does not create it.
void SaveShot(QWidget& window, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// The application object and the message recorder are made anew for each test. The recorder is
// declared last and so goes first.
class NotesPages : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the font is there when pages and pictures
    // are drawn.
    static void SetUpTestSuite() { InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"); }
    // RunPage takes its runner away itself, but the test of the irregular dialog leaves its last
    // one in place, and that one refers to locals of the loop.
    void TearDown() override { SetModalRunner({}); }

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

}  // namespace

// Leaves pictures for a person to judge; apart from the two Create calls nothing is checked. The
// pages are declared before the sheet that shows them, so they are destroyed after it.
TEST_F(NotesPages, PicturesOfEveryPage)
{
    CDlgPageChordsGeneral general;
    general.m_nCount = 12;
    CDlgPageTuplets value;
    // The second argument chooses a tripartite division; false is a bipartite one.
    value.m_tuplet = CTuplet(3, false);
    CDlgPageNotesFrame notes;
    notes.m_nCount = 9;
    notes.m_articulation.m_nArticulation = 1;
    notes.m_articulation.m_nShortcutArticulation = 5;
    notes.m_stem.m_nDirection = 1;
    CDlgPageHeads heads;
    heads.m_nCount = 14;
    heads.m_nHeadForm = 1;
    CDlgPageRests rests;
    rests.m_nCount = 3;
    CPropertySheetX sheet(IDS_NOTES_RESTS, nullptr);
    // The casts give the list a single element type, without which the loop over five different
    // classes would not compile.
    for (CPropertyPageX* p : {static_cast<CPropertyPageX*>(&general), static_cast<CPropertyPageX*>(&value),
                              static_cast<CPropertyPageX*>(&notes), static_cast<CPropertyPageX*>(&heads),
                              static_cast<CPropertyPageX*>(&rests)})
        sheet.AddPage(p);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    // Runs parallel to the order in which the pages were added, and the loop below uses the page
    // index for it. A sixth page needs a name here.
    const char* names[] = {"general", "value", "notes", "heads", "rests"};
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        // Lets the pending layout and paint events run, so that the picture shows the new page.
        QApplication::processEvents();
        SaveShot(sheet, std::string("notes-sheet-") + names[i]);
    }
    // Page 2 is the notes frame, which holds a sheet of its own. It has to be in front while the
    // inner pages are photographed.
    sheet.SetActivePage(2);
    for (int i = 0; i < notes.m_inner.GetPageCount(); ++i) {
        notes.m_inner.SetActivePage(i);
        QApplication::processEvents();
        SaveShot(sheet, "notes-sheet-notes-" + std::to_string(i));
    }
    CIrregularDivisionsDialog dialog;
    dialog.m_tuplet = CTuplet(5, true);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QApplication::processEvents();
    SaveShot(dialog, "irregular-divisions");
}

namespace {

// Runs one page in a sheet of its own through the script.
int RunPage(CPropertyPageX& page, const std::function<int(CPropertyPageX&)>& script)
{
    // The page belongs to the caller and outlives this sheet, so a test can read the members after
    // the run.
    CPropertySheetX sheet(IDS_NOTES_RESTS, nullptr);
    sheet.AddPage(&page);
    // Both captures are references to the caller's objects, good for the length of this call;
    // hence the runner is cleared right after DoModal.
    SetModalRunner([&](QDialog&) { return script(page); });
    const int result = sheet.DoModal();
    SetModalRunner({});
    // May differ from what the script returned: when a page refuses its data, a script that
    // answers IDOK does not make the result IDOK.
    return result;
}

// A null result is recorded as a failure that prints the id, as the ids are all the scripts have
// to name a control.
template <class T> T* Item(CPropertyPageX& page, int id)
{
    T* item = page.GetDlgItemAs<T>(id);
    EXPECT_TRUE(item) << id;
    return item;
}

// The x of every run of dark pixels along row y.
std::vector<int> DarkRuns(const QImage& image, int y)
{
    // A run is noted where a light pixel is followed by a dark one. Dark pixels at x 3, 4, 5 and 9
    // give 3 and 9, so the size of the result is the number of strokes that cross the row. A run
    // that starts at x 0 counts too.
    std::vector<int> runs;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        if (dark && !inRun)
            runs.push_back(x);
        inRun = dark;
    }
    return runs;
}

}  // namespace

// The first page has an undetermined shift and must keep it after a preset was clicked; the second
// shows how a user makes the shift defined.
TEST_F(NotesPages, GeneralPresetsAndAnUntouchedUndeterminedShift)
{
    CDlgPageChordsGeneral page;
    page.m_nShift = 0;
    page.m_bShiftUndetermined = true;
    page.m_small.m_nValue = 2;
    page.m_noValue.m_nValue = 0;
    ASSERT_EQ(RunPage(page,
                      [](CPropertyPageX& p) {
                          EXPECT_FALSE(Item<QWidget>(p, 1601)->isEnabled());
                          // Control 1801 covers the shift while that is undetermined. isHidden
                          // asks for the widget's own state, whether or not its sheet is on the
                          // screen.
                          EXPECT_FALSE(Item<QWidget>(p, 1801)->isHidden());
                          Item<QAbstractButton>(p, 1502)->click();  // grace note
                          // The grace list follows the box at once.
                          EXPECT_TRUE(Item<QWidget>(p, 1601)->isEnabled());
                          return IDOK;
                      }),
              IDOK);
    EXPECT_EQ(page.m_small.m_nValue, 1);
    EXPECT_EQ(page.m_noValue.m_nValue, 1);
    EXPECT_EQ(page.m_invisible.m_nValue, 0);
    EXPECT_EQ(page.m_nGraceKind, 0);
    // The stored shift is 0 beside the flag. OK must not turn it into a real shift of 0 that
    // nobody chose.
    EXPECT_TRUE(page.m_bShiftUndetermined);

    // "&0" makes the shift defined; a slider step moves it.
    CDlgPageChordsGeneral moved;
    moved.m_nShift = 3;
    moved.m_bShiftUndetermined = true;
    RunPage(moved, [](CPropertyPageX& p) {
        // The button replaces the 3 by 0 and the step then adds 1, so the result is 1. A page that
        // kept the old value would give 4.
        Item<QAbstractButton>(p, 1504)->click();
        EXPECT_TRUE(Item<QWidget>(p, 1801)->isHidden());
        Item<QSlider>(p, 1101)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return IDOK;
    });
    EXPECT_FALSE(moved.m_bShiftUndetermined);
    EXPECT_EQ(moved.m_nShift, 1);
}

// The first part works the accidental buttons and the slider of the page; the second checks the
// pictures of a list that is built without a page.
TEST_F(NotesPages, HeadsBracketsFollowForcedAndPicturesFollowTheEntries)
{
    CDlgPageHeads page;
    page.m_nAccidentalMode = 0;
    page.m_nHeadForm = 0;
    page.m_nShift = -16;
    RunPage(page, [](CPropertyPageX& p) {
        // Control 1701 is enabled under the middle choice alone: off at mode 0, on after 1402 and
        // off again after 1403.
        EXPECT_FALSE(Item<QWidget>(p, 1701)->isEnabled());
        Item<QAbstractButton>(p, 1402)->click();
        EXPECT_TRUE(Item<QWidget>(p, 1701)->isEnabled());
        Item<QAbstractButton>(p, 1403)->click();
        EXPECT_FALSE(Item<QWidget>(p, 1701)->isEnabled());
        // The slider counts from 0 while the shift is signed: -16 stands at 0, and the maximum 32
        // leaves room up to 16. The check after the run shows that -16 comes back.
        EXPECT_EQ(Item<QSlider>(p, 1101)->value(), 0);
        EXPECT_EQ(Item<QSlider>(p, 1101)->maximum(), 32);
        auto* forms = Item<CPictureCombo>(p, 1601);
        EXPECT_EQ(forms->count(), CDlgPageHeads::HeadFormCount);
        EXPECT_EQ(forms->CellOf(0), 0);
        EXPECT_EQ(forms->CellOf(6), -1);  // "No head"
        return IDOK;
    });
    EXPECT_EQ(page.m_nAccidentalMode, 2);
    EXPECT_EQ(page.m_nShift, -16);

    // The articulation list: "None" has no picture, "Staccato" the first
    // cell; the entry shows that cell's black pixels left of its text.
    EXPECT_EQ(ArticulationCell(0), -1);
    EXPECT_EQ(ArticulationCell(1), 0);
    const QImage& strip = ArticulationPictureStrip();
    // The strip holds the cells side by side in one row, so its width is the cell width times the
    // number of cells.
    ASSERT_EQ(strip.size(), QSize(ArticulationCellWidth * ArticulationCellCount, ArticulationCellHeight));
    CPictureCombo combo(strip, CSize(ArticulationCellWidth, ArticulationCellHeight), 20, &ArticulationCell);
    combo.addItem("None");
    combo.addItem("Staccato");
    // Counts the dark pixels of an area. QRect's bottom and right are the last row and column
    // inside it, hence the <= in both loops.
    auto darkIn = [](const QImage& image, const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    const QRect cell(2, 0, ArticulationCellWidth, 16);
    // The entry without a picture must leave this area blank, so text drawn too far to the left
    // would be noticed as well.
    EXPECT_EQ(darkIn(combo.RenderEntry(0, QSize(120, 16), false), cell), 0);
    EXPECT_GT(darkIn(combo.RenderEntry(1, QSize(120, 16), false), cell), 0);
}

// Mixed values first: neither placement button is checked and the correction is empty, and OK must
// return both as they were. After that the correction is tried at its limits and beyond.
TEST_F(NotesPages, RestsMixedPlacementAndTheCorrectionRange)
{
    CDlgPageRests page;
    page.m_nPlacement = -1;
    page.m_nCorrection = MixedSigned;
    RunPage(page, [](CPropertyPageX& p) {
        EXPECT_FALSE(Item<QAbstractButton>(p, 1401)->isChecked());
        EXPECT_FALSE(Item<QAbstractButton>(p, 1402)->isChecked());
        EXPECT_EQ(Item<QLineEdit>(p, 1301)->text().toStdString(), "");
        return IDOK;
    });
    EXPECT_EQ(page.m_nPlacement, -1);
    EXPECT_EQ(page.m_nCorrection, MixedSigned);

    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    // The limits 15 and -16 are accepted, and -17 is the first number below them.
    for (const Case c : {Case{"20", false, 0}, Case{"-17", false, 0}, Case{"15", true, 15}, Case{"-16", true, -16}}) {
        CDlgPageRests rests;
        // The recorder collects over the whole test, and the check below expects exactly one
        // message for each refused text.
        m_messages.Clear();
        const int result = RunPage(rests, [&](CPropertyPageX& p) {
            Item<QLineEdit>(p, 1301)->setText(c.text);
            return IDOK;
        });
        // The script answers IDOK in each row, so a different result means that the page refused
        // the text.
        EXPECT_EQ(result == IDOK, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(rests.m_nCorrection, c.value);
        } else {
            ASSERT_EQ(m_messages.Requests().size(), 1u) << c.text;
            EXPECT_EQ(m_messages.Requests()[0].text, "Give a whole number between -16 and 15 !");
        }
    }
}

// OK has to go from the outer sheet through the frame into its inner pages, both for refusing a
// bad entry and for storing a good one.
TEST_F(NotesPages, TheNotesPageRefusesOkOnABadStemLengthAndKeepsUnshownPages)
{
    CDlgPageNotesFrame notes;
    notes.m_stem.m_nLengthChange = 4;
    notes.m_stem.m_nDirection = 2;
    notes.m_articulation.m_nArticulation = 3;
    const int refused = RunPage(notes, [](CPropertyPageX& p) {
        // RunPage hands the script the same page it was given, so the cast back to the frame is
        // valid.
        auto& frame = static_cast<CDlgPageNotesFrame&>(p);
        EXPECT_EQ(frame.m_inner.GetActiveIndex(), 0);
        Item<QLineEdit>(frame.m_stem, 1301)->setText("200");
        return IDOK;
    });
    EXPECT_NE(refused, IDOK);
    EXPECT_FALSE(m_messages.Requests().empty());

    CDlgPageNotesFrame kept;
    kept.m_stem.m_nLengthChange = 4;
    kept.m_stem.m_nDirection = 2;
    kept.m_articulation.m_nArticulation = 3;
    kept.m_notation.m_nStaveMove = -1;
    EXPECT_EQ(RunPage(kept,
                      [](CPropertyPageX& p) {
                          auto& frame = static_cast<CDlgPageNotesFrame&>(p);
                          // The script switches no inner tab. The length goes from 4 to -3, while
                          // the direction beside it and the values of the articulation and
                          // notation pages must come back as they were set.
                          Item<QLineEdit>(frame.m_stem, 1301)->setText("-3");
                          return IDOK;
                      }),
              IDOK);
    EXPECT_EQ(kept.m_stem.m_nLengthChange, -3);
    EXPECT_EQ(kept.m_stem.m_nDirection, 2);
    EXPECT_EQ(kept.m_articulation.m_nArticulation, 3);
    EXPECT_EQ(kept.m_notation.m_nStaveMove, -1);
}

TEST_F(NotesPages, TheValuePageAndTheIrregularDialogAgreeOnDivisions)
{
    // A bipartite quintuplet with lengthened values is an "other" division.
    CDlgPageTuplets value;
    CTuplet lengthened(5, false);
    lengthened.SetLengthen();
    value.m_tuplet = lengthened;
    RunPage(value, [](CPropertyPageX& p) {
        EXPECT_TRUE(Item<QAbstractButton>(p, 1406)->isChecked());
        return IDOK;
    });
    // A division outside the fixed choices of the page is kept in this global, and the page must
    // return the same one.
    EXPECT_EQ(g_OtherTuplet, lengthened);
    EXPECT_EQ(value.m_tuplet, lengthened);

    // The script clicks as a user would, and the result is the whole tuplet packed in its byte.
    struct Case {
        const char* name;
        CTuplet start;
        std::function<void(CIrregularDivisionsDialog&)> script;
        uint8_t result;
    };
    // The first two rows end at 0: a triplet in a tripartite division is no irregular one, and the
    // regular choice wins over a lengthening ticked after it.
    const Case cases[] = {
        {"triplet switched to tripartite", CTuplet(3, false),
         [](CIrregularDivisionsDialog& d) { d.GetDlgItemAs<QAbstractButton>(1417)->click(); }, 0},
        {"regular with lengthen", CTuplet(5, false),
         [](CIrregularDivisionsDialog& d) {
             d.GetDlgItemAs<QAbstractButton>(1415)->click();
             d.GetDlgItemAs<CTriStateCheckBox>(1701)->SetCheck(1);
         },
         0},
        {"tripartite 15-tuplet lengthened", CTuplet(2, false),
         [](CIrregularDivisionsDialog& d) {
             d.GetDlgItemAs<QAbstractButton>(1417)->click();
             d.GetDlgItemAs<QAbstractButton>(1414)->click();
             d.GetDlgItemAs<CTriStateCheckBox>(1701)->SetCheck(1);
         },
         0x3F},
    };
    for (const Case& c : cases) {
        CIrregularDivisionsDialog dialog;
        dialog.m_tuplet = c.start;
        // The runner refers to this round's dialog and is replaced in the next round.
        SetModalRunner([&](QDialog&) {
            c.script(dialog);
            return IDOK;
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(dialog.m_tuplet.GetByte(), c.result) << c.name;
    }
}

TEST_F(NotesPages, TheExampleDrawsReferenceAndTupletNotesUnderTheirBeams)
{
    // The frame's middle row is y 70; reference stems run 40-60, the
    // tuplet's 80-100, the upper beams at 40 and 44.
    const CRect rect(0, 0, 200, 140);
    // Gives a white image to each call, so strokes of an earlier drawing cannot be counted. The
    // drawing is flushed before the image is returned.
    auto draw = [&](CTuplet tuplet) {
        QImage image(rect.Width(), rect.Height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        CImageDC dc(image);
        DrawTupletExample(dc, rect, tuplet);
        dc.Flush();
        return image;
    };
    const QImage duplet = draw(CTuplet(2, true));
    // Row 50 crosses the reference stems and row 90 those of the tuplet, so the two counts read as
    // two notes in the place of three.
    EXPECT_EQ(DarkRuns(duplet, 50).size(), 3u);  // reference notes
    EXPECT_EQ(DarkRuns(duplet, 90).size(), 2u);  // tuplet notes
    // The second upper beam, between the first two reference stems (x 70
    // and 113); lengthened values have one beam.
    EXPECT_LT(qGray(duplet.pixel(91, 44)), 128);
    CTuplet lengthenedDuplet(2, true);
    lengthenedDuplet.SetLengthen();
    EXPECT_GT(qGray(draw(lengthenedDuplet).pixel(91, 44)), 128);
    // The upper beam must still be there; a blank image would pass the check before this one.
    EXPECT_LT(qGray(draw(lengthenedDuplet).pixel(91, 40)), 128);

    CTuplet lengthenedQuintuplet(5, false);
    lengthenedQuintuplet.SetLengthen();
    // Five lengthened notes stand against eight reference notes.
    EXPECT_EQ(DarkRuns(draw(lengthenedQuintuplet), 50).size(), 8u);

    // A tripartite triplet: no reference notes, only the 3-pixel stub of
    // the upper beam from x0 - 2 to x0 + 1.
    const QImage triplet = draw(CTuplet(3, true));
    EXPECT_TRUE(DarkRuns(triplet, 50).empty());
    // This is 54, so the stub may begin from 50 to 52: two pixels of room to the left of x0 - 2.
    const int x0 = 200 / 4 + 4;
    const std::vector<int> stub = DarkRuns(triplet, 40);
    ASSERT_EQ(stub.size(), 1u);
    EXPECT_GE(stub[0], x0 - 4);
    EXPECT_LE(stub[0], x0 - 2);
    // Counts the dark pixels from the start of the stub. Up to 7 are allowed for a stub of 3,
    // which leaves room for the thickness of the pen.
    int width = 0;
    while (qGray(triplet.pixel(stub[0] + width, 40)) < 128)
        ++width;
    EXPECT_LE(width, 7);
}

TEST_F(NotesPages, TabWalksIntoTheInnerSheetAndOutAgain)
{
    CDlgPageNotesFrame notes;
    CPropertySheetX sheet(IDS_NOTES_RESTS, nullptr);
    sheet.AddPage(&notes);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    QApplication::processEvents();
    // The widgets Tab visits from the outer tabs, in order, once round.
    QWidget* start = sheet.GetTabControl()->tabBar();
    std::vector<QWidget*> stops;
    QWidget* w = start->nextInFocusChain();
    // The ring also holds widgets that Tab passes over, which the condition below leaves out. The
    // limit of 200 stops ends the walk if it does not come back to the start.
    for (; w && w != start && stops.size() < 200; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&sheet) && w->isEnabled())
            stops.push_back(w);
    // The chain comes back round to the outer tabs.
    EXPECT_EQ(w, start);
    // A widget that is not among the stops gets the size of the list as its index.
    auto indexOf = [&](const QWidget* x) { return int(std::find(stops.begin(), stops.end(), x) - stops.begin()); };
    const int innerTabs = indexOf(notes.m_inner.GetTabControl()->tabBar());
    const int direction = indexOf(notes.m_stem.GetDlgItem(1602));
    const int length = indexOf(notes.m_stem.GetDlgItem(1301));
    // With length below the size, the two comparisons that follow also prove that the inner tabs
    // and the direction list were found.
    ASSERT_LT(length, int(stops.size()));
    EXPECT_LT(innerTabs, direction);
    EXPECT_LT(direction, length);
    EXPECT_GE(indexOf(sheet.findChild<QPushButton*>()), 0);
}
