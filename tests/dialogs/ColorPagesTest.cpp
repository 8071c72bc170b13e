// The colour pages in a sheet run through the modal runner: what each mode
// offers, the thickness read back per mode, the colour commands and the
// sample with its RGB text, the colour dialog starting at black, the faces
// of the colour buttons, and the "Apply to" page.
#include "dialogs/ModalRunner.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/color/ColorRangePage.h"
#include "dialogs/graphics/ColorPage.h"
#include "graphics/GraphicFactory.h"
#include "platform/dc/DC.h"
#include "platform/dc/GdiConstants.h"
#include "platform/dc/SysColor.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// These ids belong to the colour page only. The "Apply to" page uses 1501 again for its All
// button, so an id means something only together with its page.
constexpr int IDC_SAMPLE = 1501;
constexpr int IDC_CHANGE = 1503;
constexpr int IDC_BLACK = 1520;
constexpr int IDC_WHITE = 1521;
constexpr int IDC_UNFILLED = 1522;
constexpr int IDC_THICKNESS = 1601;
constexpr int IDC_THICKNESS_LABEL = 1801;
constexpr int IDC_RGB = 1871;

QColor Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Makes a COLORREF comparable with a pixel read from an image.
QColor Q(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Each test sets the page's members, runs it through Run and compares the members afterwards.
// Checks inside the script see the controls while the sheet still exists.
class ColorPages : public ::testing::Test {
protected:
    // The runner is shared by all modal runs and the scripts capture locals of their test by
    // reference, so none may stay installed after the test ends.
    void TearDown() override { SetModalRunner({}); }

    // Runs a sheet holding the page; script acts on the open sheet (and
    // any dialog the page opens) and answers.
    int Run(CPropertyPageX& page, std::function<int(QDialog&)> script)
    {
        // The sheet lives only for this call and is given the address of the caller's page, so the
        // page's members can still be read after the run.
        CPropertySheetX sheet(IDS_COLOUR_SHEET, nullptr);
        sheet.AddPage(&page);
        SetModalRunner(std::move(script));
        return sheet.DoModal();
    }

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

TEST_F(ColorPages, EachModeOffersItsExtras)
{
    struct Case {
        int mode;
        bool whiteAndUnfilled;
        bool thickness;
        std::vector<std::string> entries;
    };
    // An optional line has an entry for 0, so its list is one longer than that of a plain line.
    // The modes without a thickness expect an empty list, not merely a hidden one.
    const Case cases[] = {
        {CDlgPageColor::modeColourOnly, false, false, {}},
        {CDlgPageColor::modeOptionalLine, false, true,
         {"0 = no line", "1 = thickness of stave lines and note", "2", "3", "4",
          "5 = beam thickness = half stave line gap"}},
        {CDlgPageColor::modeLine, false, true,
         {"1 = thickness of stave lines and note", "2", "3", "4", "5 = beam thickness = half stave line gap"}},
        {CDlgPageColor::modeFilling, true, false, {}},
    };
    for (const Case& c : cases) {
        CDlgPageColor page;
        page.m_nMode = c.mode;
        Run(page, [&](QDialog&) {
            for (int id : {IDC_WHITE, IDC_UNFILLED}) {
                // A scripted run does not show the sheet, so isVisible would be false for every
                // control. isVisibleTo asks whether the control would appear if its page did.
                EXPECT_EQ(page.GetDlgItem(id)->isVisibleTo(&page), c.whiteAndUnfilled) << c.mode << " " << id;
                EXPECT_EQ(page.GetDlgItem(id)->isEnabled(), c.whiteAndUnfilled) << c.mode << " " << id;
            }
            EXPECT_TRUE(page.GetDlgItem(IDC_BLACK)->isVisibleTo(&page));
            for (int id : {IDC_THICKNESS, IDC_THICKNESS_LABEL})
                EXPECT_EQ(page.GetDlgItem(id)->isVisibleTo(&page), c.thickness) << c.mode << " " << id;
            // The combo box is looked up in every mode, so it has to exist even where the
            // thickness is not offered.
            auto* combo = page.GetDlgItemAs<QComboBox>(IDC_THICKNESS);
            std::vector<std::string> entries;
            for (int i = 0; i < combo->count(); ++i)
                entries.push_back(ToCp1252(combo->itemText(i)));
            EXPECT_EQ(entries, c.entries) << c.mode;
            return IDCANCEL;
        });
    }
}

// Entry and thickness are different numbers: a plain line starts its list at 1, so thickness 3 is
// index 2 and index 0 reads back as 1. For an optional line the two are equal.
TEST_F(ColorPages, ThicknessSelectedAndReadBackPerMode)
{
    struct Case {
        int mode;
        int thickness;    // loaded
        int shownIndex;   // selected entry
        // -1 cannot mean "no change" here, because it is the combo box's own index for no
        // selection.
        int choose;       // entry chosen, -2 for no change
        int result;       // read back after OK
    };
    const Case cases[] = {
        {CDlgPageColor::modeLine, 3, 2, -2, 3},   // thickness 3 is the entry "3"
        {CDlgPageColor::modeLine, 3, 2, 0, 1},    // "1 = thickness of ..." gives 1
        {CDlgPageColor::modeLine, -1, -1, -2, -1},  // a mixed thickness stays unselected
        {CDlgPageColor::modeOptionalLine, 0, 0, -2, 0},
        {CDlgPageColor::modeOptionalLine, 2, 2, 5, 5},
        {CDlgPageColor::modeColourOnly, 4, -1, -2, -1},  // not offered
    };
    for (const Case& c : cases) {
        CDlgPageColor page(IDS_PAGE_LINE);
        page.m_nMode = c.mode;
        page.m_nThickness = c.thickness;
        EXPECT_EQ(Run(page, [&](QDialog&) {
                      auto* combo = page.GetDlgItemAs<QComboBox>(IDC_THICKNESS);
                      EXPECT_EQ(combo->currentIndex(), c.shownIndex) << c.mode << " " << c.thickness;
                      if (c.choose != -2)
                          combo->setCurrentIndex(c.choose);
                      // OK is needed for the read-back; the first test can cancel because it looks
                      // only at the controls.
                      return IDOK;
                  }),
                  IDOK);
        EXPECT_EQ(page.m_nThickness, c.result) << c.mode << " " << c.thickness << " " << c.choose;
    }
}

// The commands act on the members at once, so the script can check them after each click, before
// OK. The last click decides what remains after the run.
TEST_F(ColorPages, ColourCommandsSetTheSampleAndItsText)
{
    CDlgPageColor page(IDS_PAGE_FILLING);
    page.m_nMode = CDlgPageColor::modeFilling;
    page.m_color = RGB(10, 20, 30);
    page.m_bMixed = true;
    Run(page, [&](QDialog& sheet) {
        // The runner passes a plain QDialog; the cast holds because Run opens a CPropertySheetX
        // and this script opens no other dialog.
        auto* tabs = static_cast<CPropertySheetX&>(sheet).GetTabControl();
        EXPECT_EQ(ToCp1252(tabs->tabText(0)), "Filling");
        // Mixed: the sample says so and there is no RGB text.
        EXPECT_EQ(page.GetDlgItemText(IDC_RGB), "");
        // Choosing "unfilled" is a definite answer, so it also ends the mixed state, yet there is
        // still no colour to put into words.
        page.GetDlgItemAs<QAbstractButton>(IDC_UNFILLED)->click();
        EXPECT_FALSE(page.m_bFilled);
        EXPECT_FALSE(page.m_bMixed);
        EXPECT_EQ(page.GetDlgItemText(IDC_RGB), "");
        // A colour afterwards fills the sample again.
        page.GetDlgItemAs<QAbstractButton>(1504 + 9)->click();  // red
        EXPECT_TRUE(page.m_bFilled);
        EXPECT_EQ(page.m_color, RGB(255, 0, 0));
        EXPECT_EQ(page.GetDlgItemText(IDC_RGB), "255,0,0");
        page.GetDlgItemAs<QAbstractButton>(IDC_WHITE)->click();
        EXPECT_EQ(page.GetDlgItemText(IDC_RGB), "255,255,255");
        page.GetDlgItemAs<QAbstractButton>(IDC_BLACK)->click();
        EXPECT_EQ(page.GetDlgItemText(IDC_RGB), "0,0,0");
        page.GetDlgItemAs<QAbstractButton>(1504 + 6)->click();  // teal
        return IDOK;
    });
    EXPECT_EQ(page.m_color, RGB(0, 128, 128));
    EXPECT_TRUE(page.m_bFilled);
    EXPECT_FALSE(page.m_bMixed);
}

TEST_F(ColorPages, SampleDrawsTheColourOrWhyThereIsNone)
{
    // DrawSample is called directly on a page that was never put into a sheet, so it has to work
    // from the members alone.
    CDlgPageColor page;
    const CRect r(0, 0, 60, 30);
    auto draw = [&] {
        QImage image(60, 30, QImage::Format_RGB32);
        // Magenta is none of the expected colours, so a checked pixel that was left undrawn fails
        // its comparison.
        image.fill(Qt::magenta);
        CImageDC dc(image);
        page.DrawSample(dc, r);
        dc.Flush();
        return image;
    };
    page.m_color = RGB(0, 0, 255);
    QImage filled = draw();
    EXPECT_EQ(Pixel(filled, 30, 15), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(filled, 0, 0), QColor(0, 0, 0));
    // The rectangle excludes its right and bottom edge, so 59,29 is the last pixel of a 60 by 30
    // sample and shows that the frame reaches the far corner.
    EXPECT_EQ(Pixel(filled, 59, 29), QColor(0, 0, 0));

    // Mixed and not filled: the button face with a text in the middle.
    const QColor face = Q(GetSysColor(COLOR_BTNFACE));
    // Each pass has one reason only for showing no colour: first mixed but filled, then not mixed
    // but unfilled.
    for (bool mixed : {true, false}) {
        page.m_bMixed = mixed;
        page.m_bFilled = mixed;
        QImage empty = draw();
        EXPECT_EQ(Pixel(empty, 1, 1), face);
        // The shapes of the letters depend on the font, so dark pixels are counted instead of
        // compared. Magenta has a lightness of about 127 and does not count as dark.
        int dark = 0;
        for (int x = 0; x < 60; ++x)
            for (int y = 0; y < 30; ++y)
                dark += empty.pixelColor(x, y).lightness() < 80;
        EXPECT_GT(dark, 10) << "no text drawn, mixed " << mixed;
        EXPECT_EQ(page.SampleText(), "");
    }
}

TEST_F(ColorPages, ColourButtonFaceShowsItsColourAndPress)
{
    CDlgPageColor page;
    Run(page, [&](QDialog&) {
        auto* olive = page.GetDlgItemAs<COwnerDrawButton>(1504 + 3);
        EXPECT_NE(olive, nullptr);
        // EXPECT_NE does not stop the test, and an ASSERT cannot be used in a lambda that returns
        // a value, so the script leaves by itself before using the pointer.
        if (!olive)
            return IDCANCEL;
        const int w = olive->width(), h = olive->height();
        // Render takes the draw state as an argument, so the pressed and focused faces are
        // obtained without mouse or keyboard input.
        const QImage up = olive->Render(0);
        const QImage down = olive->Render(ODS_SELECTED);
        const QImage focused = olive->Render(ODS_FOCUS);
        EXPECT_EQ(Pixel(up, w / 2, h / 2), QColor(128, 128, 0));
        // Raised: light top-left edge; pressed: dark; the colour moves by a pixel.
        EXPECT_EQ(Pixel(up, 0, 0), Q(GetSysColor(COLOR_BTNHIGHLIGHT)));
        EXPECT_EQ(Pixel(down, 0, 0), Q(GetSysColor(COLOR_BTNSHADOW)));
        EXPECT_EQ(Pixel(up, 2, 2), Q(GetSysColor(COLOR_BTNFACE)));
        // Along the diagonal the colour begins at 3 when raised and at 4 when pressed. Pixel 3,3
        // is therefore colour in one image and button face in the other.
        EXPECT_EQ(Pixel(up, 3, 3), QColor(128, 128, 0));
        EXPECT_EQ(Pixel(down, 3, 3), Q(GetSysColor(COLOR_BTNFACE)));
        EXPECT_EQ(Pixel(down, 4, 4), QColor(128, 128, 0));
        EXPECT_EQ(Pixel(focused, 0, 0), Q(GetSysColor(COLOR_3DDKSHADOW)));
        // The sixteen buttons have the standard colours in order.
        for (int i = 0; i < StandardColorCount; ++i) {
            auto* b = page.GetDlgItemAs<COwnerDrawButton>(1504 + i);
            EXPECT_EQ(Pixel(b->Render(0), b->width() / 2, b->height() / 2), Q(StandardColors[i])) << i;
        }
        return IDCANCEL;
    });
}

TEST_F(ColorPages, ColourDialogStartsAtBlackAndCancelKeepsTheColour)
{
    CDlgPageColor page;
    page.m_color = RGB(200, 100, 50);
    page.m_bMixed = true;
    std::vector<QColor> starts;
    int dialogs = 0;
    bool acceptColour = false;
    // The script is entered again for the colour dialog: clicking Change inside the sheet's run
    // starts a second modal run through the same runner. The cast tells the two apart.
    Run(page, [&](QDialog& d) {
        if (auto* chooser = dynamic_cast<QColorDialog*>(&d)) {
            ++dialogs;
            starts.push_back(chooser->currentColor());
            // Set before a Cancel as well, so that a page taking over the colour of a cancelled
            // dialog would fail the checks after the first click.
            chooser->setCurrentColor(QColor(1, 2, 3));
            return acceptColour ? IDOK : IDCANCEL;
        }
        page.GetDlgItemAs<QAbstractButton>(IDC_CHANGE)->click();
        EXPECT_EQ(page.m_color, RGB(200, 100, 50));
        EXPECT_TRUE(page.m_bMixed);
        acceptColour = true;
        page.GetDlgItemAs<QAbstractButton>(IDC_CHANGE)->click();
        EXPECT_EQ(page.GetDlgItemText(IDC_RGB), "1,2,3");
        return IDOK;
    });
    EXPECT_EQ(dialogs, 2);
    // Both runs start at black, although the page held 200,100,50 and the first dialog was left at
    // 1,2,3.
    EXPECT_EQ(starts, (std::vector<QColor>{QColor(0, 0, 0), QColor(0, 0, 0)}));
    EXPECT_EQ(page.m_color, RGB(1, 2, 3));
    EXPECT_FALSE(page.m_bMixed);
}

// The check boxes are 1701 to 1711, with the notes at 1701 and the fillings at 1708. The fillings
// start checked and None clears them, so their 0 at the end shows that the read-back also resets
// flags.
TEST_F(ColorPages, ApplyToPageChecksAndAllNone)
{
    CDlgPageColorRange range;
    range.m_nNotes = 1;
    range.m_nFillings = 1;
    Run(range, [&](QDialog&) {
        EXPECT_TRUE(range.GetDlgItemAs<QCheckBox>(1701)->isChecked());
        EXPECT_TRUE(range.GetDlgItemAs<QCheckBox>(1708)->isChecked());
        EXPECT_FALSE(range.GetDlgItemAs<QCheckBox>(1709)->isChecked());
        range.GetDlgItemAs<QAbstractButton>(1501)->click();  // All
        for (int id = 1701; id <= 1711; ++id)
            EXPECT_TRUE(range.GetDlgItemAs<QCheckBox>(id)->isChecked()) << id;
        range.GetDlgItemAs<QAbstractButton>(1502)->click();  // None keeps the notes
        EXPECT_TRUE(range.GetDlgItemAs<QCheckBox>(1701)->isChecked());
        for (int id = 1702; id <= 1711; ++id)
            EXPECT_FALSE(range.GetDlgItemAs<QCheckBox>(id)->isChecked()) << id;
        range.GetDlgItemAs<QCheckBox>(1709)->setChecked(true);
        range.GetDlgItemAs<QCheckBox>(1710)->setChecked(true);
        return IDOK;
    });
    EXPECT_EQ(range.m_nNotes, 1);
    EXPECT_EQ(range.m_nFillings, 0);
    EXPECT_EQ(range.m_nLines, 1);
    EXPECT_EQ(range.m_nPlainTexts, 1);
    EXPECT_EQ(range.m_nSlurs, 0);
}

TEST_F(ColorPages, ApplyToPageNamesTheObjectKindsItCovers)
{
    struct Case {
        // A pointer to member lets one table drive every flag of the page.
        int CDlgPageColorRange::*flag;
        std::vector<int> objects;
        std::vector<int> fillings;
    };
    // The notes flag covers no graphic kind. Rectangles and polygons appear twice because their
    // outline goes with the lines and their inside with the fillings; a line has no filling.
    const Case cases[] = {
        {&CDlgPageColorRange::m_nNotes, {}, {}},
        {&CDlgPageColorRange::m_nSlurs, {graphicSlur}, {}},
        {&CDlgPageColorRange::m_nHairpins, {graphicHairpin}, {}},
        {&CDlgPageColorRange::m_nRepeatBoxes, {graphicRepeatBox}, {}},
        {&CDlgPageColorRange::m_nTupletBrackets, {graphicTupletBracket}, {}},
        {&CDlgPageColorRange::m_nStaveLines, {graphicStaveLines}, {}},
        {&CDlgPageColorRange::m_nWavyLines, {graphicWavyLine}, {}},
        {&CDlgPageColorRange::m_nLines, {graphicRectangle, graphicLine, graphicPolygon}, {}},
        {&CDlgPageColorRange::m_nFillings, {}, {graphicRectangle, graphicPolygon}},
        {&CDlgPageColorRange::m_nPlainTexts, {graphicPlainText}, {}},
        {&CDlgPageColorRange::m_nGuitarDiagrams, {graphicGuitarDiagram}, {}},
    };
    for (const Case& c : cases) {
        CDlgPageColorRange range;
        range.*c.flag = 1;
        std::vector<int> objects, fillings;
        // All graphic types are tried, so a flag that covers a kind too many fails as well. Types
        // are collected in ascending order, and the expected lists must be written in that order.
        for (int type = 0; type < GraphicTypeCount; ++type) {
            if (range.AppliesToObject(type))
                objects.push_back(type);
            if (range.AppliesToFilling(type))
                fillings.push_back(type);
        }
        EXPECT_EQ(objects, c.objects);
        EXPECT_EQ(fillings, c.fillings);
    }
}

}  // namespace
