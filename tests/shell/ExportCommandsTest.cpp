// The export commands of a score window run in the started program: TIFF
// files named after the score and written at the chosen resolution, the
// view's displays as they were afterwards whatever the outcome, and the
// metafile copy on the clipboard at its size.
#include "ExternalTools.h"
#include "SettingsEnvironment.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/export/MetafileExportDialog.h"
#include "dialogs/export/TiffExportDialog.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"
#include "platform/settings/Settings.h"
#include "shell/core/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/export/MetafileExport.h"
#include "shell/export/TiffExport.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramFolders.h"
#include "views/score/ScoreView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;
using namespace externaltools;

namespace {

// Starts the program on a new score file, runs export commands through the frame's command manager
// and answers their dialogs from a callback. StartWith has to succeed before Run, since it sets
// the frame that Run uses. The tests then look at what the export left behind: files under m_root,
// recorded messages, settings, the clipboard's bytes and a snapshot of the display switches taken
// before and after.
class ExportCommands : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        // The folder and the variable are set before the program object is made, so they hold for
        // its whole start.
        SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
        setenv("MELVORA_NO_SOUND", "1", 1);
        m_app = std::make_unique<CProgramApp>();
        CChildFrame::ResetFirstChild(true);
    }
    void TearDown() override
    {
        // The callbacks capture locals of the test body by reference, and those are gone by now,
        // so the runner is cleared before ExitInstance could show a dialog.
        SetModalRunner({});
        // A start that failed may have left no shell, and then there is nothing to exit.
        if (GetAppShell())
            m_app->ExitInstance();
        m_app.reset();
        unsetenv("MELVORA_NO_SOUND");
        SettingsEnvironment::TearDown();
    }

    // The program with the score file open in its window.
    ScoreView* StartWith(const std::string& file)
    {
        if (!m_app->InitInstance({file}))
            return nullptr;
        // The shell keeps ownership of the frame. When InitInstance fails, frame stays null, which
        // is why a test must stop on a null view before it calls Run.
        frame = GetAppShell()->frame.get();
        frame->showNormal();
        frame->resize(1000, 700);
        QApplication::processEvents();
        return dynamic_cast<ScoreView*>(frame->FindActiveView());
    }
    std::string ScoreFile(const std::string& name)
    {
        const std::string path = (m_root / name).string();
        // A failed write is recorded as a test failure, but the path is returned all the same.
        EXPECT_TRUE(WriteNewScoreFile(path));
        return path;
    }
    // Runs a command of the score window with the dialog's answer.
    void Run(unsigned id, std::function<int(QDialog&)> answer)
    {
        SetModalRunner(std::move(answer));
        // Execute returns after the dialog has been answered, so the runner can be removed right
        // behind it and the results checked at once.
        EXPECT_TRUE(frame->Commands().Execute(id)) << id;
        SetModalRunner({});
    }
    // Two values belong to the view and three to the application. The defaulted comparison takes
    // in all five, so one check covers the whole state.
    struct Displays {
        bool color, page;
        int colorView, pageView;
        bool bright;
        bool operator==(const Displays&) const = default;
    };
    Displays DisplaysOf(ScoreView& view) const
    {
        const CMainApp& app = GetMainApp();
        return {view.IsColorInfo(), view.IsPageLayout(), app.m_nColorView, app.m_nPageView, app.m_bBrightLines};
    }

    std::unique_ptr<CProgramApp> m_app;
    CMainFrame* frame = nullptr;
};

// Pages enough for the score to reach a second page.
void FillTwoPages(Score& score)
{
    ScoreAddress at{0, 0, 0, 1};
    for (int s = 0; s < 14; ++s) {
        if (s > 0) {
            // From the second pass on, the address is the end of the voice in the system before,
            // given by its element count, so the split falls behind the notes already there.
            at = ScoreAddress{s - 1, 0, 0, score.GetSystems()[size_t(s - 1)]->GetStaff(0)->GetVoice(0)->GetCount()};
            score.SplitSystem(at);
        }
        // Eight chords in each of 14 passes make 112. The third argument runs from -4 to 4: s = 1
        // and i = 2 give 7 % 9 - 4 = 3.
        for (int i = 0; i < 8; ++i)
            score.InsertElementAt(at, new CChord(CDurationItem::Quarter, 0, (i * 3 + s) % 9 - 4, 0));
    }
    score.CloseUndoStepText("Insert note");
    score.LayoutPages(false);
}

}  // namespace

