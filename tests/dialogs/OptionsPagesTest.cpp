// The Options sheet's pages run in a sheet through the modal runner: the
// style list from the settings file, the range checks with the focus on the
// refused edit, the enabling of the interval edits, the smoothing switches
// on a screen of few colours, the beam smoothing dialog changing the
// smoothing live and putting it back on Cancel, the colour buttons.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/options/BeamSmoothingDialog.h"
#include "dialogs/options/GeneralOptionsPage.h"
#include "dialogs/options/NoteEntryOptionsPage.h"
#include "dialogs/options/ViewColoursPage.h"
#include "dialogs/options/ZoomOptionsPage.h"
#include "model/app/AppState.h"
#include "platform/dc/DC.h"
#include "dialogs/OwnerDrawButton.h"
#include "platform/dc/SysColor.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class OptionsPages : public SettingsEnvironment {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        g_nSmoothDark = m_savedDark;
        g_nSmoothLight = m_savedLight;
        SettingsEnvironment::TearDown();
    }

    // Runs a sheet holding the page; script acts on the open sheet (and on
    // any dialog the page opens) and answers.
    int Run(CPropertyPageX& page, std::function<int(QDialog&)> script)
    {
        CPropertySheetX sheet(IDS_OPTIONS, nullptr);
        sheet.AddPage(&page);
        SetModalRunner([&](QDialog& d) {
            if (&d == &sheet) {
                d.show();
                QApplication::processEvents();
            }
            return script(d);
        });
        return sheet.DoModal();
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& r : m_messages.Requests())
            out.push_back(r.text);
        return out;
    }

    static std::vector<std::string> Items(const QComboBox* combo)
    {
        std::vector<std::string> items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items.push_back(ToCp1252(combo->itemText(i)));
        return items;
    }

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
    int m_savedDark = g_nSmoothDark;
    int m_savedLight = g_nSmoothLight;
};

void FillGeneral(CDlgPageGeneral& page)
{
    page.m_nStyle = 1;
    page.m_bRenameToBackup = 1;
    page.m_bAutoBackup = 0;
    page.m_nBackupMinutes = 10;
    page.m_nUndoDepth = 12;
    page.m_nMoveIncrement = 8;
}

}  // namespace

TEST_F(OptionsPages, StyleNamesComeFromTheSettingsFileInItsOrder)
{
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> styles;
    };
    const Case cases[] = {
        {"three", "[Styles]\nN=3\n1=Melvora,mel\n2=Jazz,jazz,1\n3=Handwritten\n",
         {"Melvora", "Jazz", "Handwritten"}},
        // A key without a name, and one missing, show the program's style.
        {"nameless", "[Styles]\nN=3\n1=Modern\n2=,plain\n", {"Modern", "Melvora", "Melvora"}},
        {"none", "[Other]\nA=1\n", {"Melvora"}},
        // A count beyond the file: only the entries it can hold.
        {"beyond the file", "[Styles]\nN=100000\n1=Modern\n2=Jazz\n", {"Modern", "Jazz", "Melvora"}},
    };
    for (const Case& c : cases) {
        WriteFile(ProgramDat(), c.file);
        CDlgPageGeneral page;
        FillGeneral(page);
        page.m_nStyle = 0;
        Run(page, [&](QDialog&) {
            // Listed in the file's order, not sorted.
            EXPECT_EQ(Items(page.GetDlgItemAs<QComboBox>(1602)), c.styles) << c.name;
            EXPECT_EQ(page.GetDlgItemAs<QComboBox>(1602)->currentIndex(), 0) << c.name;
            return IDCANCEL;
        });
        // The profile is the store again.
        EXPECT_FALSE(IsSettingsFileSelected()) << c.name;
    }
}

TEST_F(OptionsPages, GeneralRangesAreCheckedWithTheFocusOnTheRefusedEdit)
{
    struct Case {
        int id;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {1304, "0", true}, {1304, "1", false}, {1304, "1000", false}, {1304, "1001", true},
        {1303, "0", true}, {1303, "60", false}, {1303, "61", true},
        {1301, "0", true}, {1301, "64", false}, {1301, "65", true},
    };
    for (const Case& c : cases) {
        CDlgPageGeneral page;
        FillGeneral(page);
        page.m_bAutoBackup = 1;
        m_messages.Clear();
        bool stayedOpen = false;
        bool focused = false;
        Run(page, [&](QDialog& d) {
            page.SetDlgItemText(c.id, c.text);
            static_cast<CPropertySheetX&>(d).OnOK();
            stayedOpen = d.isVisible();
            focused = page.window()->focusWidget() == page.GetDlgItem(c.id);
            return stayedOpen ? IDCANCEL : IDOK;
        });
        EXPECT_EQ(stayedOpen, c.refused) << c.id << " " << c.text;
        EXPECT_EQ(Messages().size(), c.refused ? 1u : 0u) << c.id << " " << c.text;
        if (c.refused)
            EXPECT_TRUE(focused) << c.id << " " << c.text;
        else if (c.id == 1304)
            EXPECT_EQ(page.m_nUndoDepth, std::stoi(c.text));
    }
}

