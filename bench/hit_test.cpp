// The score's hit tests at mouse-move rate: a 100-page score in page view,
// three systems a page, graphic objects on most notes and 50 page-level
// objects. A miss is the worst case: every system around the point and
// every page's objects are tried. The hover benchmark is a move over a
// slur, found and its region taken for the highlight.
#include "document/Score.h"
#include "graphics/GraphicObject.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "platform/dc/Region.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 100;
constexpr int kSystemsPerPage = 3;
constexpr int kStaves = 3;
constexpr int kVoices = 2;
constexpr int kChords = 24;
constexpr int kPageObjects = 50;
constexpr int kPageStep = 23000;

class CBoxObject : public CGraphicObject {
public:
    CBoxObject(const CRect& rect, uint16_t pages) : m_rect(rect) { SetFlags(pages); }
    void Serialize(CArchive& ar) override { CGraphicObject::Serialize(ar); }
    CGraphicObject* Clone() const override { return new CBoxObject(m_rect, GetFlags()); }
    int GetType() const override { return 6; }
    std::string GetTypeName() const override { return "box"; }
    bool Draw(CDC&, const CViewMapping&, const CPoint*) override { return true; }
    CGraphicTracker* CreateTracker() override { return nullptr; }
    CRect GetRect() const override { return m_rect; }
    CRect GetBoundsRect(const CViewMapping&) const override { return m_rect; }
    bool ApplyTracker(CGraphicTracker&) override { return false; }
    void Offset(int dx, int dy) override { m_rect.OffsetRect(dx, dy); }
    int GetIconIndex() const override { return 6; }

private:
    CRect m_rect;
};

// A slur's stand-in: a crescent between two cubic curves over the note,
// whose region is the flattened outline as a polygon, as a path region is.
class CCrescentObject : public CBoxObject {
public:
    explicit CCrescentObject(const CRect& rect) : CBoxObject(rect, CGraphicObject::DefaultFlags), m_box(rect) {}
    CGraphicObject* Clone() const override { return new CCrescentObject(m_box); }
    int GetType() const override { return 9; }
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override
    {
        CRect r = m_box;
        mapping.DocToDeviceRect(r);
        r.NormalizeRect();
        constexpr int kSteps = 32;
        std::vector<CPoint> outline;
        outline.reserve(2 * (kSteps + 1));
        auto curve = [&](double lift, bool back) {
            for (int i = 0; i <= kSteps; ++i) {
                const double t = double(back ? kSteps - i : i) / kSteps, u = 1 - t;
                const double y = u * u * u * r.bottom + 3 * u * u * t * (r.bottom - lift) +
                                 3 * u * t * t * (r.bottom - lift) + t * t * t * r.bottom;
                outline.emplace_back(r.left + int(t * r.Width()), int(y));
            }
        };
        curve(r.Height() * 4 / 3.0, false);
        curve(r.Height() * 3 / 3.0, true);
        region.CreatePolygonRgn(outline.data(), int(outline.size()), ALTERNATE);
    }

private:
    CRect m_box;
};

std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    while (score->GetSystemCount() > 0)
        delete score->RemoveSystemAt(0);
    while (score->GetTemplate().GetCount() < kStaves)
        score->GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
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
                        if (i % 4 != 3)
                            chord->AddGraphic(new CBoxObject(CRect(0, 0, 50, 50), CGraphicObject::DefaultFlags));
                        voice->InsertElement(chord);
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
        score->GetPageAnchor()->AddGraphic(new CBoxObject(CRect(2000 + 300 * j, 500, 2200 + 300 * j, 700), pages));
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

// A mouse move over a slur of a middle system: the score's hit test finds
// it, and the hover highlight takes its region, as every move over an
// unmarked object does. Every note of that system carries a slur.
void BM_HoverOverSlur(benchmark::State& state)
{
    InstallContainerEnvironment();
    auto score = MakeScore();
    const CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                               0, 0);
    CSystem& system = *score->GetSystem(kPages / 2 * kSystemsPerPage + 1);
    CCrescentObject* target = nullptr;
    for (int k = 0; k < kStaves; ++k)
        for (int v = 0; v < kVoices; ++v) {
            CVoice* voice = system.GetStaff(k)->GetVoice(v);
            for (int i = 0; i < voice->GetCount(); ++i) {
                auto* chord = static_cast<CChord*>(voice->GetAt(i));
                const CPoint at = chord->GetPosition();
                auto* slur = new CCrescentObject(CRect(at.x, at.y - 900, at.x + 1400, at.y - 500));
                chord->AddGraphic(slur);
                if (k == kStaves - 1 && v == 0 && i == kChords / 2)
                    target = slur;
            }
        }
    // Inside the crescent near its middle, where the region has to decide;
    // the staff above and the second voice are tried first.
    const CRect box = target->GetRect();
    CPoint point(box.CenterPoint().x, box.top + box.Height() / 8);
    mapping.DocToDevicePoint(point);
    if (score->GraphicFromPoint(point, mapping) != target)
        state.SkipWithError("the point misses the slur");
    for (auto _ : state) {
        CGraphicObject* hit = score->GraphicFromPoint(point, mapping);
        CRgn region;
        if (hit)
            hit->GetRegion(mapping, region);
        benchmark::DoNotOptimize(region);
    }
}
BENCHMARK(BM_HoverOverSlur)->Unit(benchmark::kMicrosecond);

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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
