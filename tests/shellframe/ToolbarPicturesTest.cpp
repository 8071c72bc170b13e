#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/FrameResources.h"
#include "shell/frame/MainFrame.h"
#include "tests/shellframe/MainFrameTestSupport.h"
#include "tests/support/RenderCompare.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <string>
#include <vector>

namespace {
constexpr int BarResources[] = {128, 132, 145, 306, 317, 315, 304, 402, 313};

// The amount of drawing: the covered pixels, partly covered ones in part.
double Ink(const QImage& image)
{
    double n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) / 255.0;
    return n;
}

TEST(ToolbarPictures, EveryButtonHasItsOwnPictureAtBothSizes)
{
    std::vector<std::pair<unsigned, QImage>> seen;
    for (int resource : BarResources)
        for (unsigned id : FrameResources::ToolBarButtons(resource)) {
            if (!id)
                continue;
            const QImage small = FrameResources::ButtonPicture(id, 1);
            const QImage large = FrameResources::ButtonPicture(id, 2);
            ASSERT_EQ(small.size(), QSize(16, 15)) << id;
            ASSERT_EQ(large.size(), QSize(32, 30)) << id;
            // Drawn, and the 2x picture is the same drawing at twice the size.
            EXPECT_GT(Ink(small), 8) << id;
            EXPECT_NEAR(Ink(large) / 4, Ink(small), Ink(small) * 0.5) << id;
            // No two commands share a picture.
            for (const auto& [other, image] : seen)
                EXPECT_TRUE(other == id || image != small) << id << " looks like " << other;
            seen.push_back({id, small});
        }
    EXPECT_TRUE(FrameResources::ButtonPicture(1, 1).isNull());
}

TEST(ToolbarPictures, DirectFormattingBarCarriesTheToggles)
{
    const std::vector<unsigned> buttons = FrameResources::ToolBarButtons(317);
    for (unsigned id : {ID_TOGGLE_JUSTIFICATION, ID_TRIPLET, ID_ENHARMONIC_CHANGE, ID_TOGGLE_STACCATO, ID_TOGGLE_TENUTO,
                        ID_TOGGLE_INVISIBLE, ID_TOGGLE_NO_DURATION, ID_TOGGLE_SMALL, ID_GRACE_NOTE,
                        ID_TOGGLE_FORCED_ACCIDENTAL, ID_TOGGLE_SUPPRESS_ACCIDENTAL,
                        ID_TOGGLE_MUTE})
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), id), buttons.end()) << id;
}

TEST(ToolbarPictures, StripKeepsTheLightGreyGroundTransparent)
{
    // The bars cut their images from the strip by the light grey key; a
    // picture must not use that grey itself, or parts of it would vanish.
    for (int resource : BarResources) {
        const QImage strip = FrameResources::ToolBarStrip(resource);
        int index = 0;
        for (unsigned id : FrameResources::ToolBarButtons(resource)) {
            if (!id)
                continue;
            const QImage cut = ToolbarImage(strip, index++);
            const QImage picture = FrameResources::ButtonPicture(id, 1);
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 16; ++x)
                    if (qAlpha(picture.pixel(x, y)) == 255)
                        ASSERT_EQ(qAlpha(cut.pixel(x, y)), 255) << id << " at " << x << "," << y;
        }
    }
}

// The bars as a person sees them: each bar's buttons at 1x and at 2x.
TEST(ToolbarPictures, BarsLookRight)
{
    for (int scale : {1, 2}) {
        int width = 0;
        for (int resource : BarResources)
            width = std::max<int>(width, int(FrameResources::ToolBarButtons(resource).size()) * 23 * scale);
        QImage sheet(width, int(std::size(BarResources)) * 22 * scale, QImage::Format_RGB32);
        sheet.fill(QColor(192, 192, 192));
        QPainter p(&sheet);
        int row = 0;
        for (int resource : BarResources) {
            int column = 0;
            for (unsigned id : FrameResources::ToolBarButtons(resource)) {
                if (id)
                    p.drawImage(column * 23 * scale + 3 * scale, row * 22 * scale + 3 * scale,
                                FrameResources::ButtonPicture(id, scale));
                ++column;
            }
            ++row;
        }
        p.end();
        EXPECT_IMAGE_MATCHES(sheet, "toolbars@" + std::to_string(scale) + "x");
        if (scale == 1) {
            // Disabled, every button embossed: smoothed edges would turn
            // each picture into a blob.
            for (int y = 0; y < sheet.height(); y += 22)
                for (int x = 0; x < sheet.width(); x += 23)
                    DrawDisabledImage(sheet, QRect(x, y, 23, 22), QColor(192, 192, 192), QColor(255, 255, 255),
                                      QColor(128, 128, 128));
            EXPECT_IMAGE_MATCHES(sheet, "toolbars-disabled@1x");
        }
    }
}
TEST(ToolbarPictures, FrameButtonsDrawTheirLargePictureAtTwiceTheDensity)
{
    CIsolatedProfile profile;
    CMainApp app;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    for (int b = 0; b < CMainFrame::BarCount; ++b) {
        const CToolBarEx* bar = frame.ToolBar(CMainFrame::Bar(b));
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            const CToolBarExButton* button = bar->Button(i);
            ASSERT_EQ(button->LargeImage().size(), QSize(32, 30)) << button->CommandId();
            const QImage small = button->Render(false, 1);
            const QImage large = button->Render(false, 2);
            ASSERT_EQ(large.size(), small.size() * 2) << button->CommandId();
            // Drawn afresh at 2x, not the 1x button enlarged.
            EXPECT_NE(large, small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation))
                << button->CommandId();
        }
    }
}

}  // namespace
