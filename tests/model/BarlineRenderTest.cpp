// Barlines and bar markers on a five-line staff, 20 pixels to the staff
// space with the middle line at pixel row 100 (lines at rows 60 ... 140).
// At this size a thin line is 2 pixels (3/32 space), a thick line 9
// (14/32), the gap between lines 6 (10/32). Rows between the staff lines
// show the strokes alone; the repeat dots sit in the two middle spaces
// (rows 90 and 110).
#include "model/app/AppState.h"
#include "model/font/MusicGlyphs.h"
#include "model/signs/BarMarker.h"
#include "model/signs/Barline.h"
#include "tests/model/SignTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int, int>>;

class BarlineRenderTest : public signtest::SignDrawingTest {
protected:
    void DrawAt(CVoiceItem& item, int x)
    {
        item.SetX(x);
        item.Draw(*m_dc, m_mapping);
    }

    // The first and last row with ink in a column, or (-1, -1).
    std::pair<int, int> InkRows(int column)
    {
        const QImage& image = Finished();
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            if (IsInk(image.pixel(column, y))) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return {first, last};
    }

    QRgb PixelAt(int x, int y) { return Finished().pixel(x, y) & 0xFFFFFF; }
    static QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF; }
};

TEST_F(BarlineRenderTest, KindsZeroToFive)
{
    NewImage(560, Height);
    DrawStaffLines();
    for (int kind = 0; kind < CBarline::KindCount; ++kind) {
        CBarline barline(kind);
        DrawAt(barline, 800 + kind * 800);
    }
    EXPECT_IMAGE_MATCHES(Finished(), "barline_kinds");
}

TEST_F(BarlineRenderTest, StrokesOfEachKind)
{
    // The barline at x = pixel 200.
    struct Case {
        int kind;
        Runs strokes;
        // Columns where the dots' ink is centred, left and right of the
        // strokes (0: none).
        int dotsLeft, dotsRight;
    };
    const Case cases[] = {
        {CBarline::single, {{198, 200}}, 0, 0},
        {CBarline::doubleBar, {{190, 192}, {198, 200}}, 0, 0},
        {CBarline::final, {{183, 185}, {191, 200}}, 0, 0},
        {CBarline::endRepeat, {{183, 185}, {191, 200}}, 174, 0},
        {CBarline::startRepeat, {{191, 200}, {206, 208}}, 0, 217},
        {CBarline::endStartRepeat, {{183, 185}, {191, 200}, {206, 208}}, 174, 217},
    };
    for (const Case& c : cases) {
        NewImage(Width, Height);
        CBarline barline(c.kind);
        DrawAt(barline, 2000);
        const std::string what = "kind " + std::to_string(c.kind);
        EXPECT_EQ(InkRuns(70), c.strokes) << what;
        EXPECT_EQ(InkRuns(130), c.strokes) << what;
        // From the staff's top line to its bottom line.
        EXPECT_EQ(InkRows(199), (std::pair<int, int>(60, 139))) << what;

        // The dots, centred on the middle spaces.
        for (int row : {90, 110}) {
            Runs runs = InkRuns(row);
            std::erase_if(runs, [&](const auto& r) {
                return std::find(c.strokes.begin(), c.strokes.end(), r) != c.strokes.end();
            });
            std::vector<int> centres;
            for (const auto& r : runs)
                centres.push_back((r.first + r.second) / 2);
            std::vector<int> expected;
            if (c.dotsLeft)
                expected.push_back(c.dotsLeft);
            if (c.dotsRight)
                expected.push_back(c.dotsRight);
            ASSERT_EQ(centres.size(), expected.size()) << what << " row " << row;
            for (size_t i = 0; i < centres.size(); ++i)
                EXPECT_NEAR(centres[i], expected[i], 1) << what << " row " << row;
        }
        // The two dots together are centred on the middle line.
        for (int centre : {c.dotsLeft, c.dotsRight}) {
            if (centre) {
                EXPECT_NEAR(InkCentreY(centre - 4, centre + 4), 100, 0.5) << what;
            }
        }
    }
}

