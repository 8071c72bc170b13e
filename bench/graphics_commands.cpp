// The graphics commands' costs: a gallery command on a gallery of thirty
// entries of which ten are pictures of a thousand records (the gallery's
// snapshot for undo plus the dialog with its icons and preview), and the
// idle update pass over the Graphics menu and bar, which must neither read
// the clipboard nor build regions.
#include "bench/support/BenchMain.h"
#include "bench/support/ViewedScore.h"
#include "dialogs/ModalRunner.h"
#include "document/Score.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/LineObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/SlurObject.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "platform/dc/metafile/EnhMetaFile.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "resources/CommandIds.h"
#include "views/score/ScoreView.h"

#include <QDialog>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

CEnhMetaFile ThousandRecordPicture()
{
    CMetafileDC dc(QRect(0, 0, 800, 600));
    for (int i = 0; i < 1000; ++i) {
        dc.MoveTo(i % 800, 0);
        dc.LineTo(800 - i % 800, 600);
    }
    return CEnhMetaFile::FromBits(WriteEmf(dc.Recording(), CRect(0, 0, 21166, 15875), "bench", ScreenReference()));
}

bench::ViewedScore& Viewed()
{
    static bench::ViewedScore v;
    if (v.score)
        return v;
    auto score = std::make_unique<Score>();
    score->OnNewDocument();
    CVoice* voice = score->GetVoice(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        voice->InsertElement(new CChord(CDurationItem::Quarter, 0, i));
    score->GetSystem(0)->Format();
    score->LayoutPages(false);
    const CEnhMetaFile picture = ThousandRecordPicture();
    for (int i = 0; i < 30; ++i) {
        CGraphicObject* object = nullptr;
        if (i % 3 == 0)
            object = new CMetafileObject(nullptr, picture);
        else if (i % 3 == 1)
            object = new CLineObject(nullptr);
        else
            object = new CSlurObject(nullptr);
        score->GetGallery().Add(object);
        score->m_galleryNames.push_back("entry " + std::to_string(i + 1));
    }
    v.Show(std::move(score), 1000, 800);
    v.view->GetSelection().GetAnchor().Set(0, 0, 0, 4);
    v.view->GetSelection().GetEnd().Set(0, 0, 0, 4);
    return v;
}

// Ctrl+G and Close: the snapshot, the dialog drawn with its rows and the
// preview of a picture entry; the closed step undone untimed.
void BM_GalleryCommand(benchmark::State& state)
{
    bench::ViewedScore& v = Viewed();
    SetModalRunner([](QDialog& dialog) {
        dialog.grab();
        return 2;  // Cancel
    });
    for (auto _ : state) {
        v.view->OnCommand(ID_GALLERY);
        state.PauseTiming();
        v.view->OnEditUndo();
        state.ResumeTiming();
    }
    SetModalRunner({});
    state.counters["entries"] = double(v.score->GetGallery().GetCount());
}
BENCHMARK(BM_GalleryCommand)->Unit(benchmark::kMillisecond);

// One idle pass over every Graphics command's update handler.
void BM_GraphicsUpdatePass(benchmark::State& state)
{
    bench::ViewedScore& v = Viewed();
    const std::vector<unsigned>& ids = ScoreView::GraphicsCommandIds();
    int enabledCount = 0;
    for (auto _ : state) {
        for (unsigned id : ids) {
            bool enabled = false;
            int check = 0;
            v.view->GetGraphicsCommandState(id, enabled, check);
            enabledCount += enabled;
        }
    }
    benchmark::DoNotOptimize(enabledCount);
    state.counters["commands"] = double(ids.size());
}
BENCHMARK(BM_GraphicsUpdatePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets,
                                       .setUp = InstallContainerEnvironment,
                                       .tearDown = [] { Viewed().Close(); }});
}
