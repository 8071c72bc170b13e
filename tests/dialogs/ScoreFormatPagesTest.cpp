// The four pages of the Format/Score sheet run in a sheet through the modal
// runner: the beam-slope graph dragged with the mouse (quick settings
// following, the boxes held in order, the labels spread), the bar numbering
// page enabling by its check box with the range check first, and the note
// spacing sliders with their members.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/score/BarNumbersPage.h"
#include "dialogs/score/BeamSlopePage.h"
#include "dialogs/score/NoteSpacingPage.h"
#include "dialogs/score/ScoreGeneralPage.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "tests/support/RenderCompare.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int IDC_FIRST_QUICK = 1401;

class ScoreFormatPages : public ::testing::Test {
protected:
    void TearDown() override { SetModalRunner({}); }

    int Run(CPropertyPageX& page, std::function<void()> script, int answer = IDOK)
    {
        CPropertySheetX sheet(IDS_SCORE_FORMAT, nullptr);
        sheet.AddPage(&page);
        SetModalRunner([&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            script();
            return answer;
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

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

void Mouse(QWidget& w, QEvent::Type type, CPoint at, Qt::MouseButtons buttons)
{
    const QPointF local(at.x, at.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, w.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// Presses on a box, moves by (dx, dy) and, when asked, lets go.
void Drag(CDlgPageBeams& page, int box, int dx, int dy, bool release = true)
{
    const CPoint from = page.BoxPosition(box);
    Mouse(page, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(page, QEvent::MouseMove, CPoint(from.x + dx, from.y + dy), Qt::LeftButton);
    if (release)
        Mouse(page, QEvent::MouseButtonRelease, CPoint(from.x + dx, from.y + dy), Qt::NoButton);
}

// Which quick setting is checked, -1 for none.
int CheckedQuickSetting(const CDlgPageBeams& page)
{
    int checked = -1;
    for (int i = 0; i < CDlgPageBeams::QuickSettingCount; ++i)
        if (page.GetDlgItemAs<QRadioButton>(IDC_FIRST_QUICK + i)->isChecked()) {
            EXPECT_EQ(checked, -1) << "two quick settings checked";
            checked = i;
        }
    return checked;
}

void SetStandard(CDlgPageBeams& page)
{
    page.m_nX1 = 26;
    page.m_nY1 = 16;
    page.m_nX2 = 56;
    page.m_nY2 = 29;
}

// The page's graph as the page paints it.
QImage GraphPicture(const CDlgPageBeams& page)
{
    const CRect area = page.GraphArea();
    QImage image(area.Width(), area.Height(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    CImageDC dc(image);
    dc.FillSolidRect(CRect(0, 0, area.Width(), area.Height()), GetSysColor(COLOR_BTNFACE));
    dc.SetViewportOrg(-area.left, -area.top);
    page.DrawGraph(dc);
    dc.Flush();
    return image;
}

// Dark (text) pixels inside a band of the picture.
bool Inked(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && image.pixelColor(x, y).lightness() < 100;
}

// The rows of the band holding dark pixels, as runs [first, last].
std::vector<std::pair<int, int>> InkedRows(const QImage& image, const QRect& band)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        bool inked = false;
        for (int x = band.left(); x <= band.right() && !inked; ++x)
            inked = Inked(image, x, y);
        if (inked && (runs.empty() || runs.back().second != y - 1))
            runs.push_back({y, y});
        else if (inked)
            runs.back().second = y;
    }
    return runs;
}

// The bounding box of the dark pixels inside the band.
QRect InkBox(const QImage& image, const QRect& band)
{
    QRect box;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (Inked(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST_F(ScoreFormatPages, BeamDragUnchecksTheQuickSettingsAndDraggingBackChecksThemOnRelease)
{
    CDlgPageBeams page;
    SetStandard(page);
    Run(page, [&] {
        EXPECT_EQ(CheckedQuickSetting(page), 2);  // "&standard"
        const CRect g = page.GraphRect();
        ASSERT_GT(g.Width(), 65);
        // One degree to the right is a few pixels; move by one degree's width.
        const int unit = (g.Width() + 64) / 65;
        Drag(page, 1, unit, 0, false);
        EXPECT_EQ(page.DragMode(), 1);
        EXPECT_EQ(page.m_nX1, 27);
        // The radios follow only on release.
        EXPECT_EQ(CheckedQuickSetting(page), 2);
        Mouse(page, QEvent::MouseButtonRelease, page.BoxPosition(1), Qt::NoButton);
        EXPECT_EQ(page.DragMode(), 0);
        EXPECT_EQ(CheckedQuickSetting(page), -1);
        // Back again.
        Drag(page, 1, -unit, 0);
        EXPECT_EQ(page.m_nX1, 26);
        EXPECT_EQ(CheckedQuickSetting(page), 2);
        // A press beside the boxes drags nothing.
        const CPoint b = page.BoxPosition(1);
        Mouse(page, QEvent::MouseButtonPress, CPoint(b.x + 10, b.y - 10), Qt::LeftButton);
        Mouse(page, QEvent::MouseMove, CPoint(b.x + 30, b.y - 30), Qt::LeftButton);
        Mouse(page, QEvent::MouseButtonRelease, CPoint(b.x + 30, b.y - 30), Qt::NoButton);
        EXPECT_EQ(page.m_nX1, 26);
        EXPECT_EQ(page.m_nY1, 16);
    });
    // OK keeps the dragged values.
    EXPECT_EQ(page.m_nX1, 26);
    EXPECT_EQ(page.m_nX2, 56);
}

TEST_F(ScoreFormatPages, BeamBoxesStayInOrderAndInsideTheirLimits)
{
    struct Case {
        const char* name;
        int box, dx, dy;  // in pixels
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        // Box 1 pushed far right and up stops left of box 2 and at its height.
        {"firstRightUp", 1, 400, -400, 55, 29, 56, 29},
        // ... and far left and down at the origin.
        {"firstLeftDown", 1, -400, 400, 0, 0, 56, 29},
        // Box 2 stops at 60 and 45 degrees.
        {"secondRightUp", 2, 400, -400, 26, 16, 60, 45},
        // ... and right of box 1 and not below it.
        {"secondLeftDown", 2, -400, 400, 26, 16, 27, 16},
    };
    for (const Case& c : cases) {
        CDlgPageBeams page;
        SetStandard(page);
        Run(page, [&] {
            Drag(page, c.box, c.dx, c.dy);
            EXPECT_EQ(page.m_nX1, c.x1) << c.name;
            EXPECT_EQ(page.m_nY1, c.y1) << c.name;
            EXPECT_EQ(page.m_nX2, c.x2) << c.name;
            EXPECT_EQ(page.m_nY2, c.y2) << c.name;
            // The next paint puts the boxes back onto the values.
            GraphPicture(page);
            EXPECT_LT(page.BoxPosition(1).x, page.BoxPosition(2).x) << c.name;
            EXPECT_GE(page.BoxPosition(1).y, page.BoxPosition(2).y) << c.name;
            EXPECT_EQ(CheckedQuickSetting(page), -1) << c.name;
        });
    }
}

TEST_F(ScoreFormatPages, QuickSettingsCopyTheirRowsAndOkRefusesBoxesOutOfOrder)
{
    CDlgPageBeams page;
    SetStandard(page);
    Run(page, [&] {
        const int expected[5][4] = {{10, 10, 50, 40}, {0, 0, 19, 19}, {26, 16, 56, 29}, {10, 5, 50, 12}, {0, 0, 60, 0}};
        for (int i = 0; i < 5; ++i) {
            page.GetDlgItemAs<QRadioButton>(IDC_FIRST_QUICK + i)->click();
            EXPECT_EQ(page.m_nX1, expected[i][0]) << i;
            EXPECT_EQ(page.m_nY1, expected[i][1]) << i;
            EXPECT_EQ(page.m_nX2, expected[i][2]) << i;
            EXPECT_EQ(page.m_nY2, expected[i][3]) << i;
            EXPECT_EQ(CheckedQuickSetting(page), i);
        }
    });

    // Values the opener brings out of order cannot be confirmed.
    CDlgPageBeams wrong;
    wrong.m_nX1 = 30;
    wrong.m_nX2 = 30;
    Run(wrong, [] {});
    EXPECT_EQ(Messages(), std::vector<std::string>{"This value must be smaller than the value to the right!"});
    EXPECT_EQ(m_messages.Requests().back().style & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
}

TEST_F(ScoreFormatPages, BeamGraphLabels)
{
    // Standard: the reference picture of the graph.
    {
        CDlgPageBeams page;
        SetStandard(page);
        Run(page, [&] { EXPECT_IMAGE_MATCHES(GraphPicture(page), "beam_slope_standard"); });
    }
    // Horizontal: both boxes on the bottom axis, the vertical labels "0°"
    // drawn at one place: one line of text left of the axis.
    {
        CDlgPageBeams page;
        page.m_nX1 = 0, page.m_nY1 = 0, page.m_nX2 = 60, page.m_nY2 = 0;
        Run(page, [&] {
            const QImage picture = GraphPicture(page);
            const CRect area = page.GraphArea(), g = page.GraphRect();
            EXPECT_EQ(page.BoxPosition(1).y, g.bottom);
            EXPECT_EQ(page.BoxPosition(2).y, g.bottom);
            // Left of the axis, above the horizontal labels.
            const QRect band(0, 0, g.left - area.left - 3, g.bottom - area.top + 5);
            const auto rows = InkedRows(picture, band);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_LT(rows[0].second - rows[0].first, 14);
        });
    }
    // Boxes closer than 20 pixels: the horizontal labels spread around
    // their middle, 20 pixels apart, instead of on top of each other.
    {
        CDlgPageBeams apart;
        SetStandard(apart);
        int labelWidth = 0;
        Run(apart, [&] {
            const QImage picture = GraphPicture(apart);
            const CRect area = apart.GraphArea(), g = apart.GraphRect();
            const int x = apart.BoxPosition(1).x - area.left;
            labelWidth = InkBox(picture, QRect(x - 15, g.bottom - area.top + 5, 30, 16)).width();
        });
        ASSERT_GT(labelWidth, 5);
        CDlgPageBeams page;
        page.m_nX1 = 30, page.m_nY1 = 10, page.m_nX2 = 31, page.m_nY2 = 40;
        Run(page, [&] {
            const QImage picture = GraphPicture(page);
            const CRect area = page.GraphArea(), g = page.GraphRect();
            ASSERT_LT(page.BoxPosition(2).x - page.BoxPosition(1).x, 20);
            const QRect ink = InkBox(picture, QRect(0, g.bottom - area.top + 5, area.Width(), 16));
            const int middle = (page.BoxPosition(1).x + page.BoxPosition(2).x) / 2 - area.left;
            EXPECT_NEAR(ink.center().x(), middle, 3);
            EXPECT_NEAR(ink.width(), 20 + labelWidth, 4);
        });
    }
}

TEST_F(ScoreFormatPages, PointerOverABoxIsThePointingHand)
{
    CDlgPageBeams page;
    SetStandard(page);
    Run(page, [&] {
        const CPoint b = page.BoxPosition(2);
        Mouse(page, QEvent::MouseMove, CPoint(b.x + 3, b.y - 3), Qt::NoButton);
        EXPECT_NE(page.cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(page.IsOverBox(CPoint(b.x + 3, b.y - 3)));
        Mouse(page, QEvent::MouseMove, CPoint(b.x + 4, b.y), Qt::NoButton);
        EXPECT_EQ(page.cursor().shape(), Qt::ArrowCursor);
    });
}

TEST_F(ScoreFormatPages, BarNumberingOffDisablesAllButItsBoxAndTheClickChecksTheRangeFirst)
{
    CDlgBarNumbers page;
    page.m_bShow = 0;
    page.m_nFrame = 1;
    page.m_nFromLeft = 3;
    page.m_nVertically = 4;
    Run(page, [&] {
        auto* show = page.GetDlgItemAs<QCheckBox>(1701);
        for (QWidget* w : page.Controls()) {
            EXPECT_EQ(w->isEnabled(), w == show) << GetControlId(w);
            // Disabled texts look disabled: greyed, not in their colour.
            if (auto* label = qobject_cast<QLabel*>(w))
                EXPECT_NE(label->palette().color(QPalette::Disabled, QPalette::WindowText),
                          label->palette().color(QPalette::Active, QPalette::WindowText))
                    << label->text().toStdString();
        }
        show->click();
        for (QWidget* w : page.Controls())
            EXPECT_TRUE(w->isEnabled()) << GetControlId(w);
        EXPECT_EQ(page.m_bShow, 1);
        // An out-of-range place: the click takes the page's values first.
        page.SetDlgItemText(1302, "26");
        show->click();
        EXPECT_EQ(Messages().size(), 1u);
        page.SetDlgItemText(1302, "25");
    });
    EXPECT_EQ(page.m_nVertically, 25);
    EXPECT_EQ(page.m_nFrame, 1);
    EXPECT_EQ(page.m_bShow, 0);
}

TEST_F(ScoreFormatPages, NoteSpacingSlidersOpenAtTheValuesAndFollowTheUser)
{
    CDlgPageMetrics page;
    page.m_nRelativeSpacing = 75;
    page.m_nAbsoluteSpacing = 16;
    page.m_bSpaceForGraphics = 1;
    Run(page, [&] {
        auto* relative = page.GetDlgItemAs<QSlider>(1101);
        auto* absolute = page.GetDlgItemAs<QSlider>(1102);
        EXPECT_EQ(relative->value(), 75);
        EXPECT_EQ(relative->minimum(), 50);
        EXPECT_EQ(relative->maximum(), 100);
        EXPECT_EQ(absolute->value(), 16);
        EXPECT_EQ(absolute->maximum(), 32);
        // Minimum at the top, as track bars have it.
        EXPECT_TRUE(relative->invertedAppearance());
        relative->triggerAction(QAbstractSlider::SliderPageStepAdd);
        absolute->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_TRUE(page.GetDlgItemAs<QCheckBox>(1701)->isChecked());
        page.GetDlgItemAs<QCheckBox>(1702)->click();
    });
    EXPECT_EQ(page.m_nRelativeSpacing, 80);
    EXPECT_EQ(page.m_nAbsoluteSpacing, 12);
    EXPECT_EQ(page.m_bCompression, 1);
    EXPECT_EQ(page.m_bSpaceForGraphics, 1);
}

TEST_F(ScoreFormatPages, GeneralPageCaptionFromItsOpener)
{
    for (unsigned caption : {0u, IDS_SCORE_FORMAT}) {
        CDlgScore page(caption);
        page.m_nBreveForm = 1;
        page.m_nJustify = 2;
        CPropertySheetX sheet(IDS_SCORE_FORMAT, nullptr);
        sheet.AddPage(&page);
        SetModalRunner([&](QDialog&) {
            EXPECT_EQ(ToCp1252(sheet.GetTabControl()->tabText(0)), caption ? "Score Format" : "General");
            EXPECT_TRUE(page.GetDlgItemAs<QRadioButton>(1402)->isChecked());
            EXPECT_TRUE(page.GetDlgItemAs<QRadioButton>(1405)->isChecked());
            page.GetDlgItemAs<QRadioButton>(1403)->click();
            page.GetDlgItemAs<QCheckBox>(1703)->click();
            return IDOK;
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(page.m_nJustify, 0);
        EXPECT_EQ(page.m_bSystemDivider, 1);
        EXPECT_EQ(page.m_nBreveForm, 1);
    }
}
