// A new default clef for a stave template used in every system, as the
// template sheet's OK applies it: the clef set at the start of every voice
// made from the template (undo actions of one step), the pages laid out
// again with the staves re-placed, and every system formatted. 300 systems
// of 10 staves, the changed template in each.
#include "document/Score.h"
#include "model/codes/ClefCode.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/signs/Barline.h"
#include "model/templates/StaveTemplate.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 10;

std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    score->DeleteSystems();
    while (score->GetTemplate().GetCount() < kStaves)
        score->GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
    for (int n = 0; n < kSystems; ++n) {
        auto* system = new CSystem(score.get(), CSystem::modeOneStaff);
        for (int s = 1; s < kStaves; ++s) {
            auto* staff = new CStaff(system, true);
            staff->SetTemplateIndex(s);
            system->InsertStaffAt(s, staff);
        }
        for (int s = 0; s < kStaves; ++s) {
            CVoice& voice = *system->GetStaff(s)->GetVoice(0);
            for (int b = 0; b < 4; ++b) {
                for (int q = 0; q < 4; ++q)
                    voice.InsertElement(new CChord(CDurationItem::Quarter, 0, q - 2, 0));
                voice.InsertElement(new CBarline);
            }
        }
        score->InsertSystemAt(n, system);
        system->PlaceStaves();
        system->Format();
    }
    score->LayoutPages(false);
    return score;
}

void BM_DefaultClefChange(benchmark::State& state)
{
    auto score = MakeScore();
    const uint8_t clefs[2] = {CClefCode(CClefCode::fClef, 1, 1).GetCode(), CClefCode::TrebleCode};
    int turn = 0;
    for (auto _ : state) {
        const uint8_t clef = clefs[turn++ % 2];
        score->GetTemplate().GetTemplate(3)->m_clef = CClefCode(clef);
        for (int n = 0; n < score->GetSystemCount(); ++n) {
            const CSystem* system = score->GetSystem(n);
            for (int s = 0; s < system->GetStaffCount(); ++s) {
                const CStaff* staff = system->GetStaff(s);
                if (staff->GetTemplateIndex() != 3)
                    continue;
                for (int v = 0; v < staff->GetVoiceCount(); ++v) {
                    ScoreAddress at{n, s, v, 0};
                    score->SetSignaturesAt(at, clef, Score::NoKeyChange, Score::NoMeterChange);
                }
            }
        }
        score->LayoutPages(true);
        for (CSystem* system : score->GetSystems())
            system->Format();
        score->CloseUndoStep(33243);
    }
}
BENCHMARK(BM_DefaultClefChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
