// System playback while another thread edits the score under the score lock,
// as the document's commands do: voices refilled, voices and staves added and
// removed, systems appended and deleted. Playback must neither crash nor read
// freed elements, and must end cleanly when stopped. Run under
// ThreadSanitizer by scripts/tsan.sh.
#include "PlaybackTestSupport.h"

#include "sound/playback/PlaybackController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace {

class PlaybackStressTest : public PlaybackTest {
protected:
    // Quick notes over three staves of two voices.
    void FillSystem(int n, std::mt19937& random)
    {
        for (int s = 0; s < score->GetSystem(n)->GetStaffCount(); ++s)
            for (int v = 0; v < score->GetSystem(n)->GetStaff(s)->GetVoiceCount(); ++v)
                RefillVoice(score->Voice(n, s, v), random);
    }

    static void RefillVoice(CVoice& voice, std::mt19937& random)
    {
        voice.DeleteElements();
        const int count = 4 + int(random() % 8);
        for (int i = 0; i < count; ++i) {
            if (random() % 7 == 0)
                voice.InsertElement(new CBarline(int(random() % CBarline::KindCount)));
            const int value = 3 + int(random() % 3);
            if (random() % 5 == 0)
                voice.InsertElement(MakeRest(value));
            else
                voice.InsertElement(MakeChord({40 + int(random() % 50), 50 + int(random() % 40)}, value));
        }
        TimeVoice(voice);
    }

    void Edit(std::mt19937& random)
    {
        std::lock_guard<std::mutex> lock(score->Lock());
        const int systems = score->GetSystemCount();
        CSystem* system = score->GetSystem(int(random() % unsigned(systems)));
        switch (random() % 6) {
        case 0:
        case 1: {
            CStaff* staff = system->GetStaff(int(random() % unsigned(system->GetStaffCount())));
            RefillVoice(*staff->GetVoice(int(random() % unsigned(staff->GetVoiceCount()))), random);
            break;
        }
        case 2: {
            CStaff* staff = system->GetStaff(int(random() % unsigned(system->GetStaffCount())));
            if (staff->GetVoiceCount() > 1) {
                delete staff->RemoveVoiceAt(staff->GetVoiceCount() - 1);
            } else {
                auto* voice = new CVoice(staff);
                staff->InsertVoiceAt(1, voice);
                RefillVoice(*voice, random);
            }
            break;
        }
        case 3:
            if (system->GetStaffCount() > 1) {
                delete system->RemoveStaffAt(system->GetStaffCount() - 1);
            } else {
                auto* staff = new CStaff(system, false);
                staff->SetTemplateIndex(1);
                system->InsertStaffAt(1, staff);
                RefillVoice(*staff->GetVoice(0), random);
            }
            break;
        case 4:
            if (systems > 1)
                score->DeleteSystem(int(random() % unsigned(systems)));
            break;
        case 5:
            if (systems < 6) {
                score->AddSystem({2, 2, 1}, 960);
                FillSystem(score->GetSystemCount() - 1, random);
            }
            break;
        }
    }
};

TEST_F(PlaybackStressTest, EditsDuringSystemPlayback)
{
    std::mt19937 random(12345);
    for (int n = 0; n < 4; ++n) {
        score->AddSystem({2, 2, 1}, 960);
        FillSystem(n, random);
    }
    for (bool repeats : {false, true}) {
        SCOPED_TRACE(repeats ? "with repeats" : "without repeats");
        settings.repeat = repeats;
        auto controller = std::make_unique<CPlaybackController>(nullptr, port, nullptr);
        controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
        // A number of edits, and playback well under way meanwhile, not a
        // time: a slow machine does the same work, only later.
        int edits = 0;
        while (edits < 300 || recorder->GetMessages().size() <= 10) {
            Edit(random);
            ++edits;
            // Playback ends at the end of the score; start it again.
            if (g_PlayState.load() == PlayStateIdle)
                controller->ToggleSystemPlayback(score, ScoreAddress{}, settings);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        controller->Escape();
        while (!controller->WaitForThreads(100)) {
        }
        EXPECT_FALSE(AnySounding());
    }
}

}  // namespace
