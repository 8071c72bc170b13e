#pragma once
// Shared helpers of the layout tests: a stand-in score document (paper,
// margins, note spacing, options, beam slopes, bar renumbering) and a
// builder for one-staff systems of plain elements.
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/Rest.h"
#include "model/signs/BarMarker.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/SignEnvironment.h"
#include "model/signs/TimeSig.h"
#include "model/templates/TemplateSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace layouttest {

class StubDocument : public CSystemOwner {
public:
    explicit StubDocument(int templates = 1) : templateSystem(templates) {}

    CTemplateSystem& GetTemplateSystem() override { return templateSystem; }
    int GetNoteSpacing(int noteValue) const override
    {
        if (noteValue < -1)
            noteValue = -1;
        if (noteValue > 7)
            noteValue = 7;
        return noteSpacing[noteValue + 1];
    }
    bool MoveNotesForGraphics() const override { return moveNotesForGraphics; }
    int GetPaperWidth() const override { return paperWidth; }
    int GetLeftPageMargin() const override { return leftMargin; }
    int GetRightPageMargin() const override { return rightMargin; }
    bool PermitsCompression() const override { return permitCompression; }
    void GetBeamSlopes(int s[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            s[i] = slopes[i];
    }
    bool ShowsBarNumbers() const override { return showBarNumbers; }
    // Counts the calls and, as the score's numbering does, keeps each
    // numbered system's bar count.
    void RenumberBars() override
    {
        ++renumbered;
        for (CSystem* system : numberedSystems)
            system->SetStoredBarCount(system->GetBarCount());
    }

    CTemplateSystem templateSystem;
    int noteSpacing[9] = {2559, 1919, 1439, 1079, 809, 607, 455, 341, 256};
    bool moveNotesForGraphics = true;
    int paperWidth = 21000;
    int leftMargin = 2000;
    int rightMargin = 2000;
    bool permitCompression = false;
    int slopes[4] = {49, 29, 148, 55};
    bool showBarNumbers = false;
    int renumbered = 0;
    std::vector<CSystem*> numberedSystems;
};

// The real element environments over the containers.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { InstallContainerEnvironment(); }
    void TearDown() override
    {
        SetItemEnvironment(nullptr);
        SetSignEnvironment(nullptr);
        SetChordEnvironment(nullptr);
    }

    // A system of the stub document with the given staves, each with one
    // empty voice; no margin byte automatic so tests choose it.
    std::unique_ptr<CSystem> MakeSystem(int staves = 1, int voices = 1)
    {
        auto system = std::make_unique<CSystem>(&doc, CSystem::modeEmpty);
        for (int s = 0; s < staves; ++s) {
            auto* staff = new CStaff(system.get(), false);
            for (int v = 1; v < voices; ++v)
                staff->InsertVoiceAt(v, new CVoice(staff));
            system->InsertStaffAt(s, staff);
        }
        return system;
    }

    CVoice& Voice(CSystem& system, int staff = 0, int voice = 0) { return *system.GetStaff(staff)->GetVoice(voice); }

    StubDocument doc;
};

template <class T>
T* Add(CVoice& voice, T* element)
{
    voice.InsertElement(element);
    return element;
}

inline CChord* Note(CVoice& voice, int noteValue, int step = 0, int alteration = 0, int dots = 0)
{
    return Add(voice, new CChord(noteValue, dots, step, alteration));
}

inline CRest* RestOf(CVoice& voice, int noteValue)
{
    return Add(voice, new CRest(noteValue));
}

// The bar markers hung on the elements, as (element index, colour choice).
inline std::vector<std::pair<int, int>> Markers(const CVoice& voice)
{
    std::vector<std::pair<int, int>> found;
    for (int i = 0; i < voice.GetCount(); ++i)
        for (const CVoiceItem* item = voice.GetAt(i)->GetAttachedItem(); item; item = item->GetAttachedItem())
            if (item->GetType() == CVoiceItem::typeBarMarker)
                found.emplace_back(i, static_cast<const CBarMarker*>(item)->GetColourChoice());
    return found;
}

inline int GroupSize(const CVoice& voice, int i)
{
    const auto* item = dynamic_cast<const CDurationItem*>(voice.GetAt(i));
    return item ? item->GetBeamGroupSize() : -1;
}

}  // namespace layouttest
