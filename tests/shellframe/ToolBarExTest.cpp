#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/CommandManager.h"

#include <gtest/gtest.h>

#include <QAction>

namespace {

const QColor Face(192, 192, 192), Highlight(255, 255, 255), Shadow(128, 128, 128);

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

TEST(DisabledImage, InkBecomesShadowWithAHighlightCopyBelowRight)
{
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(Face);
    image.setPixel(1, 1, qRgb(0, 0, 0));     // ink
    image.setPixel(4, 1, qRgb(255, 0, 0));   // any colour is ink
    image.setPixel(3, 4, qRgb(255, 255, 255));  // highlight counts as empty
    image.setPixel(5, 5, qRgb(0, 0, 0));     // its copy falls off the image
    DrawDisabledImage(image, image.rect(), Face, Highlight, Shadow);

    EXPECT_EQ(At(image, 1, 1), Shadow.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(image, 2, 2), Highlight.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(image, 4, 1), Shadow.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(image, 5, 2), Highlight.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(image, 3, 4), Face.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(image, 5, 5), Shadow.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(image, 0, 0), Face.rgb() & 0xFFFFFFu);

    // Shadow wins where the highlight copy meets other ink.
    QImage diagonal(4, 4, QImage::Format_ARGB32);
    diagonal.fill(Face);
    diagonal.setPixel(1, 1, qRgb(0, 0, 0));
    diagonal.setPixel(2, 2, qRgb(0, 0, 0));
    DrawDisabledImage(diagonal, diagonal.rect(), Face, Highlight, Shadow);
    EXPECT_EQ(At(diagonal, 2, 2), Shadow.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(diagonal, 3, 3), Highlight.rgb() & 0xFFFFFFu);

    // Only the rectangle is touched.
    QImage corner(4, 4, QImage::Format_ARGB32);
    corner.fill(qRgb(0, 0, 0));
    DrawDisabledImage(corner, QRect(0, 0, 2, 2), Face, Highlight, Shadow);
    EXPECT_EQ(At(corner, 0, 0), Shadow.rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(corner, 3, 3), 0u);
}

TEST(ToolbarImages, LightGreyIsTransparentAndIndexesAreChecked)
{
    QImage strip(32, 15, QImage::Format_RGB32);
    strip.fill(qRgb(192, 192, 192));
    strip.setPixel(16 + 3, 4, qRgb(0, 0, 128));
    const QImage second = ToolbarImage(strip, 1);
    ASSERT_EQ(second.size(), QSize(16, 15));
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);
    EXPECT_EQ(second.pixel(3, 4), qRgb(0, 0, 128));
    EXPECT_TRUE(ToolbarImage(strip, 2).isNull());
    EXPECT_TRUE(ToolbarImage(strip, -1).isNull());
    EXPECT_TRUE(ToolbarImage(QImage(16, 10, QImage::Format_RGB32), 0).isNull());
}

// A bar of three buttons whose states the test sets through the update pass.
struct ToolBarFixture : ::testing::Test {
    CCommandManager commands;
    CCmdTarget frame;
    CToolBarEx bar{"Notes"};
    int check[3] = {0, 0, 0};
    bool enabled[3] = {true, true, true};

    ToolBarFixture()
    {
        commands.SetChain([this] { return std::vector<CCmdTarget*>{&frame}; });
        QImage strip(48, 15, QImage::Format_RGB32);
        strip.fill(qRgb(192, 192, 192));
        for (int i = 0; i < 3; ++i)
            for (int y = 3; y < 12; ++y)
                strip.setPixel(16 * i + 8, y, qRgb(0, 0, 0));  // a stem
        bar.LoadToolBar(commands, strip, {ID_NOTE_VALUE_HALF, 0, ID_NOTE_VALUE_QUARTER, ID_NOTE_VALUE_EIGHTH});
        for (int i = 0; i < 3; ++i) {
            const unsigned id = ID_NOTE_VALUE_HALF + unsigned(i);
            frame.OnCommand(id, [](unsigned) {});
            frame.OnUpdateCommand(id, [this, i](CCmdUI& ui) {
                ui.Enable(enabled[i]);
                ui.SetCheck(check[i]);
            });
        }
    }
    QImage Render(int index, bool hot = false)
    {
        return bar.Button(index)->Render(hot);
    }
};

