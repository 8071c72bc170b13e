#include "shell/MainApp.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/MessagePane.h"
#include "shell/frame/StatusPanes.h"

#include <gtest/gtest.h>

namespace {

TEST(MainStatusBar, PanesFollowCursorAndModes)
{
    CMainApp& app = GetMainApp();
    const bool chord = app.m_bChordMode, mouse = app.m_bMouseEntry;
    QImage glyphs(StatusGlyphs::BitmapWidth, StatusGlyphs::BitmapHeight, QImage::Format_RGB32);
    glyphs.fill(StatusGlyphs::Transparent);
    CMainStatusBar bar(glyphs);
    EXPECT_EQ(bar.Pane(4)->width(), 34);
    EXPECT_EQ(bar.Pane(5)->width(), 12);
    EXPECT_EQ(bar.Pane(6)->width(), 13);
    EXPECT_EQ(bar.Pane(8), nullptr);
    EXPECT_EQ(bar.MessagePane()->MessageText(), "Press F1, in order to receive assistance.");

    bar.ShowCursorPosition("2+1/4", 4, 9);
    EXPECT_EQ(bar.PageText(), "5");
    EXPECT_EQ(bar.SystemText(), "10");
    EXPECT_EQ(bar.TimeText(), "2+1/4");
    bar.ShowCursorPosition("2+1/4", -1, 9);
    EXPECT_EQ(bar.PageText(), "");
    EXPECT_EQ(bar.TimeText(), "");

    // Panes 6 and 7 toggle their mode and look sunken while it is on.
    app.m_bChordMode = false;
    EXPECT_TRUE(bar.IsPaneRaised(6));
    bar.ClickPane(6);
    EXPECT_TRUE(app.m_bChordMode);
    EXPECT_FALSE(bar.IsPaneRaised(6));
    bar.ClickPane(6);
    EXPECT_TRUE(bar.IsPaneRaised(6));
    EXPECT_FALSE(bar.IsPaneRaised(3));  // the time pane has the plain border

    // The others go to the frame.
    std::vector<int> clicked;
    bar.m_onPaneClicked = [&](int pane) { clicked.push_back(pane); };
    bar.ClickPane(1);
    bar.ClickPane(4);
    EXPECT_EQ(clicked, (std::vector<int>{1, 4}));
    app.m_bChordMode = chord;
    app.m_bMouseEntry = mouse;
}

}  // namespace
