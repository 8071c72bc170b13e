// The score's hit tests at mouse-move rate: a 100-page score in page view,
// three systems a page, graphic objects on most notes and 50 page-level
// objects. A miss is the worst case: every system around the point and
// every page's objects are tried. The same score with the real kinds
// (slurs, hairpins, lines, brackets, repeat boxes, polygons) on its notes:
// a point on a slur and a miss among them, and the hover region of the
// object found, as each mouse move asks for them.
#include "bench/support/BenchMain.h"
#include "bench/support/ScoreFixtures.h"
#include "document/Score.h"
#include "graphics/GraphicObject.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/TupletBracketObject.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "platform/dc/Region.h"
#include "tests/support/FakeGraphicObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 100;
constexpr int kSystemsPerPage = 3;
constexpr int kStaves = 3;
constexpr int kVoices = 2;
constexpr int kChords = 24;
constexpr int kPageObjects = 50;
constexpr int kPageStep = 23000;

// The object of a chord: boxes, or a mix of the real kinds.
CGraphicObject* MakeObject(int i, bool realKinds, CChord* chord)
{
    if (!realKinds)
        return new CFakeGraphicObject(CRect(0, 0, 50, 50));
    switch (i % 8) {
    case 0:
    case 4: {
        auto* slur = new CSlurObject;
        slur->SetAnchorOffset(2);
        return slur;
    }
    case 1: return new CHairpinObject(nullptr, i % 16 == 1);
    case 2: {
        auto* line = new CLineObject;
        line->SetAnchorOffset(1);
        return line;
    }
    case 5: return new CTupletBracketObject;
    case 6: return new CRepeatBoxObject;
    default: return new CPolygonObject(chord, 5);
    }
}

std::unique_ptr<Score> MakeScore(bool realKinds = false)
{
    auto score = std::make_unique<Score>();
    while (score->GetSystemCount() > 0)
        delete score->RemoveSystemAt(0);
    bench::GrowTemplate(*score, kStaves);
    score->SetMargins(1000, 1000, 1000, 1000);
    for (int p = 0; p < kPages; ++p) {
        score->m_pageX.push_back(uint32_t(1200 + (p % 10) * kPageStep));
        score->m_pageY.push_back(uint32_t(1200 + (p / 10) * 32000));
        score->m_pageHeights.push_back(27000);
        score->m_lastSystemOfPage.push_back(uint32_t(p * kSystemsPerPage + kSystemsPerPage - 1));
        for (int n = 0; n < kSystemsPerPage; ++n) {
            auto* system = new CSystem(score.get(), CSystem::modeEmpty);
            for (int k = 0; k < kStaves; ++k) {
                auto* staff = new CStaff(system, false);
                staff->SetTemplateIndex(k);
                for (int v = 1; v < kVoices; ++v)
                    staff->InsertVoiceAt(v, new CVoice(staff));
                CStaff::Metrics m;
                m.y = 1000 + 2000 * k;
                m.spaceAbove = 1000;
                m.spaceBelow = 1000;
                staff->SetMetrics(m);
                system->InsertStaffAt(k, staff);
                for (int v = 0; v < kVoices; ++v) {
                    CVoice* voice = staff->GetVoice(v);
                    for (int i = 0; i < kChords; ++i) {
                        auto* chord = new CChord(CDurationItem::Quarter, 0, i % 7);
                        chord->SetX(600 + 700 * i);
                        CLyricSyllable syllable;
                        syllable.m_strSyllable = "syllab";
                        for (int verse = 0; verse < 3; ++verse)
                            chord->SetSyllable(verse, syllable);
                        voice->InsertElement(chord);
                        if (i % 4 != 3)
                            chord->AddGraphic(MakeObject(i, realKinds, chord));
                    }
                    voice->ComputeTimes();
                }
            }
            system->SetPage(p);
            system->SetYOffset(2000 + n * 8000);
            system->SetLineWidth(17000);
            score->InsertSystemAt(score->GetSystemCount(), system);
        }
    }
    score->SetPageCount(kPages);
    for (int j = 0; j < kPageObjects; ++j) {
        const uint16_t pages = j % 2 ? CGraphicObject::FlagEvenPages : CGraphicObject::DefaultFlags;
        score->GetPageAnchor()->AddGraphic(new CFakeGraphicObject(CRect(2000 + 300 * j, 500, 2200 + 300 * j, 700), graphicLine, pages));
    }
    score->m_bPageView = 1;
    score->BuildSpacingTable();
    return score;
}

