#pragma once
// Shared by the hit-test and cursor tests: a score laid out by hand (pages,
// systems, staves, voices and element x positions set directly, so every
// expected place can be read off the numbers); the graphic object with a
// fixed rectangle is tests/support/FakeGraphicObject.h.
#include "document/Score.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Rest.h"
#include "model/signs/BarMarker.h"
#include "model/signs/Barline.h"
#include "model/signs/SignEnvironment.h"
#include "tests/support/ContainerEnvironmentGuard.h"
#include "tests/support/FakeGraphicObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hittest {

// Staff k of every hand-made system has its reference line at
// StaffTop + k * StaffStep below the system origin, with StaffBand above
// and below it.
constexpr int StaffTop = 1000;
constexpr int StaffStep = 2000;
constexpr int StaffBand = 1000;

// Ten document units per pixel, origin at the document's corner.
inline CViewMapping TenthMapping()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10, 0, 0);
}

// Appends a system on a page at a y offset below the page's content
// origin; voices[k] is the voice count of staff k (template index k).
inline CSystem* AddSystem(Score& score, int page, int yOffset, const std::vector<int>& voices, int xOffset = 0)
{
    while (score.GetTemplate().GetCount() < int(voices.size()))
        score.GetTemplate().AddStaveTemplate(std::make_unique<CStaveTemplate>());
    auto* system = new CSystem(&score, CSystem::modeEmpty);
    for (size_t k = 0; k < voices.size(); ++k) {
        auto* staff = new CStaff(system, false);
        staff->SetTemplateIndex(int(k));
        for (int v = 1; v < voices[k]; ++v)
            staff->InsertVoiceAt(v, new CVoice(staff));
        CStaff::Metrics m;
        m.y = StaffTop + int(k) * StaffStep;
        m.spaceAbove = StaffBand;
        m.spaceBelow = StaffBand;
        staff->SetMetrics(m);
        system->InsertStaffAt(int(k), staff);
    }
    system->SetPage(page);
    system->SetXOffset(xOffset);
    system->SetYOffset(yOffset);
    system->SetLineWidth(15000);
    score.InsertSystemAt(score.GetSystemCount(), system);
    return system;
}

// Appends count quarter chords at x = first, first + step, ... and
// computes the start times.
inline void FillChords(CVoice& voice, int count, int first = 500, int step = 1000)
{
    for (int i = 0; i < count; ++i) {
        auto* chord = new CChord(CDurationItem::Quarter, 0, i % 7);
        chord->SetX(first + i * step);
        voice.InsertElement(chord);
    }
    voice.ComputeTimes();
}

// Sets the pages' content origins and last systems.
inline void SetPages(Score& score, const std::vector<CPoint>& origins, const std::vector<uint32_t>& lastSystems)
{
    score.m_pageX.clear();
    score.m_pageY.clear();
    score.m_pageHeights.assign(origins.size(), 20000);
    for (const CPoint& p : origins) {
        score.m_pageX.push_back(uint32_t(p.x));
        score.m_pageY.push_back(uint32_t(p.y));
    }
    score.m_lastSystemOfPage = lastSystems;
    score.SetPageCount(int(origins.size()));
}

inline CVoice& VoiceAt(Score& score, int system, int staff, int voice)
{
    CVoice* v = score.GetVoice(system, staff, voice);
    EXPECT_NE(v, nullptr);
    return *v;
}

inline ScoreAddress At(int system, int staff, int voice, int element)
{
    ScoreAddress a;
    a.Set(system, staff, voice, element);
    return a;
}

}  // namespace hittest

inline std::ostream& operator<<(std::ostream& os, const ScoreAddress& a)
{
    return os << "(" << a.system << ", " << a.staff << ", " << a.voice << ", " << a.element << ")";
}
