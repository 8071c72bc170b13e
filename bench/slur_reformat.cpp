// The re-layout of one system that carries 200 slurs and 100 tuplet
// brackets: the system's format, then every element lets its objects fit
// themselves to the moved notes (as after an edit or a transposition), and
// the fitting alone.
#include "bench/support/BenchMain.h"
#include "graphics/SlurObject.h"
#include "graphics/TupletBracketObject.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/signs/Clef.h"
#include "model/signs/TimeSig.h"
#include "model/templates/TemplateSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Builds a justified system whose chords carry slurs and tuplet brackets, then times refitting
// those objects to the notes. MakeSystem returns the system with a flat list of its chords, and
// AdaptAll walks that list to update their graphics. One benchmark runs Format and AdaptAll in
// each pass; the other formats once beforehand and times AdaptAll alone. Both build their own
// score and system outside the timed loop.
constexpr int Staves = 4;
// Counts chords only; clef and meter come on top. Four staves of two voices give 512 chords.
constexpr int ElementsPerVoice = 64;
constexpr int Slurs = 200;
constexpr int Brackets = 100;

class BenchScore : public CSystemOwner {
public:
    BenchScore() : templates(Staves) {}
    CTemplateSystem& GetTemplateSystem() override { return templates; }
    CTemplateSystem templates;
};

struct SlurredSystem {
    std::unique_ptr<CSystem> system;
    // Plain pointers into the voices of system, usable only while it lives.
    std::vector<CChord*> chords;
};

SlurredSystem MakeSystem(BenchScore& score)
{
    SlurredSystem made;
    made.system = std::make_unique<CSystem>(&score, CSystem::modeEmpty);
    made.system->SetFlags(made.system->GetFlags() | CSystem::FlagJustify);
    static const int values[] = {3, 3, 2, 3, 3, 2, 4, 4, 3, 2};
    for (int s = 0; s < Staves; ++s) {
        auto* staff = new CStaff(made.system.get(), false);
        staff->SetTemplateIndex(s);
        // The new staff already has voice 0; this adds the second one that the loop below fills.
        staff->InsertVoiceAt(1, new CVoice(staff));
        made.system->InsertStaffAt(s, staff);
        for (int v = 0; v < 2; ++v) {
            CVoice& voice = *staff->GetVoice(v);
            voice.SetStemMode(v == 0 ? 0 : -1);
            voice.InsertElement(new CClef(CClefCode::TrebleCode));
            voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
            for (int i = 0; i < ElementsPerVoice; ++i) {
                // The rhythm starts s values further on in each staff. Heights stay within -4 to 4
                // and repeat in threes: -4, -1, 2 in the first voice.
                auto* chord = new CChord(values[(i + s) % 10], 0, (i * 3 + s + v) % 9 - 4, 0);
                voice.InsertElement(chord);
                made.chords.push_back(chord);
            }
        }
    }
    // Slurs over two to five notes and brackets over three, spread over
    // every voice.
    const size_t n = made.chords.size();
    for (int k = 0; k < Slurs; ++k) {
        auto* slur = new CSlurObject;
        // 5 and 512 share no factor, so the 200 slurs land on different chords; k = 103 wraps from
        // 515 to index 3.
        made.chords[(size_t(k) * 5) % n]->AddGraphic(slur);
        slur->SetAnchorOffset(1 + k % 4);
    }
    for (int k = 0; k < Brackets; ++k) {
        auto* bracket = new CTupletBracketObject;
        made.chords[(size_t(k) * 11 + 3) % n]->AddGraphic(bracket);
        bracket->SetAnchorOffset(2);
    }
    return made;
}

void AdaptAll(const SlurredSystem& s)
{
    for (CChord* chord : s.chords)
        chord->UpdateGraphics();
}

void BM_ReformatSystemWithSlursAndBrackets(benchmark::State& state)
{
    // Declared before the system that is given its address, so it is destroyed after it.
    BenchScore score;
    const SlurredSystem s = MakeSystem(score);
    for (auto _ : state) {
        s.system->Format();
        AdaptAll(s);
        benchmark::DoNotOptimize(s.chords.front()->GetGraphics());
    }
    state.counters["slurs"] = Slurs;
    state.counters["brackets"] = Brackets;
}
BENCHMARK(BM_ReformatSystemWithSlursAndBrackets)->Unit(benchmark::kMillisecond);

void BM_AdaptSlursAndBracketsOnly(benchmark::State& state)
{
    BenchScore score;
    const SlurredSystem s = MakeSystem(score);
    s.system->Format();
    for (auto _ : state) {
        AdaptAll(s);
        benchmark::DoNotOptimize(s.chords.front()->GetGraphics());
    }
}
BENCHMARK(BM_AdaptSlursAndBracketsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.rejectUnknownArguments = true, .setUp = InstallContainerEnvironment});
}
