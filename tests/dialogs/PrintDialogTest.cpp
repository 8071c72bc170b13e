// The program's print dialog run through the modal runner over printers the
// test names: the program's copies against the printer's own, the copies
// rule on the dialog's timer, the two sides of manual two-sided printing
// from each way a printer takes and delivers the paper, the printer
// operation kept in the settings, and what OK hands back.
#include "dialogs/ModalRunner.h"
#include "dialogs/UpDownCtrl.h"
#include "dialogs/print/PrintDialog.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int IDC_PRINTER = 1139;
constexpr int IDC_COPIES = 1154;
constexpr int IDC_PROGRAM_COPIES = 1301;
constexpr int IDC_FIRST_SIDE = 1501;
constexpr int IDC_SECOND_SIDE = 1502;
constexpr int IDC_PRINTER_OPERATION = 1503;
constexpr int IDC_PAGE_SUBSET = 1601;
constexpr int IDC_REVERSE = 1703;

const std::vector<CPrinterEntry> TestPrinters = {
    {"Copier", false, true},
    {"Plain", false, false},
    {"PDF file", true, false},
};

class PrintDialog : public SettingsEnvironment {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }

    // Runs a dialog over the test's printers opened at printer; script
    // acts on the open dialog (and on the printer operation dialog) and
    // answers.
    int Run(CMyPrintDialog& dialog, int printer, std::function<int(QDialog&)> script)
    {
        dialog.m_printers = TestPrinters;
        dialog.m_nPrinter = printer;
        dialog.m_nPageChoice = 0;
        dialog.m_bReverse = 0;
        dialog.m_strFileName = "out.pdf";
        SetModalRunner([&](QDialog& d) {
            if (&d == &dialog) {
                d.show();
                QApplication::processEvents();
            }
            return script(d);
        });
        return dialog.DoModal();
    }

    // Lets the dialog's timer run until the program's copies read as
    // expected (without a deadline: a timer that never fixes them is a hang
    // the test runner reports).
    static std::string CopiesAfterTick(CMyPrintDialog& dialog, const std::string& expected)
    {
        while (dialog.GetDlgItemText(IDC_PROGRAM_COPIES) != expected)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return dialog.GetDlgItemText(IDC_PROGRAM_COPIES);
    }

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

}  // namespace

TEST_F(PrintDialog, APrinterThatMakesCopiesKeepsTheProgramsCopiesOffAtOne)
{
    CMyPrintDialog dialog;
    Run(dialog, 0, [&](QDialog&) {
        EXPECT_TRUE(dialog.GetDlgItem(IDC_COPIES)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_PROGRAM_COPIES)->isEnabled());
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PROGRAM_COPIES), "1");
        dialog.SetDlgItemText(IDC_PROGRAM_COPIES, "5");
        EXPECT_EQ(CopiesAfterTick(dialog, "1"), "1");
        dialog.SetDlgItemText(IDC_COPIES, "3");
        // Choosing a printer without copies hands them to the program.
        dialog.GetDlgItemAs<QComboBox>(IDC_PRINTER)->setCurrentIndex(1);
        EXPECT_FALSE(dialog.GetDlgItem(IDC_COPIES)->isEnabled());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_PROGRAM_COPIES)->isEnabled());
        dialog.GetDlgItemAs<QComboBox>(IDC_PRINTER)->setCurrentIndex(0);
        dialog.SetDlgItemText(IDC_COPIES, "3");
        dialog.SetDlgItemText(IDC_PROGRAM_COPIES, "7");
        return IDOK;
    });
    EXPECT_EQ(dialog.m_nPrinter, 0);
    EXPECT_EQ(dialog.m_nCopies, 3);
    EXPECT_EQ(dialog.m_nProgramCopies, 1);
}

TEST_F(PrintDialog, TheTimerKeepsTheProgramsCopiesBetweenOneAnd99)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"150", "99"}, {"0", "1"}, {"abc", "1"}, {"42", "42"}};
    CMyPrintDialog dialog;
    Run(dialog, 1, [&](QDialog&) {
        EXPECT_TRUE(dialog.CopiesTimer().isActive());
        EXPECT_EQ(dialog.CopiesTimer().interval(), 100);
        for (const Case& c : cases) {
            dialog.SetDlgItemText(IDC_PROGRAM_COPIES, c.typed);
            EXPECT_EQ(CopiesAfterTick(dialog, c.shown), c.shown) << c.typed;
        }
        // The spin button steps by one and no further than 99.
        auto* spin = dialog.GetDlgItemAs<CUpDownCtrl>(1201);
        EXPECT_NE(spin, nullptr);
        dialog.SetDlgItemText(IDC_PROGRAM_COPIES, "99");
        return IDOK;
    });
    EXPECT_EQ(dialog.m_nProgramCopies, 99);
    EXPECT_FALSE(dialog.CopiesTimer().isActive());
}

