// The graphic kinds at work: a full repaint of an A4 page carrying 200
// slurs, 50 plain texts, 20 text fields and 10 pictures of 1000 metafile
// records each, at
// 100 % and 400 %, with the text fields' layouts laid out afresh (cold) or
// taken from the layout cache (warm); and loading and saving a score of
// 2000 objects with their picture and RTF blocks.
#include "bench/support/BenchMain.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/SlurObject.h"
#include "graphics/TextFieldObject.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/font/MusicFont.h"
#include "model/signs/Barline.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/richedit/RichTextLayoutCache.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A picture of 1000 records: lines, fills, ellipses and texts.
const CEnhMetaFile& Picture()
{
    static const CEnhMetaFile picture = [] {
        CMetafileDC dc(QRect(0, 0, 200, 100));
        dc.SetBkMode(TRANSPARENT);
        for (int i = 0; i < 250; ++i) {
            const int x = (i * 37) % 180, y = (i * 53) % 90;
            const COLORREF color = RGB(uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29));
            switch (i % 4) {
            case 0:
                dc.SelectObject(CPen(PS_SOLID, 1, color));
                dc.MoveTo(x, y);
                dc.LineTo(x + 20, y + 7);
                break;
            case 1: dc.FillSolidRect(x, y, 6, 5, color); break;
            case 2: dc.Ellipse(x, y, x + 9, y + 7); break;
            default:
                dc.SetTextColor(color);
                dc.TextOut(x, y + 9, "p");
                break;
            }
        }
        return CEnhMetaFile::FromBits(WriteEmf(dc.Recording(), CRect(0, 0, 2000, 1000), "bench", CScreenReference{}));
    }();
    return picture;
}

std::string Rtf(int n)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}\\f0\\fs20 \\b Text " + std::to_string(n) +
           "\\b0  \\i espressivo\\i0 , dolce e cantabile, sempre legato ma non troppo\\par\\f1\\fs16 rit. " +
           std::to_string(n * 7) + "\\par}";
}

CTextFieldObject* Field(CChord* owner, int n)
{
    auto* field = new CTextFieldObject(owner);
    field->SetRtf(Rtf(n));
    field->SetGeometry(CPoint(0, -320), 400, 0);
    int height = field->MeasureHeight(field->GetRect().Width());
    field->DocToUnits(height);
    field->SetGeometry(CPoint(0, -320), 400, height);
    return field;
}

// Systems of one staff, each with bars of four quarter notes; objects
// spread over the notes in turn: slurs, pictures, text fields, plain texts.
std::unique_ptr<Score> MakeScore(int systems, int texts, int fields, int pictures, int slurs = 0)
{
    auto score = std::make_unique<Score>();
    score->OnNewDocument();
    while (score->GetSystemCount() > 0)
        delete score->RemoveSystemAt(0);
    std::vector<CChord*> notes;
    for (int n = 0; n < systems; ++n) {
        auto* system = new CSystem(score.get(), CSystem::modeOneStaff);
        CVoice* voice = system->GetStaff(0)->GetVoice(0);
        for (int bar = 0; bar < 4; ++bar) {
            for (int c = 0; c < 4; ++c) {
                auto* chord = new CChord(CChord::Quarter, 0, (bar + c) % 7);
                voice->InsertElement(chord);
                notes.push_back(chord);
            }
            voice->InsertElement(new CBarline);
        }
        score->InsertSystemAt(n, system);
        system->Format();
    }
    size_t next = 0;
    auto note = [&] { return notes[next++ % notes.size()]; };
    // Slurs over two to four notes, each ending inside its own system (16
    // notes a system): system i % systems, from note (i / systems) % 12.
    for (int i = 0; i < slurs; ++i) {
        const size_t at = size_t(i % systems) * 16 + size_t(i / systems % 12);
        auto* slur = new CSlurObject;
        notes[at]->AddGraphic(slur);
        slur->SetAnchorOffset(1 + i % 3);
    }
    for (int i = 0; i < pictures; ++i) {
        CChord* owner = note();
        auto* picture = new CMetafileObject(owner, Picture());
        owner->AddGraphic(picture);
        picture->Offset(0, -1400);
    }
    for (int i = 0; i < fields; ++i) {
        CChord* owner = note();
        owner->AddGraphic(Field(owner, i));
    }
    for (int i = 0; i < texts; ++i) {
        CChord* owner = note();
        auto* text = new CPlainTextObject(owner, i % 2 ? "cresc." : "Allegro\r\nma non troppo");
        text->SetOffset(CPoint(0, 96));
        owner->AddGraphic(text);
    }
    // The format fits the slurs to their notes.
    for (CSystem* system : score->GetSystems())
        system->Format();
    const PageLayout::ArrangeView view{true, 30000};
    PageLayout::LayoutPages(*score, true);
    PageLayout::ArrangePages(*score, &view);
    return score;
}

// Arguments: zoom in 1/100 %, warm (1) or cold (0) text-field layouts.
void BM_RepaintPageWithObjects(benchmark::State& state)
{
    // The benchmark sits in the program folder, beside the music font.
    if (!InstallMusicFont(QCoreApplication::applicationDirPath().toStdString() + "/", "Melvora3")) {
        state.SkipWithError("music font missing");
        return;
    }
    // Ten systems fill the page; the objects go onto its notes.
    auto score = MakeScore(10, 50, 20, 10, 200);
    const int zoom = int(state.range(0));
    const bool warm = state.range(1) != 0;
    CViewMapping mapping;
    mapping.SetZoom(nullptr, zoom);
    const CRect page = PageLayout::GetPageRect(*score, 0);
    mapping.SetOrigin(page.left, page.top);
    QImage image(mapping.ScaleX(page.Width()) + 1, mapping.ScaleY(page.Height()) + 1, QImage::Format_RGB32);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            RichTextLayouts().Clear();
            state.ResumeTiming();
        }
        image.fill(Qt::white);
        CImageDC dc(image, DeviceKind::WindowSurface);
        score->DrawPages(dc, page, mapping);
        dc.Flush();
    }
    state.counters["pages"] = score->GetPageCount();
    state.counters["slurs"] = 200;
}
BENCHMARK(BM_RepaintPageWithObjects)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->ArgNames({"zoom", "warm"})
    ->Unit(benchmark::kMillisecond);

std::vector<uint8_t> Save(Score& score)
{
    CArchive ar = CArchive::ForWriting();
    score.Serialize(ar);
    return ar.TakeData();
}

// 2000 objects: 1700 plain texts, 200 text fields, 100 pictures.
Score& LargeScore()
{
    static std::unique_ptr<Score> score = MakeScore(60, 1700, 200, 100);
    return *score;
}

void BM_SaveScoreWithObjects(benchmark::State& state)
{
    Score& score = LargeScore();
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = Save(score).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveScoreWithObjects)->Unit(benchmark::kMillisecond);

void BM_LoadScoreWithObjects(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Save(LargeScore());
    for (auto _ : state) {
        Score loaded;
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        loaded.Serialize(ar);
        benchmark::DoNotOptimize(loaded.GetSystemCount());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadScoreWithObjects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.setUp = InstallContainerEnvironment});
}
