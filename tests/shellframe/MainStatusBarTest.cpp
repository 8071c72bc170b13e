/*
 * Drives the status bar directly and reads back pane widths, texts and borders, with no frame
 * window around it. The first test changes mode flags on the shared application object, and the
 * second installs a key lock reader, so each undoes its change at the end. The glyph image is a
 * blank fill in both, which is enough because no pixels are compared.
 */
#include "shell/core/MainApp.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/MessagePane.h"
#include "shell/frame/StatusPanes.h"
#include "platform/ui/KeyLocks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

TEST(MainStatusBar, PanesFollowCursorAndModes)
{
    CMainApp& app = GetMainApp();
    // The flags live in the object GetMainApp() returns, which outlasts this test, so they are
    // saved here and written back at the end.
    const bool chord = app.m_bChordMode, mouse = app.m_bMouseEntry;
    QImage glyphs(StatusGlyphs::BitmapWidth, StatusGlyphs::BitmapHeight, QImage::Format_RGB32);
    glyphs.fill(StatusGlyphs::Transparent);
    CMainStatusBar bar(glyphs);
    EXPECT_EQ(bar.Pane(4)->width(), 34);
    EXPECT_EQ(bar.Pane(5)->width(), 12);
    EXPECT_EQ(bar.Pane(6)->width(), 13);
    EXPECT_EQ(bar.Pane(8), nullptr);
    EXPECT_EQ(bar.MessagePane()->MessageText(), "Press F1, in order to receive assistance.");

    // Page and system go in counted from zero and are shown counted from one: 4 reads "5" and 9
    // reads "10".
    bar.ShowCursorPosition("2+1/4", 4, 9);
    EXPECT_EQ(bar.PageText(), "5");
    EXPECT_EQ(bar.SystemText(), "10");
    EXPECT_EQ(bar.TimeText(), "2+1/4");
    // A page of -1 means there is no position, so the time goes blank too although a time text is
    // passed.
    bar.ShowCursorPosition("2+1/4", -1, 9);
    EXPECT_EQ(bar.PageText(), "");
    EXPECT_EQ(bar.TimeText(), "");

    // Panes 6 and 7 toggle their mode and look sunken while it is on.
    app.m_bChordMode = false;
    // The flag was assigned directly, without telling the bar, so the border must be worked out
    // from the flag itself.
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

TEST(MainStatusBar, KeyIndicatorsShowTheirNamesWhileTheLockIsOn)
{
    QImage glyphs(StatusGlyphs::BitmapWidth, StatusGlyphs::BitmapHeight, QImage::Format_RGB32);
    glyphs.fill(StatusGlyphs::Transparent);
    // Offscreen the system cannot tell: every lock reads off.
    EXPECT_EQ(ReadSystemKeyLocks(), CKeyLockState{});

    CKeyLockState state{true, false, true};
    // The reader holds a reference to the local state, so assigning to it later changes what the
    // next read returns.
    SetKeyLockReader([&state] { return state; });
    CMainStatusBar bar(glyphs, true);
    // Eight standing panes plus three indicators make 11, so the indicators have indexes 8 to 10,
    // in the order of the three lock values.
    EXPECT_EQ(bar.PaneCount(), 11);
    EXPECT_EQ(bar.PaneText(8), QStringLiteral("UF"));
    EXPECT_EQ(bar.PaneText(9), QString());
    EXPECT_EQ(bar.PaneText(10), QStringLiteral("RF"));
    for (int pane = 8; pane <= 10; ++pane)
        EXPECT_GT(bar.Pane(pane)->width(), 0) << pane;
    EXPECT_EQ(bar.Pane(11), nullptr);

    // A key event anywhere in the program reads the locks again.
    state = {false, true, false};
    // The edit field has no tie to the bar, and no bar method is called between the event and the
    // checks.
    QLineEdit edit;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_NumLock, Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(bar.PaneText(8), QString());
    EXPECT_EQ(bar.PaneText(9), QStringLiteral("NUM"));
    EXPECT_EQ(bar.PaneText(10), QString());

    // Without the setting there are no indicator panes to update.
    CMainStatusBar plain(glyphs);
    EXPECT_EQ(plain.PaneCount(), 8);
    EXPECT_EQ(plain.Pane(8), nullptr);
    EXPECT_EQ(plain.PaneText(9), QString());
    // An empty reader replaces the one that refers to the local state before that variable goes
    // out of scope.
    SetKeyLockReader({});
}

}  // namespace
