#include "resources/StringIds.h"
#include "shell/frame/MainFrame.h"

#include "shell/core/MainApp.h"
#include "shell/frame/FrameResources.h"
#include "tests/shellframe/MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMenuBar>

// The main window with one document window, written out for a person to
// look at (bars, menu bar, status bar, splitter boxes and bars) beside the
// kept picture references/main-frame.png. Fonts differ between machines,
// so the pictures are compared by eye, not by pixel.
TEST(MainFrameScreenshot, MainWindowWithOneDocumentWindow)
{
    CIsolatedProfile profile;
    CMainApp app;
    CChildFrame::ResetFirstChild();
    CMapDocument document;
    document.SetTitle("Score 1");
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.resize(1000, 700);
    frame.show();
    frame.SetMenuResource(IDR_SCORE);
    ASSERT_NE(frame.CreateChildFrame(&document, MakeStubView), nullptr);
    frame.ShowCursorPosition("1+1/4", 0, 0);
    const QImage shot = frame.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1000, 700));
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    shot.save(QString(MELVORA_TEST_OUTPUT_DIR) + "/main-frame.png");
    FrameResources::StatusGlyphBitmap().scaled(82 * 6, 51 * 6).save(QString(MELVORA_TEST_OUTPUT_DIR) + "/status-glyphs.png");
    FrameResources::ToolBarStrip(402).scaled(19 * 16 * 3, 45).save(QString(MELVORA_TEST_OUTPUT_DIR) + "/note-value-bar.png");
}
