#include "bench/support/ScoreFixtures.h"

#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/codes/ClefCode.h"
#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "model/templates/StaveTemplate.h"

#include <string>

namespace {

constexpr int kSystems = 300;
constexpr int kStaves = 20;
constexpr int kVoices = 2;
constexpr int kElements = 40;

void FillLyricsVoice(CVoice& voice, int seed)
{
    voice.InsertElement(new CClef(seed & 1 ? CClefCode::TrebleCode : CClefCode(2, 1, 1).GetCode()));
    voice.InsertElement(new CKeySig(uint8_t(seed % 15)));
    voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
    for (int i = 3; i < kElements; ++i) {
        if (i % 9 == 2) {
            voice.InsertElement(new CBarline);
            continue;
        }
        if (i % 7 == 0) {
            voice.InsertElement(new CRest(3, 0));
            continue;
        }
        CChord* chord = new CChord(2 + (i & 1), 0, (seed + i) % 12 - 4, (i % 5 == 0) ? 1 : 0);
        if (i % 3 == 0)
            chord->ToggleHead((seed + i) % 12 - 1);
        static const std::string texts[2] = {"lu", "la"};
        CLyricSyllable syllable;
        syllable.m_strSyllable = texts[i & 1];
        chord->SetSyllable(0, syllable);
        voice.InsertElement(chord);
    }
}

}  // namespace

namespace bench {

void GrowTemplate(Score& score, int staves)
{
    while (score.GetTemplate().GetCount() < staves)
        score.GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
}

CSystem* NewSystemOfStaves(Score& score, int staves)
{
    auto* system = new CSystem(&score, CSystem::modeOneStaff);
    for (int s = 1; s < staves; ++s) {
        auto* staff = new CStaff(system, true);
        staff->SetTemplateIndex(s);
        system->InsertStaffAt(s, staff);
    }
    return system;
}

CSystem* NewFilledSystem(Score& score, int system, int staves, const std::function<void(CVoice&, int seed)>& fill)
{
    auto* made = new CSystem(&score, CSystem::modeEmpty);
    for (int s = 0; s < staves; ++s) {
        auto* staff = new CStaff(made, false);
        staff->SetTemplateIndex(s);
        fill(*staff->GetVoice(0), system * 31 + s * 7);
        made->InsertStaffAt(-1, staff);
    }
    return made;
}

void FillMixedVoice(CVoice& voice, int seed, int elements)
{
    voice.InsertElement(new CClef(CClefCode::TrebleCode));
    voice.InsertElement(new CKeySig(uint8_t(seed % 15)));
    voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
    for (int i = 3; i < elements; ++i) {
        if (i % 9 == 2)
            voice.InsertElement(new CBarline);
        else if (i % 7 == 0)
            voice.InsertElement(new CRest(3, 0));
        else
            voice.InsertElement(new CChord(3, 0, (seed + i) % 12 - 4, 0));
    }
}

std::unique_ptr<Score> MakeChordPages(int systems, int staves, int bars)
{
    auto score = std::make_unique<Score>();
    score->OnNewDocument();
    while (score->GetSystemCount() > 0)
        delete score->RemoveSystemAt(0);
    GrowTemplate(*score, staves);
    for (int n = 0; n < systems; ++n) {
        CSystem* system = NewSystemOfStaves(*score, staves);
        for (int s = 0; s < staves; ++s) {
            CVoice* voice = system->GetStaff(s)->GetVoice(0);
            for (int bar = 0; bar < bars; ++bar) {
                for (int c = 0; c < 4; ++c) {
                    auto* chord = new CChord(CChord::Quarter, 0, (bar + c) % 7);
                    chord->ToggleHead((bar + c) % 7 + 2);
                    voice->InsertElement(chord);
                }
                voice->InsertElement(new CBarline);
            }
        }
        score->InsertSystemAt(n, system);
        system->Format();
    }
    const PageLayout::ArrangeView view{true, 30000};
    PageLayout::LayoutPages(*score, true);
    PageLayout::ArrangePages(*score, &view);
    return score;
}

std::unique_ptr<Score> MakeCrotchetScore(const CrotchetScore& shape)
{
    auto score = std::make_unique<Score>();
    score->DeleteSystems();
    GrowTemplate(*score, shape.staves);
    for (int n = 0; n < shape.systems; ++n) {
        CSystem* system = NewSystemOfStaves(*score, shape.staves);
        for (int s = 0; s < shape.staves; ++s) {
            CVoice& voice = *system->GetStaff(s)->GetVoice(0);
            if (shape.meterFirst && n == 0)
                voice.InsertElement(new CTimeSig(Score::NewScoreMeter));
            for (int b = 0; b < shape.bars; ++b) {
                for (int q = 0; q < 4; ++q)
                    voice.InsertElement(new CChord(CDurationItem::Quarter, 0, shape.pitch(n, s, q), 0));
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

std::unique_ptr<Score> MakeLyricsScore()
{
    auto score = std::make_unique<Score>();
    bench::GrowTemplate(*score, kStaves);
    for (int n = 0; n < kSystems; ++n) {
        auto* system = new CSystem(score.get(), CSystem::modeEmpty);
        for (int s = 0; s < kStaves; ++s) {
            auto* staff = new CStaff(system, false);
            staff->SetTemplateIndex(s);
            for (int v = 0; v < kVoices; ++v) {
                if (v)
                    staff->InsertVoiceAt(-1, new CVoice(staff));
                FillLyricsVoice(*staff->GetVoice(v), n * 31 + s * 7 + v);
            }
            system->InsertStaffAt(-1, staff);
        }
        score->InsertSystemAt(n, system);
    }
    return score;
}

}  // namespace bench