TEST_F(OptionsPages, BackupIntervalFollowsItsBox)
{
    CDlgPageGeneral page;
    FillGeneral(page);
    page.m_nStyle = 0;
    Run(page, [&](QDialog&) {
        EXPECT_FALSE(page.GetDlgItem(1303)->isEnabled());
        EXPECT_TRUE(page.GetDlgItemAs<QCheckBox>(1702)->isChecked());
        page.GetDlgItemAs<QCheckBox>(1703)->click();
        EXPECT_TRUE(page.GetDlgItem(1303)->isEnabled());
        EXPECT_TRUE(page.GetDlgItem(1871)->isEnabled());
        page.SetDlgItemText(1303, "15");
        return IDOK;
    });
    EXPECT_EQ(page.m_bAutoBackup, 1);
    EXPECT_EQ(page.m_nBackupMinutes, 15);
    EXPECT_EQ(page.m_nStyle, 0);  // one style in a settings file without styles
}

TEST_F(OptionsPages, NoteEntryListsItsLetterSetsAndShiftKeyUses)
{
    CDlgPageNoteInput page;
    page.m_nPitchNames = 2;
    page.m_nValueKeys = 1;
    page.m_nShiftKey = 0;
    Run(page, [&](QDialog&) {
        EXPECT_EQ(Items(page.GetDlgItemAs<QComboBox>(1601)),
                  (std::vector<std::string>{"CDEFGAH (German)", "CDEFGAB (International)", "DRMFSLT (French)",
                                            "QWERTZU (linear 1)", "QWERTYU (linear 2)", "AZERTYU (linear 3)"}));
        EXPECT_EQ(Items(page.GetDlgItemAs<QComboBox>(1602)),
                  (std::vector<std::string>{"Both: an octave higher", "Left lower, right higher"}));
        EXPECT_EQ(page.GetDlgItemAs<QComboBox>(1601)->currentIndex(), 2);
        EXPECT_TRUE(page.GetDlgItemAs<QRadioButton>(1402)->isChecked());
        page.GetDlgItemAs<QComboBox>(1602)->setCurrentIndex(1);
        page.GetDlgItemAs<QRadioButton>(1401)->click();
        return IDOK;
    });
    EXPECT_EQ(page.m_nPitchNames, 2);
    EXPECT_EQ(page.m_nValueKeys, 0);
    EXPECT_EQ(page.m_nShiftKey, 1);
}

TEST_F(OptionsPages, FewColoursUncheckAndDisableSmoothing)
{
    for (int bits : {8, 16, 32}) {
        CDlgPageOptionsColor page;
        page.m_bSmoothBeams = 1;
        page.m_bSmoothSlurs = 1;
        page.m_bAutoRefresh = 0;
        page.m_nRefreshInterval = 20;
        page.m_nScreenBitsPerPixel = bits;
        Run(page, [&](QDialog&) {
            const bool can = bits >= 16;
            for (int id : {1702, 1703})
                EXPECT_EQ(page.GetDlgItemAs<QCheckBox>(id)->isChecked(), can) << bits << " " << id;
            for (int id : {1702, 1703, 1508, 1873})
                EXPECT_EQ(page.GetDlgItem(id)->isEnabled(), can) << bits << " " << id;
            EXPECT_FALSE(page.GetDlgItem(1302)->isEnabled());
            page.GetDlgItemAs<QCheckBox>(1704)->click();
            EXPECT_TRUE(page.GetDlgItem(1302)->isEnabled());
            return IDOK;
        });
        EXPECT_EQ(page.m_bSmoothBeams, bits >= 16 ? 1 : 0) << bits;
        EXPECT_EQ(page.m_bAutoRefresh, 1);
    }
}

TEST_F(OptionsPages, BeamSmoothingChangesLiveAndCancelPutsItBack)
{
    for (const int answer : {IDCANCEL, IDOK}) {
        g_nSmoothDark = 64;
        g_nSmoothLight = 255;
        CDlgPageOptionsColor page;
        page.m_nRefreshInterval = 20;
        QImage before, moved;
        int smoothingRuns = 0;
        Run(page, [&](QDialog& d) {
            if (auto* smoothing = dynamic_cast<CBeamSmoothingDialog*>(&d)) {
                ++smoothingRuns;
                auto* dark = smoothing->GetDlgItemAs<QSlider>(1101);
                auto* light = smoothing->GetDlgItemAs<QSlider>(1102);
                EXPECT_EQ(dark->value(), 64);
                EXPECT_EQ(light->value(), 255);
                EXPECT_EQ(dark->maximum(), 128);
                EXPECT_EQ(light->minimum(), 160);
                before = smoothing->RenderPreview();
                dark->setValue(0);
                light->setValue(160);
                // Live: the process-wide values and the preview follow.
                EXPECT_EQ(g_nSmoothDark, 0);
                EXPECT_EQ(g_nSmoothLight, 160);
                moved = smoothing->RenderPreview();
                return answer;
            }
            page.GetDlgItemAs<QAbstractButton>(1508)->click();
            return IDOK;
        });
        EXPECT_EQ(smoothingRuns, 1);
        EXPECT_NE(before, moved) << "the preview does not follow the sliders";
        if (answer == IDCANCEL) {
            EXPECT_EQ(g_nSmoothDark, 64);
            EXPECT_EQ(g_nSmoothLight, 255);
        } else {
            EXPECT_EQ(g_nSmoothDark, 0);
            EXPECT_EQ(g_nSmoothLight, 160);
        }
    }
}