TEST_F(ExportCommands, TiffFilesAreNamedAfterTheScoreAndCountOn)
{
    const std::string file = ScoreFile("a.qnd");
    ScoreView* view = StartWith(file);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> proposed;
    for (int i = 0; i < 3; ++i)
        Run(ID_FILE_EXPORT_TIFF, [&](QDialog& d) {
            auto& tiff = dynamic_cast<CTiffExportDialog&>(d);
            // The name is read before the answer and accepted unchanged. Each run therefore finds
            // the files of the earlier ones and has to propose the next free name: a.tif,
            // a-01.tif, a-02.tif.
            proposed.push_back(tiff.m_strFileName);
            tiff.SetDlgItemText(1302, "100");
            return IDOK;
        });
    EXPECT_EQ(proposed, (std::vector<std::string>{(m_root / "a.tif").string(), (m_root / "a-01.tif").string(),
                                                  (m_root / "a-02.tif").string()}));
    for (const std::string& p : proposed)
        EXPECT_TRUE(fs::exists(p)) << p;
    // The choices are remembered.
    EXPECT_EQ(ReadSettingString("General", "TIFF", ""), "1,100,1");
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_F(ExportCommands, CancelAndFileErrorsLeaveTheDisplaysAsTheyWere)
{
    ScoreView* view = StartWith(ScoreFile("b.qnd"));
    ASSERT_NE(view, nullptr);
    for (bool colour : {false, true}) {
        view->SetColorInfo(colour);
        GetMainApp().m_nColorView = colour;
        // Taken after both colour switches are set, so it is the state that the cancelled and the
        // failed export must each bring back.
        const Displays before = DisplaysOf(*view);
        Run(ID_FILE_EXPORT_TIFF, [&](QDialog& d) {
            // While the dialog shows, colours are off.
            EXPECT_FALSE(view->IsColorInfo());
            EXPECT_EQ(dynamic_cast<CTiffExportDialog&>(d).m_nPageWidth > 20000, true);
            return IDCANCEL;
        });
        EXPECT_EQ(DisplaysOf(*view), before) << colour;

        // A target that cannot be written: the message, no file, all back.
        m_messages.Clear();
        Run(ID_FILE_EXPORT_TIFF, [&](QDialog& d) {
            auto& tiff = dynamic_cast<CTiffExportDialog&>(d);
            tiff.SetDlgItemText(1301, (m_root / "no-folder" / "x.tif").string());
            return IDOK;
        });
        // Has to stop the test on failure, because the next line reads the first request.
        ASSERT_EQ(m_messages.Requests().size(), 1u);
        EXPECT_NE(m_messages.Requests()[0].text.find("was not found"), std::string::npos);
        EXPECT_EQ(DisplaysOf(*view), before) << colour;
    }

    // A write that fails part way (the file size limit): nothing of the
    // target stays.
    m_messages.Clear();
    const fs::path target = m_root / "partly.tif";
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ ends the process by default. Ignored, it lets the write beyond the limit fail with
    // an error that the export can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowering the soft limit alone keeps the hard one, so the process may raise it again
    // afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    Run(ID_FILE_EXPORT_TIFF, [&](QDialog& d) {
        auto& tiff = dynamic_cast<CTiffExportDialog&>(d);
        tiff.SetDlgItemText(1301, target.string());
        // The high resolution makes the file outgrow 4096 bytes, so the write starts well and
        // fails later.
        tiff.SetDlgItemText(1302, "600");
        return IDOK;
    });
    // The limit holds for the whole process, including files the test run itself writes, so it is
    // lifted as soon as the command is done.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ExportCommands, PageTwoExportsAtItsResolutionWithoutThePageFrame)
{
    ScoreView* view = StartWith(ScoreFile("two.qnd"));
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    FillTwoPages(*score);
    ASSERT_GE(score->GetPageCount(), 2);
    // The cursor in a system of page 2.
    int system = 0;
    // GetPage counts from 0, so the loop stops at the first system of the second page. If there is
    // none, it runs to the system count and the assertion below ends the test.
    while (system < score->GetSystemCount() && score->GetSystems()[size_t(system)]->GetPage() < 1)
        ++system;
    ASSERT_LT(system, score->GetSystemCount());
    // Anchor and end at the same address make a plain cursor without a selected range.
    view->GetSelection().SetAnchor({system, 0, 0, 0});
    view->GetSelection().SetEnd({system, 0, 0, 0});
    const fs::path target = m_root / "page2.tif";
    Run(ID_FILE_EXPORT_TIFF, [&](QDialog& d) {
        auto& tiff = dynamic_cast<CTiffExportDialog&>(d);
        // A click, unlike setting the state directly, also runs what the dialog has connected to
        // the button.
        static_cast<QAbstractButton*>(tiff.GetDlgItem(1401))->click();
        tiff.SetDlgItemText(1301, target.string());
        tiff.SetDlgItemText(1302, "300");
        return IDOK;
    });
    ASSERT_TRUE(fs::exists(target));
    if (!HasPillow())
        GTEST_SKIP() << "Pillow is not installed";
    std::string out;
    // Counts black pixels in the two outermost rows and columns of each side, where a page frame
    // would show, and then samples every second pixel both ways for music. The script keeps to
    // single quotes inside, as the shell gets it in double quotes.
    const std::string script =
        "import sys; from PIL import Image; im=Image.open(sys.argv[1]); w,h=im.size; px=im.load(); "
        "edge=sum(1 for x in range(w) for y in (0,1,h-2,h-1) if px[x,y]==0)+"
        "sum(1 for y in range(h) for x in (0,1,w-2,w-1) if px[x,y]==0); "
        "ink=sum(1 for y in range(0,h,2) for x in range(0,w,2) if px[x,y]==0); "
        "print(w, h, im.info.get('dpi'), edge, ink > 1000)";
    ASSERT_EQ(RunTool(Python() + " -c \"" + script + "\" '" + target.string() + "'", out), 0) << out;
    // The whole sheet at 300 dpi; no frame along its edges; music on it.
    EXPECT_EQ(out.substr(0, out.find(' ')), "2496") << out;
    EXPECT_NE(out.find("(300.0, 300.0) 0 True"), std::string::npos) << out;
    fs::copy_file(target, fs::path(MELVORA_TEST_OUTPUT_DIR) / "tiff-export-page2.tif",
                  fs::copy_options::overwrite_existing);
}