TEST_F(ToolBarFixture, CheckedIsSunkenAndIndeterminateOnlyDithered)
{
    const CBarColors& c = BarColors();
    ASSERT_EQ(bar.ButtonCount(), 3);
    EXPECT_EQ(bar.CommandToIndex(ID_NOTE_VALUE_QUARTER), 1);
    check[0] = 1;
    check[1] = 2;
    commands.UpdateCommand(ID_NOTE_VALUE_HALF);
    bar.OnUpdateCmdUI(commands);

    const QImage checked = Render(0);
    EXPECT_EQ(checked.pixel(0, 0), c.buttonShadow.rgb());
    EXPECT_EQ(checked.pixel(22, 21), c.buttonHighlight.rgb());
    // Dither inside, two pixels in: face and highlight alternate.
    EXPECT_NE(checked.pixel(2, 2), checked.pixel(3, 2));
    // The image sits one pixel right and down when pressed: (23-16)/2 + 8 + 1.
    EXPECT_EQ(checked.pixel(12, 10), qRgb(0, 0, 0));

    const QImage indeterminate = Render(1);
    EXPECT_EQ(indeterminate.pixel(0, 0), c.buttonFace.rgb());
    EXPECT_EQ(indeterminate.pixel(22, 21), c.buttonFace.rgb());
    EXPECT_NE(indeterminate.pixel(2, 2), indeterminate.pixel(3, 2));
    EXPECT_EQ(indeterminate.pixel(11, 10), qRgb(0, 0, 0));
    // The menu shows both as checked.
    EXPECT_TRUE(commands.Action(ID_NOTE_VALUE_HALF)->isChecked());
    EXPECT_TRUE(commands.Action(ID_NOTE_VALUE_QUARTER)->isChecked());

    // Hot and not checked: raised, no dither.
    const QImage hot = Render(2, true);
    EXPECT_EQ(hot.pixel(0, 0), c.buttonHighlight.rgb());
    EXPECT_EQ(hot.pixel(22, 21), c.buttonShadow.rgb());
    EXPECT_EQ(hot.pixel(2, 2), hot.pixel(3, 2));
}

TEST_F(ToolBarFixture, DisabledCheckedButtonHasNoFrameNoDitherAndAnEmbossedImage)
{
    const CBarColors& c = BarColors();
    check[0] = 1;
    enabled[0] = false;
    bar.OnUpdateCmdUI(commands);
    const QImage image = Render(0);
    EXPECT_EQ(image.pixel(0, 0), c.buttonFace.rgb());
    EXPECT_EQ(image.pixel(2, 2), c.buttonFace.rgb());
    EXPECT_EQ(image.pixel(3, 2), c.buttonFace.rgb());
    // The stem (drawn at x 12 with the pressed offset) is shadow with a
    // highlight line to its right.
    EXPECT_EQ(image.pixel(12, 8), c.buttonShadow.rgb());
    EXPECT_EQ(image.pixel(13, 8), c.buttonHighlight.rgb());
}

TEST_F(ToolBarFixture, MarkedButtonHasABlueInnerFrame)
{
    bar.SetHotButton(2);
    EXPECT_EQ(bar.MarkedButton(), 2);
    EXPECT_EQ(Render(2).pixel(1, 5), qRgb(0, 0, 255));
    EXPECT_EQ(Render(1).pixel(1, 5), BarColors().buttonFace.rgb());
    bar.SetHotButton(7);
    EXPECT_EQ(bar.MarkedButton(), -1);
}

TEST_F(ToolBarFixture, UpdatePassReportsOnlyChangedButtons)
{
    bar.OnUpdateCmdUI(commands);
    EXPECT_EQ(bar.OnUpdateCmdUI(commands), 0);
    check[1] = 2;
    EXPECT_EQ(bar.OnUpdateCmdUI(commands), 1);
    check[1] = 1;  // indeterminate to checked is a change too
    enabled[2] = false;
    EXPECT_EQ(bar.OnUpdateCmdUI(commands), 2);
    EXPECT_EQ(bar.OnUpdateCmdUI(commands), 0);
}

TEST_F(ToolBarFixture, FlatLookMapsToAutoRaise)
{
    EXPECT_TRUE(bar.FlatLook());
    EXPECT_TRUE(bar.Button(0)->autoRaise());
    bar.SetFlatLook(false);
    EXPECT_FALSE(bar.Button(0)->autoRaise());
    bar.SetFlatLook(true);
    EXPECT_TRUE(bar.Button(2)->autoRaise());
}

TEST_F(ToolBarFixture, TooltipsAreSubstituted)
{
    CMainApp& theApp = GetMainApp();
    const auto from = theApp.m_spellFrom, to = theApp.m_spellTo;
    const bool alt = theApp.m_bDurationKeysAlt;
    theApp.m_spellFrom = {"Colour"};
    theApp.m_spellTo = {"Color"};
    CToolBarEx::SetToolTipFunction([](unsigned id) {
        return id == ID_NOTE_VALUE_QUARTER ? std::string("Crotchet (\xF0" "43)") : std::string("Colours");
    });

    theApp.m_bDurationKeysAlt = false;
    EXPECT_EQ(bar.ButtonToolTip(1), "Crotchet (4)");
    theApp.m_bDurationKeysAlt = true;
    EXPECT_EQ(bar.ButtonToolTip(1), "Crotchet (3)");
    EXPECT_EQ(bar.ButtonToolTip(0), "Colors");
    EXPECT_EQ(bar.ButtonToolTip(5), "");

    // The default takes the text after the prompt.
    CToolBarEx::SetToolTipFunction(nullptr);
    EXPECT_EQ(CToolBarEx::DefaultToolTip(IDS_IDLE_PROMPT), "");

    theApp.m_spellFrom = from;
    theApp.m_spellTo = to;
    theApp.m_bDurationKeysAlt = alt;
}

}  // namespace