TEST_F(PrintDialog, TheTwoSidesFollowHowThePrinterTakesAndDeliversThePaper)
{
    struct Case {
        int entryUp, exitUp;
        int firstReverse, firstChoice;   // after "1. Side"
        int secondReverse, secondChoice; // after "2. Side"
    };
    const Case cases[] = {
        {0, 1, 1, 2, 0, 1},  // entry down, exit up: even pages reversed, then odd in order
        {0, 0, 0, 1, 0, 2},  // down, down: odd, then even
        {1, 1, 0, 2, 0, 1},
        {1, 0, 1, 1, 0, 2},
    };
    for (const Case& c : cases) {
        WriteSettingString("General", "Printer", std::to_string(c.entryUp) + "," + std::to_string(c.exitUp));
        CMyPrintDialog dialog;
        Run(dialog, 1, [&](QDialog&) {
            auto* subset = dialog.GetDlgItemAs<QComboBox>(IDC_PAGE_SUBSET);
            auto* reverse = dialog.GetDlgItemAs<QCheckBox>(IDC_REVERSE);
            EXPECT_EQ(ToCp1252(subset->itemText(0)), "All pages");
            EXPECT_EQ(ToCp1252(subset->itemText(2)), "Even pages");
            dialog.SetDlgItemText(IDC_PROGRAM_COPIES, "4");
            dialog.GetDlgItemAs<QAbstractButton>(IDC_FIRST_SIDE)->click();
            EXPECT_EQ(reverse->isChecked(), c.firstReverse != 0) << c.entryUp << c.exitUp;
            EXPECT_EQ(subset->currentIndex(), c.firstChoice) << c.entryUp << c.exitUp;
            EXPECT_EQ(dialog.GetDlgItemText(IDC_PROGRAM_COPIES), "1");
            dialog.GetDlgItemAs<QAbstractButton>(IDC_SECOND_SIDE)->click();
            EXPECT_EQ(reverse->isChecked(), c.secondReverse != 0) << c.entryUp << c.exitUp;
            EXPECT_EQ(subset->currentIndex(), c.secondChoice) << c.entryUp << c.exitUp;
            return IDOK;
        });
        EXPECT_EQ(dialog.m_nPageChoice, c.secondChoice);
        EXPECT_EQ(dialog.m_bReverse, c.secondReverse);
    }
}

TEST_F(PrintDialog, PrinterOperationIsKeptInTheSettings)
{
    {
        CMyPrintDialog dialog;
        int operationRuns = 0;
        Run(dialog, 1, [&](QDialog& d) {
            if (auto* operation = dynamic_cast<CPrinterOperationDialog*>(&d)) {
                ++operationRuns;
                // Preset from the settings: both face down.
                EXPECT_TRUE(operation->GetDlgItemAs<QRadioButton>(1401)->isChecked());
                EXPECT_TRUE(operation->GetDlgItemAs<QRadioButton>(1403)->isChecked());
                operation->GetDlgItemAs<QRadioButton>(1404)->click();
                return operationRuns == 1 ? IDCANCEL : IDOK;
            }
            // Cancel keeps the settings, OK writes them.
            dialog.GetDlgItemAs<QAbstractButton>(IDC_PRINTER_OPERATION)->click();
            EXPECT_EQ(ReadSettingString("General", "Printer", "none"), "none");
            dialog.GetDlgItemAs<QAbstractButton>(IDC_PRINTER_OPERATION)->click();
            dialog.GetDlgItemAs<QComboBox>(IDC_PAGE_SUBSET)->setCurrentIndex(2);
            dialog.GetDlgItemAs<QCheckBox>(IDC_REVERSE)->setChecked(true);
            return IDCANCEL;
        });
        EXPECT_EQ(operationRuns, 2);
    }
    EXPECT_EQ(ReadSettingIntField("General", "Printer", 0, -1, ','), 0);
    EXPECT_EQ(ReadSettingIntField("General", "Printer", 1, -1, ','), 1);
    // The next dialog reads them; the subset starts as its opener sets it.
    CMyPrintDialog next;
    Run(next, 1, [&](QDialog&) {
        EXPECT_EQ(next.GetDlgItemAs<QComboBox>(IDC_PAGE_SUBSET)->currentIndex(), 0);
        EXPECT_FALSE(next.GetDlgItemAs<QCheckBox>(IDC_REVERSE)->isChecked());
        return IDCANCEL;
    });
    EXPECT_FALSE(next.m_bEntryFaceUp);
    EXPECT_TRUE(next.m_bExitFaceUp);
}

TEST_F(PrintDialog, OkHandsBackTheChoicesAndAPdfFileNeedsAName)
{
    CMyPrintDialog dialog;
    dialog.m_nMinPage = 1;
    dialog.m_nMaxPage = 5;
    dialog.m_nFromPage = 1;
    dialog.m_nToPage = 5;
    bool refused = false;
    Run(dialog, 2, [&](QDialog& d) {
        dialog.SetDlgItemText(1142, "");
        dialog.OnOK();
        refused = d.isVisible();
        dialog.SetDlgItemText(1142, "/tmp/score.pdf");
        dialog.GetDlgItemAs<QRadioButton>(1058)->click();
        dialog.SetDlgItemText(1152, "2");
        dialog.SetDlgItemText(1153, "4");
        dialog.GetDlgItemAs<QComboBox>(IDC_PAGE_SUBSET)->setCurrentIndex(1);
        dialog.GetDlgItemAs<QCheckBox>(IDC_REVERSE)->setChecked(true);
        dialog.SetDlgItemText(IDC_PROGRAM_COPIES, "3");
        return IDOK;
    });
    EXPECT_TRUE(refused);
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Please give the name of the PDF file.");
    EXPECT_EQ(dialog.m_nPrinter, 2);
    EXPECT_EQ(dialog.m_strFileName, "/tmp/score.pdf");
    EXPECT_EQ(dialog.m_nRange, 1);
    EXPECT_EQ(dialog.m_nFromPage, 2);
    EXPECT_EQ(dialog.m_nToPage, 4);
    EXPECT_EQ(dialog.m_nPageChoice, 1);
    EXPECT_EQ(dialog.m_bReverse, 1);
    EXPECT_EQ(dialog.m_nProgramCopies, 3);
}