TEST_F(ExportCommands, TheMetafileAtFullSizeIsTheSameAtEveryZoom)
{
    ScoreView* view = StartWith(ScoreFile("c.qnd"));
    ASSERT_NE(view, nullptr);
    struct Picture {
        int32_t frameWidth, frameHeight, wmfX, wmfY;
    };
    auto copy = [&](int32_t zoom, bool fullSize) {
        view->SetZoom(zoom);
        // Emptied first, so that what is read below can come only from this export and not from an
        // earlier one.
        QApplication::clipboard()->clear();
        Run(ID_FILE_EXPORT_METAFILE, [&](QDialog& d) {
            auto& dialog = dynamic_cast<CMetafileExportDialog&>(d);
            dialog.m_bFullSize = fullSize;
            dialog.UpdateData(false);
            return IDOK;
        });
        const QMimeData* data = QApplication::clipboard()->mimeData();
        Picture p{};
        if (!data)
            return p;
        const QByteArray emf = data->data("image/x-emf");
        const QByteArray wmf = data->data("image/x-wmf");
        EXPECT_FALSE(data->data("image/svg+xml").isEmpty());
        // Puts a little-endian number together byte by byte. The step through uint8_t keeps a byte
        // above 127 from being sign-extended. The index is not checked here, so the size tests
        // below must cover the highest offset read.
        auto i32 = [](const QByteArray& b, int at) {
            return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24);
        };
        auto u16 = [](const QByteArray& b, int at) { return int(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
        // The last field read starts at 36 and takes four bytes, hence 40. A missing or shorter
        // picture leaves the zeros of p.
        if (emf.size() >= 40) {
            // The frame of the header: 0.01 mm.
            p.frameWidth = i32(emf, 32) - i32(emf, 24);
            p.frameHeight = i32(emf, 36) - i32(emf, 28);
        }
        if (wmf.size() >= 22 && u16(wmf, 0) == 0xCDD7) {
            const int inch = u16(wmf, 14);
            // An inch is 2540 hundredths of a millimetre, so this brings the size to the unit of
            // the other picture's frame. With 1270 units to the inch each unit counts 2.
            p.wmfX = (u16(wmf, 10) - u16(wmf, 6)) * (2540 / inch);
            p.wmfY = (u16(wmf, 12) - u16(wmf, 8)) * (2540 / inch);
        }
        return p;
    };
    const Picture half = copy(5000, true), twice = copy(20000, true);
    // Without this check two empty pictures, all zeros, would pass the comparisons that follow.
    EXPECT_GT(half.frameWidth, 0);
    EXPECT_NEAR(half.frameWidth, twice.frameWidth, 2);
    EXPECT_NEAR(half.frameHeight, twice.frameHeight, 2);
    EXPECT_NEAR(half.wmfX, twice.wmfX, 4);
    EXPECT_NEAR(half.wmfY, twice.wmfY, 4);
    EXPECT_NEAR(half.wmfX, half.frameWidth, 30);
    // Without the option the picture is the window at its zoom.
    const Picture zoomed = copy(20000, false);
    // At zoom 20000 the window's picture is half as wide as the one at full size. Doubling it
    // doubles its rounding too, hence the wider tolerance.
    EXPECT_NEAR(zoomed.frameWidth * 2, twice.frameWidth, 4);
    EXPECT_EQ(ReadSettingString("General", "WMF", ""), "0,0,1");
    // Stems as lines only for the time of the export.
    EXPECT_FALSE(GetMainApp().m_bWmfLinesActive);
}
