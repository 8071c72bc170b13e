// The small dialogs of the score view and the document, each run through
// the modal runner with its values in and out: page layout with its margin
// and number checks, brackets and barlines, beam position and slope with
// its automatic setting and legend, the wavy-line choice, the lyric text.
#include "dialogs/ModalRunner.h"
#include "dialogs/score/BeamSlopeDialog.h"
#include "dialogs/score/BracketsBarlinesDialog.h"
#include "dialogs/score/LyricTextDialog.h"
#include "dialogs/score/PageLayoutDialog.h"
#include "dialogs/score/WavyLineDialog.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override { m_app.m_decimalChar = ','; }
    void TearDown() override { SetModalRunner({}); }

    // Runs the dialog with script acting on the open dialog; the answer goes
    // through the dialog's own OK or Cancel. Records whether the script's OK
    // was refused (the dialog stayed open).
    int Run(CDialogX& dlg, std::function<int(CDialogX&)> script)
    {
        SetModalRunner([&, script](QDialog& d) { return script(static_cast<CDialogX&>(d)); });
        return dlg.DoModal();
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& r : m_messages.Requests())
            out.push_back(r.text);
        return out;
    }

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

void FillA4(CPageLayoutDialog& dlg)
{
    dlg.m_nPageWidth = 21000;
    dlg.m_nPageHeight = 29700;
    dlg.m_nLeftMargin = 2000;
    dlg.m_nTopMargin = 1500;
    dlg.m_nRightMargin = 1250;
    dlg.m_nBottomMargin = 1000;
    dlg.m_nFirstPage = 1;
    dlg.m_nOrientation = 0;
}