void BM_GraphicFromPoint(benchmark::State& state)
{
    InstallContainerEnvironment();
    auto score = MakeScore();
    const CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                               0, 0);
    // A point on the last page, between the notes: nothing is hit.
    CPoint point(1200 + 9 * kPageStep + 9000, 1200 + 9 * 32000 + 20000);
    mapping.DocToDevicePoint(point);
    for (auto _ : state)
        benchmark::DoNotOptimize(score->GraphicFromPoint(point, mapping));
}
BENCHMARK(BM_GraphicFromPoint)->Unit(benchmark::kMicrosecond);

// A point on a slur of a middle system, among the real kinds; then a miss
// between the notes of the last page.
void BM_GraphicFromPointRealKinds(benchmark::State& state)
{
    InstallContainerEnvironment();
    auto score = MakeScore(true);
    const CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                               0, 0);
    CPoint point;
    if (state.range(0) == 0) {
        const CSystem& system = *score->GetSystem(kPages / 2 * kSystemsPerPage + 1);
        const auto* chord = static_cast<const CChord*>(system.GetStaff(1)->GetVoice(0)->GetAt(8));
        const auto* slur = static_cast<const CSlurObject*>(chord->GetGraphicAt(0));
        CPoint p[4];
        slur->GetDocPoints(nullptr, p);
        point = CPoint((p[0].x + p[3].x) / 2, (p[1].y + p[2].y + p[0].y + p[3].y) / 4);
    } else {
        point = CPoint(1200 + 9 * kPageStep + 9000, 1200 + 9 * 32000 + 20000);
    }
    mapping.DocToDevicePoint(point);
    for (auto _ : state)
        benchmark::DoNotOptimize(score->GraphicFromPoint(point, mapping));
}
BENCHMARK(BM_GraphicFromPointRealKinds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A hover: the object under the pointer and its region, as the view
// highlights it.
void BM_HoverRegionOfASlur(benchmark::State& state)
{
    InstallContainerEnvironment();
    auto score = MakeScore(true);
    const CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                               0, 0);
    const CSystem& system = *score->GetSystem(kPages / 2 * kSystemsPerPage + 1);
    const auto* chord = static_cast<const CChord*>(system.GetStaff(1)->GetVoice(0)->GetAt(8));
    const CGraphicObject* slur = chord->GetGraphicAt(0);
    for (auto _ : state) {
        CRgn region;
        slur->GetRegion(mapping, region);
        benchmark::DoNotOptimize(region.PtInRegion(0, 0));
    }
}
BENCHMARK(BM_HoverRegionOfASlur)->Unit(benchmark::kMicrosecond);

void BM_HitTestLyrics(benchmark::State& state)
{
    InstallContainerEnvironment();
    auto score = MakeScore();
    const CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                               0, 0);
    // On a chord of the middle staff of a middle system, off its syllables:
    // three staves, every voice, three chords, every verse and character.
    const CSystem& system = *score->GetSystem(kPages / 2 * kSystemsPerPage + 1);
    const CPoint origin = system.GetOrigin();
    const CPoint point(origin.x + 600 + 700 * 10, origin.y + 3000 - 400);
    ScoreAddress address;
    int verse = 0, character = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(score->HitTestLyrics(mapping, point, address, verse, character));
}
BENCHMARK(BM_HitTestLyrics)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
