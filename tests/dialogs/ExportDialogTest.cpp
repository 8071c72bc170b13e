// The export option dialogs: the TIFF dialog's memory estimate while the
// user edits, its range check and target choice, and the metafile dialog's
// three choices.
#include "dialogs/DialogTemplate.h"
#include "dialogs/export/MetafileExportDialog.h"
#include "dialogs/export/TiffExportDialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// For a person to look at.
void SaveAShot(QWidget& window)
{
    // Shown first so that the grab has a laid-out window. The folder is made before saving because
    // QPixmap::save creates no directories. No test depends on the picture.
    window.show();
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/tiff-export-dialog.png");
}

// Each test builds its own dialog, fills the members and then calls Create, which carries them
// into the controls. m_messages records the message boxes, so a test can count them and read their
// text.
class ExportDialogs : public ::testing::Test {
protected:
    // An A4 page, a system of 18 cm by 3 cm and a window of 25 by 15 cm.
    void Fill(CTiffExportDialog& d)
    {
        // Lengths are in thousandths of a centimetre, so 21000 is 21 cm. Each source has its own
        // width and height, which lets a test tell from the estimate alone which pair was used.
        d.m_nSource = 0;
        d.m_nResolution = 300;
        d.m_bPackBits = 1;
        d.m_strFileName = "/home/user/a.tif";
        d.m_nPageWidth = 21000;
        d.m_nPageHeight = 29700;
        d.m_nSystemWidth = 18000;
        d.m_nSystemHeight = 3000;
        d.m_nWindowWidth = 25000;
        d.m_nWindowHeight = 15000;
    }
    QLineEdit* Resolution(CTiffExportDialog& d) { return d.GetDlgItemAs<QLineEdit>(1302); }
    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

}  // namespace

// The first figure can be traced by hand: 21 cm by 29.7 cm at 300 dpi is 2480 by 3508 pixels, 310
// bytes a row at one bit per pixel, 1,087,480 bytes in all and so 1,062 KBytes. At 1200 dpi the
// row of 9921 pixels counts as 1242 bytes, not 1241, which fits rows padded to 16 bits; with 14031
// rows that gives 17,019.
TEST(TiffEstimate, KilobytesOfTheOneBitPicture)
{
    struct Case {
        const char* resolution;
        int w, h;
        char thousands;
        const char* shown;
    };
    // Below 10 dpi, and for empty or negative text, the estimate is blank. At 10 dpi it appears,
    // even as 0 when the picture is smaller than a pixel. The separator is a parameter, so both
    // styles are checked without touching the locale.
    const Case cases[] = {
        {"300", 21000, 29700, ',', "1,062 KBytes"},
        {"300", 21000, 29700, '.', "1.062 KBytes"},
        {"1200", 21000, 29700, ',', "17,019 KBytes"},
        {"100", 21000, 29700, ',', "119 KBytes"},
        {"5", 21000, 29700, ',', ""},
        {"9", 21000, 29700, ',', ""},
        {"10", 100, 100, ',', "0 KBytes"},
        {"", 21000, 29700, ',', ""},
        {"-300", 21000, 29700, ',', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTiffExportDialog::FormatEstimate(c.resolution, c.w, c.h, c.thousands), c.shown) << c.resolution;
}

// The estimate must change with each edit and click, without OK. It is also no range check: 2000
// still gets a figure, although OK would refuse it, and no message box may appear while the user
// edits.
TEST_F(ExportDialogs, TheEstimateFollowsTheResolutionAndTheSource)
{
    CTiffExportDialog dialog;
    Fill(dialog);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(Resolution(dialog)->maxLength(), 4);
    EXPECT_EQ(dialog.GetDlgItemText(1801), "1,062 KBytes");
    Resolution(dialog)->setText("5");
    EXPECT_EQ(dialog.GetDlgItemText(1801), "");
    Resolution(dialog)->setText("2000");
    EXPECT_EQ(dialog.GetDlgItemText(1801), "47,229 KBytes");
    Resolution(dialog)->setText("300");
    // Choosing a source writes m_nSource at once. The 18 by 3 cm system at 300 dpi gives 92
    // KBytes, the 25 by 15 cm window 641.
    dialog.GetDlgItemAs<QRadioButton>(1402)->click();
    EXPECT_EQ(dialog.m_nSource, 1);
    EXPECT_EQ(dialog.GetDlgItemText(1801), "92 KBytes");
    dialog.GetDlgItemAs<QRadioButton>(1403)->click();
    EXPECT_EQ(dialog.GetDlgItemText(1801), "641 KBytes");
    EXPECT_TRUE(m_messages.Requests().empty());
    SaveAShot(dialog);
}

// A refused OK leaves the dialog open with its result still 0, so the same dialog can go on to the
// valid value. The samples lie above the range, just below it and outside the numbers altogether.
TEST_F(ExportDialogs, OkRefusesAResolutionOutsideTheRange)
{
    CTiffExportDialog dialog;
    Fill(dialog);
    ASSERT_TRUE(dialog.Create());
    for (const char* bad : {"2000", "29", "abc"}) {
        // Cleared on every pass so that the count of one belongs to this value alone.
        m_messages.Clear();
        Resolution(dialog)->setText(bad);
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), 0) << bad;
        ASSERT_EQ(m_messages.Requests().size(), 1u) << bad;
        EXPECT_EQ(m_messages.Requests()[0].text, "Please enter an integer between 30 and 1200.");
    }
    // 1200 is the upper limit itself and must be accepted. Only now do the controls reach the
    // members, among them the cleared check box, which Fill had set to 1.
    Resolution(dialog)->setText("1200");
    dialog.GetDlgItemAs<QCheckBox>(1701)->setChecked(false);
    dialog.SetDlgItemText(1301, "/home/user/page two");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_nResolution, 1200);
    EXPECT_EQ(dialog.m_bPackBits, 0);
    // A name without extension gets ".tif".
    EXPECT_EQ(dialog.m_strFileName, "/home/user/page two.tif");
}