TEST_F(SmallDialogs, PageLayoutShowsAndReturnsItsValues)
{
    CPageLayoutDialog dlg;
    FillA4(dlg);
    EXPECT_EQ(Run(dlg, [](CDialogX& d) {
                  EXPECT_EQ(d.GetWindowText(), "Page layout");
                  EXPECT_EQ(d.GetDlgItemText(1301), "20 mm");
                  EXPECT_EQ(d.GetDlgItemText(1303), "12,5 mm");
                  EXPECT_EQ(d.GetDlgItemText(1305), "1");
                  EXPECT_TRUE(d.GetDlgItemAs<QRadioButton>(1401)->isChecked());
                  EXPECT_EQ(d.GetDlgItemText(1801), "Paper: 210 mm x 297 mm");
                  d.SetDlgItemText(1301, "2,5 cm");
                  d.SetDlgItemText(1302, "1in");
                  d.SetDlgItemText(1303, "10");
                  d.SetDlgItemText(1304, "0");
                  d.SetDlgItemText(1305, "3");
                  d.GetDlgItemAs<QRadioButton>(1402)->setChecked(true);
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nLeftMargin, 2500);
    EXPECT_EQ(dlg.m_nTopMargin, 2540);
    EXPECT_EQ(dlg.m_nRightMargin, 1000);
    EXPECT_EQ(dlg.m_nBottomMargin, 0);
    EXPECT_EQ(dlg.m_nFirstPage, 3);
    EXPECT_EQ(dlg.m_nOrientation, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SmallDialogs, PageLayoutRefusesWhatDoesNotFit)
{
    struct Case {
        const char* edit[5];  // 1301..1305
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // 100 mm + 120 mm on a 210 mm page.
        {{"100", "15", "120", "10", "1"}, {"Margins are too wide"}},
        // Left + right exactly the width is accepted.
        {{"100", "15", "110", "10", "1"}, {}},
        {{"10", "150", "10", "147,01", "1"}, {"Margins are too deep"}},
        {{"10", "150", "10", "147", "1"}, {}},
        {{"1001", "15", "10", "10", "1"}, {"Give a value between 0 mm and 1000 mm !"}},
        // An emptied margin keeps the one filled in: no message.
        {{"", "15", "10", "10", "1"}, {}},
        {{"10", "15", "10", "10", "0"}, {"Please enter an integer between 1 and 999."}},
        {{"10", "15", "10", "10", "first"}, {"Please enter an integer."}},
        {{"10 pt", "15", "10", "10", "1"},
         {"Entry may only be numbers and a decimal point (or comma)\nas well as one of the units mm, cm or \"."}},
    };
    for (const Case& c : cases) {
        m_messages.Clear();
        CPageLayoutDialog dlg;
        FillA4(dlg);
        bool stayedOpen = false;
        Run(dlg, [&](CDialogX& d) {
            for (int i = 0; i < 5; ++i)
                d.SetDlgItemText(1301 + i, c.edit[i]);
            d.OnOK();
            stayedOpen = d.result() == 0;
            return IDCANCEL;
        });
        EXPECT_EQ(Messages(), c.messages) << c.edit[0] << " " << c.edit[1] << " " << c.edit[2] << " " << c.edit[3];
        EXPECT_EQ(stayedOpen, !c.messages.empty()) << c.edit[0];
    }
}

TEST_F(SmallDialogs, PageLayoutEmptiedMarginKeepsTheValueFilledIn)
{
    CPageLayoutDialog dlg;
    FillA4(dlg);
    EXPECT_EQ(Run(dlg, [](CDialogX& d) {
                  d.SetDlgItemText(1301, "");
                  d.SetDlgItemText(1304, " ");
                  d.SetDlgItemText(1303, "12,5");
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nLeftMargin, 2000);
    EXPECT_EQ(dlg.m_nBottomMargin, 1000);
    EXPECT_EQ(dlg.m_nRightMargin, 1250);
}

TEST_F(SmallDialogs, BracketsAndBarlinesInAndOut)
{
    CBracketsBarlinesDialog mixed;
    Run(mixed, [](CDialogX& d) {
        // The mixed values check nothing.
        for (int id : {1401, 1402, 1403, 1404, 1405, 1406})
            EXPECT_FALSE(d.GetDlgItemAs<QRadioButton>(id)->isChecked()) << id;
        return IDOK;
    });
    EXPECT_EQ(mixed.m_nBracket, -1);
    EXPECT_EQ(mixed.m_nBarlines, -1);

    CBracketsBarlinesDialog dlg;
    dlg.m_nBracket = 1;
    dlg.m_nBarlines = 2;
    Run(dlg, [](CDialogX& d) {
        EXPECT_TRUE(d.GetDlgItemAs<QRadioButton>(1405)->isChecked());
        EXPECT_TRUE(d.GetDlgItemAs<QRadioButton>(1403)->isChecked());
        d.GetDlgItemAs<QRadioButton>(1406)->setChecked(true);
        d.GetDlgItemAs<QRadioButton>(1402)->setChecked(true);
        return IDOK;
    });
    EXPECT_EQ(dlg.m_nBracket, 2);
    EXPECT_EQ(dlg.m_nBarlines, 1);
}

TEST_F(SmallDialogs, BeamSlopeAutomaticAndRange)
{
    CBeamSlopeDialog dlg;
    dlg.m_nParallel = 5;
    dlg.m_nSlope = -3;
    Run(dlg, [](CDialogX& d) {
        EXPECT_EQ(d.GetDlgItemText(1301), "5");
        EXPECT_EQ(d.GetDlgItemText(1302), "-3");
        d.GetDlgItemAs<QAbstractButton>(1501)->click();
        // Shown at once, before OK.
        EXPECT_EQ(d.GetDlgItemText(1301), "0");
        EXPECT_EQ(d.GetDlgItemText(1302), "0");
        d.SetDlgItemText(1302, "-129");
        d.OnOK();
        EXPECT_EQ(d.result(), 0);
        d.SetDlgItemText(1302, "-128");
        d.SetDlgItemText(1301, "127");
        return IDOK;
    });
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter an integer between -128 and 127."}));
    EXPECT_EQ(dlg.m_nParallel, 127);
    EXPECT_EQ(dlg.m_nSlope, -128);
}

TEST_F(SmallDialogs, BeamSlopeLegendIsDarkBlue)
{
    CBeamSlopeDialog dlg;
    ASSERT_TRUE(dlg.Create());
    const int legendTop = dlg.GetDlgItem(1801)->geometry().top();
    int blue = 0, plain = 0;
    for (QWidget* w : dlg.Controls()) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label)
            continue;
        const bool below = label->geometry().top() >= legendTop;
        EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(0, 0, 128), below)
            << ToCp1252(label->text());
        (below ? blue : plain)++;
    }
    EXPECT_EQ(blue, 4);
    EXPECT_GT(plain, 0);
}

TEST_F(SmallDialogs, WavyLineKindIsTheResult)
{
    struct Case {
        int button;
        int result;
    };
    for (const Case& c : {Case{IDC_OK, IDOK}, {1501, IDFREEWAVYLINE}, {IDC_CANCEL, IDCANCEL}}) {
        CWavyLineDialog dlg;
        EXPECT_EQ(Run(dlg,
                      [&](CDialogX& d) {
                          EXPECT_EQ(d.GetDlgItemText(IDC_OK), "Trill wavy line");
                          d.GetDlgItemAs<QAbstractButton>(c.button)->click();
                          return IDCANCEL;  // not used: the button ended the dialog
                      }),
                  c.result)
            << c.button;
    }
}

TEST_F(SmallDialogs, LyricTextKeepsItsLines)
{
    CLyricTextDialog dlg;
    dlg.m_strText = "1.#Hal-/le-/lu\r\n/la";
    Run(dlg, [](CDialogX& d) {
        auto* edit = d.GetDlgItemAs<QPlainTextEdit>(1301);
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return IDCANCEL;
        // Shown as two lines, without carriage returns.
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("1.#Hal-/le-/lu\n/la"));
        edit->setPlainText(QStringLiteral("Glo-/ri\u00E4\n\nx\\_"));
        return IDOK;
    });
    EXPECT_EQ(dlg.m_strText, "Glo-/ri\xE4\r\n\r\nx\\_");

    CLyricTextDialog cancelled;
    cancelled.m_strText = "keep";
    Run(cancelled, [](CDialogX& d) {
        d.GetDlgItemAs<QPlainTextEdit>(1301)->setPlainText("changed");
        return IDCANCEL;
    });
    EXPECT_EQ(cancelled.m_strText, "keep");
}

}  // namespace
