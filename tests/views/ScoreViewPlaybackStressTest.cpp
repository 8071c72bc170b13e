// System playback of a score document while the user edits it on the
// interface thread: elements inserted and removed through the document,
// systems added and taken away. The edits take no lock of their own; the
// interface thread holds the score lock while it handles events, so the
// playback thread must only ever see the score between two events. Run
// under ThreadSanitizer by scripts/tsan.sh.
#include "tests/views/ScoreViewFixture.h"

#include "sound/core/MidiOutPort.h"
#include "sound/core/PlayState.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"

#include <QEventLoop>
#include <QTimer>

#include <random>

namespace {

class ScoreViewPlaybackStressTest : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        g_PlayState = PlayStateIdle;
        recorder = std::make_shared<CRecordingMidiOutBackend>(SteadySoundClock(), 1);
        port.SetBackend(recorder);
        ASSERT_TRUE(port.Open());
        m_savedPort = ScoreView::SetPlaybackMidiPort(&port);
        m_savedRepeat = GetMainApp().m_bRepeat;
    }
    void TearDown() override
    {
        ScoreViewTest::TearDown();
        g_PlayState = PlayStateIdle;
        ScoreView::SetPlaybackMidiPort(m_savedPort);
        GetMainApp().m_bRepeat = m_savedRepeat;
    }

    CChord* RandomChord(std::mt19937& random)
    {
        return new CChord(CDurationItem::Quarter + 1 + int(random() % 2), 0, int(random() % 14) - 4);
    }

    // Four systems of quick notes at a fast tempo.
    void Compose(std::mt19937& random)
    {
        for (int n = 0; n < 4; ++n) {
            if (n > 0)
                score->InsertSystemAt(n, MakeSystem(*score, 1));
            CVoice* voice = score->GetVoice(n, 0, 0);
            for (int i = 0; i < 12; ++i)
                voice->InsertElement(RandomChord(random));
            score->GetSystem(n)->SetTempo(900);
            score->GetSystem(n)->Format();
        }
        score->LayoutPages(false);
    }

    void Edit(std::mt19937& random)
    {
        const int systems = score->GetSystemCount();
        if (systems == 0)
            return;
        ScoreAddress at;
        at.system = int(random() % unsigned(systems));
        CVoice* voice = score->GetVoice(at);
        if (!voice)
            return;
        switch (random() % 5) {
        case 0:
        case 1:
            at.element = int(random() % unsigned(voice->GetCount() + 1));
            score->InsertElementAt(at, RandomChord(random));
            break;
        case 2:
            if (voice->GetCount() > 0) {
                at.element = int(random() % unsigned(voice->GetCount()));
                score->RemoveElementAt(at);
            }
            break;
        case 3:
            if (systems > 1)
                delete score->RemoveSystemAt(at.system);
            break;
        case 4: {
            CSystem* system = MakeSystem(*score, 1);
            CVoice* fresh = system->GetStaff(0)->GetVoice(0);
            for (int i = 0; i < 6; ++i)
                fresh->InsertElement(RandomChord(random));
            system->SetTempo(900);
            score->InsertSystemAt(at.system, system);
            break;
        }
        }
        score->CloseUndoStep(0u);
        if (CSystem* system = score->GetSystem(at.system))
            system->Format();
        // Nothing may name what the edit took away.
        view->GetSelection() = CSelection();
        view->GetPrevSelection() = CSelection();
    }

    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    CMidiOutPort port;

private:
    CMidiOutPort* m_savedPort = nullptr;
    bool m_savedRepeat = true;
};

}  // namespace

TEST_F(ScoreViewPlaybackStressTest, EditingWhileSystemsPlayNeitherCrashesNorHangs)
{
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        GetMainApp().m_bRepeat = repeat;
        std::mt19937 random(repeat ? 7 : 3);
        if (score->GetSystemCount() < 2)
            Compose(random);
        Activate(view);
        view->GetSelection() = CSelection();
        int restarts = 0;
        int edits = 0;
        QEventLoop loop;
        QTimer editor;
        editor.setInterval(1);
        QObject::connect(&editor, &QTimer::timeout, [&] {
            Edit(random);
            // Playback that reached the end starts again from the top.
            if (g_PlayState.load() == PlayStateIdle && restarts < 20) {
                ++restarts;
                view->GetSelection() = CSelection();
                view->OnCommand(ID_SYSTEM_PLAYBACK);
            }
            // A number of edits with playback under way, not a time: a
            // slow machine does the same work, only later.
            if (++edits >= 300 && !recorder->GetMessages().empty())
                loop.quit();
        });
        view->OnCommand(ID_SYSTEM_PLAYBACK);
        editor.start();
        loop.exec();
        editor.stop();

        view->StopPlaybackForEscape();
        while (!view->GetPlaybackController()->WaitForThreads(100)) {
        }
        for (int ch = 0; ch < 16; ++ch)
            for (int key = 0; key < 128; ++key)
                EXPECT_FALSE(port.IsSounding(ch, key));
    }
}
