// CSystem::Format, the layout every keystroke ends with: one dense justified
// system (30 staves of two voices, 64 elements each, four verses of lyrics)
// whose spacing may run four times, and formatting every system of a
// 200-system score as after loading it.
#include "bench/support/BenchMain.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/Rest.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "model/templates/TemplateSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int StaffCount = 30;
constexpr int VoicesPerStaff = 2;
constexpr int ElementsPerVoice = 64;
constexpr int Verses = 4;

class BenchScore : public CSystemOwner {
public:
    explicit BenchScore(int staves) : templates(staves) {}
    CTemplateSystem& GetTemplateSystem() override { return templates; }
    CTemplateSystem templates;
};

// Rhythm cells that fill 4/4 bars: eighths, dotted quarter and eighth,
// sixteenths, quarters; steps wander over the staff.
void FillVoice(CVoice& voice, int seed, bool lyrics)
{
    voice.InsertElement(new CClef(CClefCode::TrebleCode));
    voice.InsertElement(new CKeySig(9));
    voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
    static const int values[] = {3, 3, 3, 3, 2, 3, 4, 4, 4, 4, 2, 2};
    static const int dots[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < ElementsPerVoice; ++i) {
        const int k = (i + seed) % 12;
        auto* chord = new CChord(values[k], dots[k], (i * 5 + seed) % 11 - 3, (i % 7 == 3) ? 1 : 0);
        if (i % 5 == 2)
            chord->ToggleHead(chord->GetHead(0).GetStep() + 2);
        if (lyrics) {
            for (int verse = 0; verse < Verses; ++verse) {
                CLyricSyllable s;
                s.m_strSyllable = std::string("la") + char('a' + (i + verse) % 26);
                s.m_bHyphen = i % 3 == 0;
                chord->SetSyllable(verse, s);
            }
        }
        voice.InsertElement(chord);
    }
}

std::unique_ptr<CSystem> MakeDenseSystem(BenchScore& score, int staves, int elementsScale = 1)
{
    auto system = std::make_unique<CSystem>(&score, CSystem::modeEmpty);
    system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
    for (int s = 0; s < staves; ++s) {
        auto* staff = new CStaff(system.get(), false);
        staff->SetTemplateIndex(s);
        staff->InsertVoiceAt(1, new CVoice(staff));
        system->InsertStaffAt(s, staff);
        for (int v = 0; v < VoicesPerStaff; ++v) {
            staff->GetVoice(v)->SetStemMode(v == 0 ? 1 : -1);
            for (int k = 0; k < elementsScale; ++k)
                FillVoice(*staff->GetVoice(v), s * 3 + v, v == 0);
        }
    }
    return system;
}

void BM_FormatDenseJustifiedSystem(benchmark::State& state)
{
    BenchScore score(StaffCount);
    auto system = MakeDenseSystem(score, StaffCount);
    for (auto _ : state) {
        system->Format();
        benchmark::DoNotOptimize(system->GetLineWidth());
    }
    state.counters["elements"] = double(StaffCount * VoicesPerStaff * ElementsPerVoice);
}
BENCHMARK(BM_FormatDenseJustifiedSystem)->Unit(benchmark::kMillisecond);

void BM_FormatAllOfAScore(benchmark::State& state)
{
    // A 200-system score of 4 staves, two voices of 64 elements each.
    constexpr int Systems = 200;
    BenchScore score(4);
    std::vector<std::unique_ptr<CSystem>> systems;
    for (int i = 0; i < Systems; ++i)
        systems.push_back(MakeDenseSystem(score, 4));
    for (auto _ : state) {
        for (auto& system : systems)
            system->Format();
        benchmark::DoNotOptimize(systems.back()->GetLineWidth());
    }
    state.counters["systems"] = Systems;
}
BENCHMARK(BM_FormatAllOfAScore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.rejectUnknownArguments = true, .setUp = InstallContainerEnvironment});
}
