// File/Open of a score of many systems in the running program: the status
// bar's progress indicator stands from the read of the records to the format
// of the last system, its bar growing with each system formatted, and goes
// when the window is there; the window's view formats nothing again.
#include "RunningProgram.h"

#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemLayoutHooks.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/signs/Barline.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Sample {
    bool shown = false;
    int value = -1;
    int maximum = 0;
    bool waiting = false;
};

CMainFrame* g_frame = nullptr;
std::vector<Sample> g_samples;

// Each system's own format, then what the status bar shows.
void FormatAndLook(CSystem& system)
{
    SetSystemFormatHook(nullptr);
    system.Format();
    SetSystemFormatHook(&FormatAndLook);
    Sample s;
    if (QProgressBar* bar = g_frame->findChild<QProgressBar*>()) {
        s.shown = bar->isVisible();
        s.value = bar->value();
        s.maximum = bar->maximum();
    }
    const QCursor* cursor = QGuiApplication::overrideCursor();
    s.waiting = cursor && cursor->shape() == Qt::WaitCursor;
    g_samples.push_back(s);
}

class OpenProgress : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        ShowMainWindow();
        g_frame = frame;
    }
    void TearDown() override
    {
        SetSystemFormatHook(nullptr);
        g_frame = nullptr;
        RunningProgram::TearDown();
    }

    // Systems of two staves of four bars each.
    std::string WriteLongScore(int systems)
    {
        Score score;
        score.OnNewDocument();
        while (score.GetTemplate().GetCount() < 2)
            score.GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
        for (int n = 1; n < systems; ++n) {
            auto* system = new CSystem(&score, CSystem::modeOneStaff);
            auto* staff = new CStaff(system, true);
            staff->SetTemplateIndex(1);
            system->InsertStaffAt(1, staff);
            for (int s = 0; s < 2; ++s) {
                CVoice& voice = *system->GetStaff(s)->GetVoice(0);
                for (int i = 0; i < 16; ++i) {
                    voice.InsertElement(new CChord(CDurationItem::Quarter, 0, (i + n + s) % 7, 0));
                    if (i % 4 == 3)
                        voice.InsertElement(new CBarline);
                }
            }
            score.InsertSystemAt(n, system);
        }
        score.FormatSystems(0, score.GetSystemCount() - 1);
        score.LayoutPages(true);
        const std::string path = (m_root / "long.qnd").string();
        EXPECT_TRUE(score.OnSaveDocument(path));
        return path;
    }
};

TEST_F(OpenProgress, TheBarGrowsThroughTheFormatOfEverySystem)
{
    constexpr int Systems = 24;
    const std::string path = WriteLongScore(Systems);
    g_samples.clear();
    SetSystemFormatHook(&FormatAndLook);
    auto* opened = dynamic_cast<Score*>(m_app->OpenDocumentFile(path));
    SetSystemFormatHook(nullptr);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->GetSystemCount(), Systems);
    // One format a system: the read's; the window's view adds none.
    ASSERT_EQ(g_samples.size(), size_t(Systems));
    for (size_t i = 0; i < g_samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(g_samples[i].shown);
        EXPECT_TRUE(g_samples[i].waiting);
        EXPECT_GT(g_samples[i].value, 0) << "the records filled a part";
        if (i > 0)
            EXPECT_GE(g_samples[i].value, g_samples[i - 1].value);
    }
    // Each sample is taken before its own system moves the bar: the first
    // shows the records' part, the last all but one system's.
    EXPECT_LT(g_samples.front().value, g_samples.front().maximum / 2);
    EXPECT_GT(g_samples.back().value, g_samples.back().maximum * 9 / 10);
    EXPECT_GT(g_samples[Systems / 2].value, g_samples.front().value);
    EXPECT_LT(g_samples[Systems / 2].value, g_samples.back().value);
    // The indicator went with the open.
    QApplication::processEvents();
    const QProgressBar* bar = frame->findChild<QProgressBar*>();
    EXPECT_TRUE(bar == nullptr || !bar->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
