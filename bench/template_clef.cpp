// A new default clef for a stave template used in every system, as the
// template sheet's OK applies it: the clef set at the start of every voice
// made from the template (undo actions of one step), the pages laid out
// again with the staves re-placed, and every system formatted. 300 systems
// of 10 staves, the changed template in each.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/Score.h"
#include "model/codes/ClefCode.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/templates/StaveTemplate.h"
#include "resources/StringIds.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 10;

std::unique_ptr<Score> MakeScore()
{
    return bench::MakeCrotchetScore({kSystems, kStaves, 4, false, [](int, int, int beat) { return beat - 2; }});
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
        score->CloseUndoStep(IDS_EDIT_TEMPLATE);
    }
}
BENCHMARK(BM_DefaultClefChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