TEST_F(ExportDialogs, TheTargetButtonAsksForATiffFile)
{
    CTiffExportDialog dialog;
    Fill(dialog);
    CTiffExportDialog::TargetRequest asked;
    // The callback stands in for the file chooser: it keeps the request for the checks below and
    // answers with a name that has no extension, so the field must show the added ".tif".
    dialog.m_chooseTarget = [&asked](const CTiffExportDialog::TargetRequest& r) {
        asked = r;
        return std::optional<std::string>("/music/exports/page");
    };
    ASSERT_TRUE(dialog.Create());
    Resolution(dialog)->setText("600");
    dialog.GetDlgItemAs<QPushButton>(1501)->click();
    EXPECT_EQ(asked.fileName, "/home/user/a.tif");
    EXPECT_EQ(asked.defaultExt, "tif");
    EXPECT_EQ(asked.filter, "TIFF-Datei (*.tif)|*.tif||");
    // The title is compared as single-byte text, where 0xE4 is the a-umlaut.
    EXPECT_EQ(asked.title, "TIFF-Export (Zieldatei w\xE4hlen)");
    EXPECT_EQ(dialog.GetDlgItemText(1301), "/music/exports/page.tif");
    // What the user typed meanwhile is kept.
    EXPECT_EQ(Resolution(dialog)->text(), "600");
    // A dot in a folder name is no extension, and an existing one counts in either case and keeps
    // its spelling.
    EXPECT_EQ(CTiffExportDialog::WithTiffExtension("/a.b/c"), "/a.b/c.tif");
    EXPECT_EQ(CTiffExportDialog::WithTiffExtension("/a/c.TIF"), "/a/c.TIF");
}

// One box is switched on, one off and one left alone, so a member tied to the wrong control or not
// written back by OnOK would show.
TEST_F(ExportDialogs, TheMetafileDialogExchangesItsThreeChoices)
{
    CMetafileExportDialog dialog;
    dialog.m_bLines = 0;
    dialog.m_bFullSize = 1;
    dialog.m_bClip = 1;
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.GetDlgItemAs<QCheckBox>(1701)->isChecked());
    EXPECT_TRUE(dialog.GetDlgItemAs<QCheckBox>(1702)->isChecked());
    EXPECT_TRUE(dialog.GetDlgItemAs<QCheckBox>(1703)->isChecked());
    dialog.GetDlgItemAs<QCheckBox>(1701)->setChecked(true);
    dialog.GetDlgItemAs<QCheckBox>(1703)->setChecked(false);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_bLines, 1);
    EXPECT_EQ(dialog.m_bFullSize, 1);
    EXPECT_EQ(dialog.m_bClip, 0);
    EXPECT_EQ(dialog.GetWindowText(), "Windows Metafile export");
}
