#pragma once
// A small score for the selection and iterator tests: systems built from
// element counts, start times as the timing pass stores them, and labels
// "system.staff.voice.index" for what an iterator visits.
#include "model/selection/ScoreSystems.h"
#include "model/selection/Selection.h"
#include "tests/model/SystemTestSupport.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace selectiontest {

using containertest::Quarter;

// Staff layout: for each staff, the number of quarters in each voice.
using StaffSpec = std::vector<int>;

class TestScore : public CScoreSystems {
public:
    int GetSystemCount() const override { return int(m_systems.size()); }

    // A system of staves of quarter-note voices, timed.
    CSystem& AddSystem(std::initializer_list<StaffSpec> staves)
    {
        auto system = std::make_unique<CSystem>(&m_owner, CSystem::modeEmpty);
        for (const StaffSpec& voices : staves) {
            auto* staff = new CStaff(system.get());
            for (int count : voices) {
                auto* voice = new CVoice(staff);
                for (int i = 0; i < count; ++i)
                    voice->InsertElement(Quarter(i % 7));
                containertest::Time(*voice);
                staff->InsertVoiceAt(staff->GetVoiceCount(), voice);
            }
            system->InsertStaffAt(system->GetStaffCount(), staff);
        }
        m_systems.push_back(std::move(system));
        return *m_systems.back();
    }

    CSystem& System(int n) const { return *m_systems[size_t(n)]; }

    // "system.staff.voice.index" of an element of this score.
    std::string Label(const CVoiceItem* element) const
    {
        if (!element)
            return "null";
        const CVoice* voice = element->GetOwner();
        const CStaff* staff = voice ? voice->GetOwner() : nullptr;
        const CSystem* system = staff ? staff->GetOwner() : nullptr;
        int s = -1;
        for (int i = 0; i < GetSystemCount(); ++i)
            if (m_systems[size_t(i)].get() == system)
                s = i;
        return std::to_string(s) + "." + std::to_string(system ? system->IndexOfStaff(staff) : -1) + "." +
               std::to_string(staff ? staff->IndexOfVoice(voice) : -1) + "." +
               std::to_string(voice ? voice->IndexOf(element) : -1);
    }

protected:
    CSystem* GetSystemAt(int n) const override { return m_systems[size_t(n)].get(); }

private:
    containertest::ScoreDouble m_owner;
    std::vector<std::unique_ptr<CSystem>> m_systems;
};

inline ScoreAddress At(int system, int staff, int voice, int element)
{
    ScoreAddress a;
    a.Set(system, staff, voice, element);
    return a;
}

inline CSelection Range(ScoreAddress anchor, ScoreAddress end, bool block = false, uint8_t head = CSelection::NoHead)
{
    CSelection s;
    s.SetAnchor(anchor);
    s.SetEnd(end);
    s.SetBlock(block);
    s.SetSingleHead(head);
    return s;
}

}  // namespace selectiontest
