// Chord drawing throughput on a dense page: twelve staves of forty chords
// with accidentals, dots, ties, flags, beams and two verses of lyrics, drawn
// at 100 % and 400 % on a window surface and into a 300-dpi page image.
// The rates count the glyphs (heads, accidentals, dots, flags, articulation)
// and the tie paths the page holds.
#include "bench/support/BenchMain.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/font/MusicFont.h"
#include "model/fonts/FontRecord.h"
#include "platform/dc/DC.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStaves = 12;
constexpr int kChordsPerStaff = 40;
constexpr int kSpace = 200;
constexpr int kPageWidth = 21000;
constexpr int kPageHeight = 29700;

// One voice per staff; the chords know their voice only by its address.
struct Page : CItemEnvironment, CChordEnvironment {
    std::vector<std::vector<std::unique_ptr<CChord>>> voices;
    std::vector<char> tags = std::vector<char>(kStaves);
    CFontRecord lyrics;
    int glyphs = 0;
    int ties = 0;

    int Staff(const CVoice* voice) const
    {
        const char* tag = reinterpret_cast<const char*>(voice);
        return tag && tag >= tags.data() && tag < tags.data() + kStaves ? int(tag - tags.data()) : 0;
    }
    int GetStaffSpace(const CVoice*) const override { return kSpace; }
    CPoint GetStaffOrigin(const CVoice* voice) const override { return CPoint(1500, 2500 + Staff(voice) * 2200); }
    int GetItemCount(const CVoice* voice) const override { return int(voices[size_t(Staff(voice))].size()); }
    CVoiceItem* GetItemAt(const CVoice* voice, int index) const override
    {
        const auto& v = voices[size_t(Staff(voice))];
        return index >= 0 && index < int(v.size()) ? v[size_t(index)].get() : nullptr;
    }
    const CFontRecord& GetLyricsFont(const CVoice*) const override { return lyrics; }

    Page()
    {
        lyrics.SetFaceName("Liberation Serif");
        lyrics.SetSize(9000);
        static const char* words[] = {"Al", "le", "lu", "ja", "Kyr", "i", "e", "e", "lei", "son"};
        for (int staff = 0; staff < kStaves; ++staff) {
            std::vector<std::unique_ptr<CChord>> voice;
            for (int n = 0; n < kChordsPerStaff; ++n) {
                const int value = 2 + n % 3;  // quarters, eighths, sixteenths
                auto chord = std::make_unique<CChord>(value, n % 5 == 0 ? 1 : 0, (n * 3) % 11 - 5);
                if (n % 4 == 1)
                    chord->ToggleHead(chord->GetHead(0).GetStep() + 2);
                if (n % 6 == 2)
                    chord->ToggleHead(chord->GetHead(0).GetStep() + 1);
                for (int i = 0; i < chord->GetHeadCount(); ++i)
                    if ((n + i) % 3 == 0)
                        chord->GetHead(i).SetShownAccidental((n + i) % 5 - 2);
                chord->SetTies(n % 8 == 1, n % 8 == 0);
                if (n % 7 == 3)
                    chord->SetArticulation(1 + n % 8);
                for (int verse = 0; verse < 2; ++verse) {
                    CLyricSyllable syllable;
                    syllable.m_strSyllable = words[(n + verse) % 10];
                    syllable.m_bHyphen = n % 2 == 0 ? 1 : 0;
                    chord->SetSyllable(verse, syllable);
                }
                chord->SetOwner(reinterpret_cast<CVoice*>(&tags[size_t(staff)]));
                chord->SetIndex(unsigned(n));
                chord->SetX(n * 470);
                voice.push_back(std::move(chord));
            }
            voices.push_back(std::move(voice));
        }
        SetItemEnvironment(this);
        SetChordEnvironment(this);
        for (auto& voice : voices) {
            for (auto& chord : voice)
                chord->LayoutPass();
            // Pairs of eighths under a beam.
            for (size_t n = 0; n + 1 < voice.size(); ++n) {
                if (voice[n]->GetNoteValue() != 3 || voice[n + 1]->GetNoteValue() != 4)
                    continue;
                voice[n]->SetBeamGroupSize(1);
                for (size_t k = n; k <= n + 1; ++k) {
                    voice[k]->SetBeamStemFixed(true);
                    voice[k]->SetStemUp(true);
                    voice[k]->FlipSeconds();
                    voice[k]->SetStemEnd(-800);
                }
            }
            for (auto& chord : voice) {
                glyphs += chord->GetHeadCount() * (1 + chord->GetDots()) + (chord->GetArticulation() ? 1 : 0);
                for (int i = 0; i < chord->GetHeadCount(); ++i)
                    glyphs += !chord->IsTied(0) && chord->GetHead(i).GetShownAccidental() != CNoteHead::NoAccidental;
                glyphs += !chord->IsInBeamGroup() && chord->GetNoteValue() > 2;
                ties += chord->GetHeadCount() * (chord->IsTied(1) ? 1 : 0);
            }
        }
    }
    ~Page() override
    {
        SetItemEnvironment(nullptr);
        SetChordEnvironment(nullptr);
    }
    void Draw(CDC& dc, const CViewMapping& mapping)
    {
        for (auto& voice : voices)
            for (auto& chord : voice)
                chord->Draw(dc, mapping);
    }
};

void DrawPage(benchmark::State& state, int zoom, int dpi, DeviceKind kind)
{
    // The benchmark sits in the program folder, beside the music font.
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    if (!InstallMusicFont(folder, "Melvora3")) {
        state.SkipWithError("music font missing");
        return;
    }
    Page page;
    CViewMapping mapping;
    mapping.SetScale(zoom * dpi, zoom * dpi);
    QImage image(mapping.ScaleX(kPageWidth), mapping.ScaleY(kPageHeight), QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image, kind, dpi, dpi);
    LOGFONT lf;
    lf.lfHeight = -mapping.ScaleX(4 * kSpace);
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfFaceName = "Melvora3";
    dc.SelectObject(CFont(lf));
    dc.SetBkMode(TRANSPARENT);
    for (auto _ : state) {
        page.Draw(dc, mapping);
        dc.Flush();
    }
    const double pages = double(state.iterations());
    state.counters["chords"] = benchmark::Counter(pages * kStaves * kChordsPerStaff, benchmark::Counter::kIsRate);
    state.counters["glyphs"] = benchmark::Counter(pages * page.glyphs, benchmark::Counter::kIsRate);
    state.counters["ties"] = benchmark::Counter(pages * page.ties, benchmark::Counter::kIsRate);
}

void BM_ChordPageScreen100(benchmark::State& state)
{
    DrawPage(state, 10000, 96, DeviceKind::WindowSurface);
}
BENCHMARK(BM_ChordPageScreen100)->Unit(benchmark::kMillisecond);

void BM_ChordPageScreen400(benchmark::State& state)
{
    DrawPage(state, 40000, 96, DeviceKind::WindowSurface);
}
BENCHMARK(BM_ChordPageScreen400)->Unit(benchmark::kMillisecond);

void BM_ChordPageImage300Dpi(benchmark::State& state)
{
    DrawPage(state, 10000, 300, DeviceKind::ExportImage);
}
BENCHMARK(BM_ChordPageImage300Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunMain(argc, argv);
}
