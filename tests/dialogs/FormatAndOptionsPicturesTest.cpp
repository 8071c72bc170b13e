// The Format/Score and Options sheets, the print dialog and its printer
// operation dialog and the beam smoothing dialog, filled as their openers
// fill them: every page without layout faults with its own texts in it, and
// a picture of each for a person to look at (build/test-output).
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/options/BeamSmoothingDialog.h"
#include "dialogs/options/GeneralOptionsPage.h"
#include "dialogs/options/NoteEntryOptionsPage.h"
#include "dialogs/options/ViewColoursPage.h"
#include "dialogs/options/ZoomOptionsPage.h"
#include "dialogs/print/PrintDialog.h"
#include "dialogs/score/BarNumbersPage.h"
#include "dialogs/score/BeamSlopePage.h"
#include "dialogs/score/NoteSpacingPage.h"
#include "dialogs/score/ScoreGeneralPage.h"
#include "model/app/AppState.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void SavePicture(QWidget& window, const std::string& name)
{
    // The folder must exist before the save, which does not create it.
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// Takes the common base, so it serves sheet pages and single dialogs alike. ADD_FAILURE does not
// stop the test: every fault is reported under its own line and the picture is still taken.
void ExpectNoFaults(const CControlHost& host, const std::string& what)
{
    for (const std::string& fault : DialogLayoutFaults(host))
        ADD_FAILURE() << what << ": " << fault;
}

// The dialogs run through DoModal as in the program, but a modal runner takes the place of the
// waiting loop: it shows the window, checks it, saves the picture and returns an answer.
class FormatAndOptionsPictures : public ::testing::Test {
protected:
    // The runners hold references to locals of calls that have ended by now, so the last one is
    // removed before another test can open a dialog.
    void TearDown() override { SetModalRunner({}); }

    // Shows every page of the sheet in turn, checks it and takes its picture.
    void ShowEveryPage(CPropertySheetX& sheet, const std::string& name)
    {
        // Capturing by reference is enough because DoModal below calls the runner before this
        // method returns.
        SetModalRunner([&](QDialog& d) {
            d.show();
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                sheet.SetActivePage(i);
                // Lets pending layout and paint events run after the page change; otherwise the
                // check and the picture could meet a page not yet laid out.
                QApplication::processEvents();
                ExpectNoFaults(*sheet.GetPage(i), name + " page " + std::to_string(i));
                // Pages are numbered from 0 in the order they were added, so the second page of
                // "options" is saved as options-1.png.
                SavePicture(d, name + "-" + std::to_string(i));
            }
            // Cancel ends the run without an OK.
            return IDCANCEL;
        });
        sheet.DoModal();
    }

    CMainApp m_app;
};

}  // namespace

// The pages are locals handed over by pointer, so they have to live until ShowEveryPage returns.
// Their members are set before that call, because the sheet is shown from them.
TEST_F(FormatAndOptionsPictures, ScoreFormatSheet)
{
    CPropertySheetX sheet(IDS_SCORE_FORMAT, nullptr);
    CDlgScore general;
    general.m_nBreveForm = 0;
    general.m_nJustify = 1;
    general.m_bSystemDivider = 1;
    CDlgBarNumbers numbers;
    numbers.m_bShow = 1;
    numbers.m_nFrame = 1;
    numbers.m_nFromLeft = 2;
    numbers.m_nVertically = 4;
    CDlgPageBeams beams;
    beams.m_nX1 = 26, beams.m_nY1 = 16, beams.m_nX2 = 56, beams.m_nY2 = 29;
    CDlgPageMetrics spacing;
    spacing.m_nRelativeSpacing = 75;
    spacing.m_nAbsoluteSpacing = 16;
    // The casts give the list one element type; pointers to four different classes could not be
    // deduced as a single initializer list.
    for (CPropertyPageX* page : {static_cast<CPropertyPageX*>(&general), static_cast<CPropertyPageX*>(&numbers),
                                 static_cast<CPropertyPageX*>(&beams), static_cast<CPropertyPageX*>(&spacing)})
        sheet.AddPage(page);
    ShowEveryPage(sheet, "score-format");
}

// Fills the four option pages with plausible settings, as no stored options are read here.
TEST_F(FormatAndOptionsPictures, OptionsSheet)
{
    CPropertySheetX sheet(IDS_OPTIONS, nullptr);
    CDlgPageGeneral general;
    general.m_nStyle = 0;
    general.m_bRenameToBackup = 1;
    general.m_bAutoBackup = 1;
    general.m_nBackupMinutes = 10;
    general.m_nUndoDepth = 100;
    general.m_nMoveIncrement = 16;
    CDlgPageNoteInput noteEntry;
    noteEntry.m_nPitchNames = 1;
    noteEntry.m_nValueKeys = 0;
    noteEntry.m_nShiftKey = 0;
    CDlgPageOptionsColor colours;
    colours.m_bSmoothBeams = 1;
    colours.m_nRefreshInterval = 20;
    // The array takes its size from the page, so too many colours would not compile, while too few
    // would leave the rest 0, which is black.
    const COLORREF colors[CDlgPageOptionsColor::ColorCount] = {
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 160, 0), RGB(255, 0, 0),
        RGB(0, 0, 255), RGB(192, 192, 192), RGB(255, 0, 255)};
    std::copy(colors, colors + CDlgPageOptionsColor::ColorCount, colours.m_colors);
    CDlgPageZoom zoom;
    // Eleven values in the page's own order; as with the colours, missing ones would be 0.
    const int zooms[CDlgPageZoom::ValueCount] = {200, 150, 125, 100, 75, 50, 25, 10, 150, 100, 50};
    std::copy(zooms, zooms + CDlgPageZoom::ValueCount, zoom.m_nValue);
    for (CPropertyPageX* page : {static_cast<CPropertyPageX*>(&general), static_cast<CPropertyPageX*>(&noteEntry),
                                 static_cast<CPropertyPageX*>(&colours), static_cast<CPropertyPageX*>(&zoom)})
        sheet.AddPage(page);
    ShowEveryPage(sheet, "options");
}

// These dialogs are no sheets, so each gets one check and one picture.
TEST_F(FormatAndOptionsPictures, PrintAndSmoothingDialogs)
{
    // Sets a new runner for each dialog, because the runner refers to this call's dialog and name.
    // DoModal uses it before the call ends.
    auto show = [](CDialogX& dialog, const std::string& name) {
        SetModalRunner([&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            ExpectNoFaults(dialog, name);
            SavePicture(d, name);
            return IDCANCEL;
        });
        dialog.DoModal();
    };
    CMyPrintDialog print;
    // One long and one short printer name, so the picture shows how the dialog copes with a wide
    // entry.
    print.m_printers = {{"Office laser printer on the second floor", false, false}, {"PDF file", true, false}};
    print.m_nPageChoice = 0;
    print.m_nMaxPage = 12;
    print.m_nToPage = 12;
    show(print, "print-dialog");
    CPrinterOperationDialog operation;
    operation.m_nEntry = 0;
    operation.m_nExit = 1;
    show(operation, "printer-operation-dialog");
    // Unlike the other dialogs, this one has no members filled here. Its two levels are globals
    // and are set before the dialog is built.
    g_nSmoothDark = 64;
    g_nSmoothLight = 255;
    CBeamSmoothingDialog smoothing;
    show(smoothing, "beam-smoothing-dialog");
}