TEST_F(BarlineRenderTest, ExtentChoosesTheVerticalReach)
{
    // A staff whose bar lines are joined to the next staff (its top line at
    // document y 1900) but do not cross the staff above.
    m_staff.geometry.barlineTop = 1400;
    m_staff.geometry.barlineBottom = 1900;
    m_staff.geometry.nextTopLine = 1900;
    const std::pair<int, int> expected[] = {{140, 189}, {60, 139}, {60, 189}};
    for (int extent = 0; extent < CBarline::ExtentCount; ++extent) {
        NewImage(Width, Height);
        CBarline barline(CBarline::single, extent);
        DrawAt(barline, 2000);
        EXPECT_EQ(InkRows(199), expected[extent]) << "extent " << extent;
    }
}

TEST_F(BarlineRenderTest, WithoutAStaffThatAnswersAFiveLineStaffIsAssumed)
{
    // Only the line distance and the origin are known: the bar line runs
    // over the five lines around the origin.
    m_staff.geometry.barlineTop = 0;
    m_staff.geometry.barlineBottom = 0;
    SetSignEnvironment(nullptr);
    CBarline barline;
    DrawAt(barline, 2000);
    EXPECT_EQ(InkRows(199), (std::pair<int, int>(60, 139)));
}

TEST_F(BarlineRenderTest, ColourOfTheElementOrOfInactiveVoices)
{
    CBarline barline(CBarline::endRepeat);
    barline.SetColor(RGB(255, 0, 0));
    DrawAt(barline, 2000);
    EXPECT_EQ(PixelAt(195, 70), Rgb(RGB(255, 0, 0)));
    EXPECT_EQ(PixelAt(174, 90), Rgb(RGB(255, 0, 0))) << "the dots take the colour too";
    EXPECT_EQ(m_dc->GetTextColor(), RGB(0, 0, 0));

    NewImage(Width, Height);
    SetItemColorDisplay(true);
    SetItemCurrentVoice(false);
    DrawAt(barline, 2000);
    EXPECT_EQ(PixelAt(195, 70), Rgb(g_DisplayColors[1]));
    EXPECT_EQ(PixelAt(174, 90), Rgb(g_DisplayColors[1]));

    NewImage(Width, Height);
    SetItemCurrentVoice(true);
    CBarline black;
    DrawAt(black, 2000);
    EXPECT_EQ(PixelAt(199, 70), Rgb(RGB(0, 0, 0)));
}

TEST_F(BarlineRenderTest, BarMarkerColourTellsWhetherTheBarWasComplete)
{
    struct Case {
        bool colourDisplay;
        uint8_t choice;
        COLORREF color;
    };
    const Case cases[] = {
        {false, 0, RGB(0, 0, 0)},
        {false, 1, RGB(0, 0, 0)},
        {false, 7, RGB(0, 0, 0)},
        {true, 0, g_DisplayColors[2]},
        {true, 1, g_DisplayColors[3]},
        {true, 7, g_DisplayColors[3]},
    };
    for (const Case& c : cases) {
        NewImage(Width, Height);
        SetItemColorDisplay(c.colourDisplay);
        CBarMarker marker(c.choice);
        marker.SetColor(RGB(0, 0, 255));  // an element colour plays no part
        DrawAt(marker, 2000);
        const std::string what = std::to_string(c.colourDisplay) + "/" + std::to_string(c.choice);
        EXPECT_EQ(PixelAt(198, 70), Rgb(c.color)) << what;
        EXPECT_EQ(PixelAt(199, 70), Rgb(c.color)) << what;
        EXPECT_TRUE(IsWhite(PixelAt(197, 70))) << what;
        EXPECT_TRUE(IsWhite(PixelAt(200, 70))) << what;
        // From the barline top to the barline bottom.
        EXPECT_TRUE(IsWhite(PixelAt(199, 59))) << what;
        EXPECT_FALSE(IsWhite(PixelAt(199, 60))) << what;
        EXPECT_FALSE(IsWhite(PixelAt(199, 139))) << what;
        EXPECT_TRUE(IsWhite(PixelAt(199, 140))) << what;
    }
}

TEST_F(BarlineRenderTest, NothingOutsideTheMusicPass)
{
    SetItemDrawPasses(true, false, false);
    CBarline barline(CBarline::endStartRepeat);
    DrawAt(barline, 2000);
    CBarMarker marker;
    DrawAt(marker, 3000);
    EXPECT_EQ(Finished(), testsupport::WhiteImage(Width, Height));
}

}  // namespace