TEST_F(OptionsPages, ColourButtonsChooseFromBlackAndOutlineTheFaceColour)
{
    CDlgPageOptionsColor page;
    page.m_nRefreshInterval = 20;
    for (int i = 0; i < CDlgPageOptionsColor::ColorCount; ++i)
        page.m_colors[i] = RGB(10 * i, 0, 0);
    std::vector<QColor> starts;
    Run(page, [&](QDialog& d) {
        if (auto* chooser = dynamic_cast<QColorDialog*>(&d)) {
            starts.push_back(chooser->currentColor());
            chooser->setCurrentColor(QColor(0, 200, 0));
            return starts.size() == 1 ? IDCANCEL : IDOK;
        }
        page.GetDlgItemAs<QAbstractButton>(1503)->click();
        EXPECT_EQ(page.m_colors[2], RGB(20, 0, 0));
        page.GetDlgItemAs<QAbstractButton>(1503)->click();
        return IDOK;
    });
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], QColor(0, 0, 0));
    EXPECT_EQ(starts[1], QColor(0, 0, 0));
    EXPECT_EQ(page.m_colors[2], RGB(0, 200, 0));

    // The face: a filled swatch, or an outline when the colour is the
    // button face's; the arrow at the right.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto draw = [&](COLORREF colour, unsigned state) {
        page.m_colors[0] = colour;
        QImage image(80, 20, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        CImageDC dc(image);
        page.DrawColorButton(dc, CRect(0, 0, 80, 20), state, 0);
        dc.Flush();
        return image;
    };
    const QImage blue = draw(RGB(0, 0, 255), 0);
    EXPECT_EQ(blue.pixelColor(20, 10), QColor(0, 0, 255));
    EXPECT_EQ(blue.pixelColor(3, 3), QColor(0, 0, 255));
    const QImage outlined = draw(face, 0);
    const QColor faceColour(GetRValue(face), GetGValue(face), GetBValue(face));
    EXPECT_EQ(outlined.pixelColor(20, 10), faceColour);
    EXPECT_EQ(outlined.pixelColor(3, 3), QColor(128, 128, 128));
    EXPECT_EQ(outlined.pixelColor(20, 3), QColor(128, 128, 128));
    // Pressed: the swatch moves one pixel down and right.
    const QImage pressed = draw(RGB(0, 0, 255), ODS_SELECTED);
    EXPECT_NE(pressed.pixelColor(3, 3), QColor(0, 0, 255));
    EXPECT_EQ(pressed.pixelColor(4, 4), QColor(0, 0, 255));
    // The arrow: dark pixels in the square at the right, none in the swatch's.
    int arrow = 0;
    for (int x = 62; x < 78; ++x)
        for (int y = 4; y < 16; ++y)
            arrow += blue.pixelColor(x, y).lightness() < 60;
    EXPECT_GT(arrow, 6);
}

TEST_F(OptionsPages, ZoomValuesInTheirRange)
{
    CDlgPageZoom page;
    const int values[CDlgPageZoom::ValueCount] = {200, 150, 125, 100, 75, 50, 25, 10, 150, 100, 50};
    std::copy(values, values + CDlgPageZoom::ValueCount, page.m_nValue);
    bool focused = false;
    Run(page, [&](QDialog& d) {
        for (int i = 0; i < CDlgPageZoom::ValueCount; ++i)
            EXPECT_EQ(page.GetDlgItemText(1301 + i), std::to_string(values[i])) << i;
        page.SetDlgItemText(1311, "5001");
        static_cast<CPropertySheetX&>(d).OnOK();
        focused = page.window()->focusWidget() == page.GetDlgItem(1311);
        return IDCANCEL;
    });
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(focused);
    m_messages.Clear();
    Run(page, [&](QDialog&) {
        page.SetDlgItemText(1301, "5000");
        page.SetDlgItemText(1311, "1");
        return IDOK;
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(page.m_nValue[0], 5000);
    EXPECT_EQ(page.m_nValue[10], 1);
}
