#pragma once
// A score for the playback tests: a list of systems with a template system,
// the score lock as a plain mutex and repeat boxes marked by element. The
// builders lay out the voices' times as the timing pass would.
#include "model/codes/ClefCode.h"
#include "model/codes/Key.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/selection/PlaybackScore.h"
#include "model/signs/Barline.h"
#include "model/templates/TemplateSystem.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CTestPlaybackScore : public CPlaybackScore {
public:
    explicit CTestPlaybackScore(int templateCount = 1) : m_templates(templateCount) {}

    int GetSystemCount() const override { return int(m_systems.size()); }
    const CTemplateSystem& GetTemplateSystem() const override { return m_templates; }
    bool TryLockScore() override { return m_lock.try_lock(); }
    void UnlockScore() override { m_lock.unlock(); }
    bool HasNumberedRepeatBox(const CVoiceItem& element) const override { return m_boxes.count(&element) != 0; }

    CTemplateSystem& Templates() { return m_templates; }
    CStaveTemplate& Template(int n) { return *m_templates.GetTemplate(n); }
    std::mutex& Lock() { return m_lock; }
    void MarkRepeatBox(const CVoiceItem* element) { m_boxes.insert(element); }

    // A system with one staff per entry, each of that many voices; the
    // staves take the templates 0, 1, 2 ... unless given.
    CSystem& AddSystem(std::initializer_list<int> voicesPerStaff, int tempo = 120,
                       std::vector<int> templateIndexes = {})
    {
        auto system = std::make_unique<CSystem>(nullptr, CSystem::modeEmpty);
        system->SetTempo(tempo);
        int s = 0;
        for (int voices : voicesPerStaff) {
            auto* staff = new CStaff(system.get(), false);
            staff->SetTemplateIndex(s < int(templateIndexes.size()) ? templateIndexes[size_t(s)] : s);
            for (int v = 1; v < voices; ++v)
                staff->InsertVoiceAt(v, new CVoice(staff));
            system->InsertStaffAt(s, staff);
            ++s;
        }
        m_systems.push_back(std::move(system));
        return *m_systems.back();
    }

    CVoice& Voice(int system, int staff = 0, int voice = 0) { return *GetVoice(system, staff, voice); }

    // Removes system n (deleting it), as an edit under the lock would.
    void DeleteSystem(int n) { m_systems.erase(m_systems.begin() + n); }

protected:
    CSystem* GetSystemAt(int n) const override { return m_systems[size_t(n)].get(); }

private:
    CTemplateSystem m_templates;
    std::vector<std::unique_ptr<CSystem>> m_systems;
    std::mutex m_lock;
    std::set<const CVoiceItem*> m_boxes;
};

// A chord of the MIDI keys under a treble clef in C major.
inline CChord* MakeChord(std::initializer_list<int> keys, int noteValue = CDurationItem::Quarter, int dots = 0)
{
    CChord* chord = nullptr;
    for (int key : keys) {
        int step = 0;
        int alteration = 1;
        CChord::SpellSemitone(key, CClefCode(CClefCode::TrebleCode), CKey(CKey::CMajor), step, alteration);
        if (!chord) {
            chord = new CChord(noteValue, dots, step, alteration);
        } else {
            const int i = chord->ToggleHead(step);
            if (i >= 0)
                chord->GetHead(i).SetAlteration(alteration);
        }
    }
    if (!chord)
        chord = new CChord(noteValue, dots);
    chord->SetClef(CClefCode(CClefCode::TrebleCode));
    chord->SetKey(CKey(CKey::CMajor));
    return chord;
}

inline CRest* MakeRest(int noteValue = CDurationItem::Quarter)
{
    return new CRest(noteValue);
}

// Lays out the start times of the voice's elements one after the other and
// its end time, with a treble clef and C major in force.
inline void TimeVoice(CVoice& voice)
{
    CDuration time;
    for (int i = 0; i < voice.GetCount(); ++i) {
        CVoiceItem* element = voice.GetAt(i);
        element->SetStart(time);
        element->SetClef(CClefCode(CClefCode::TrebleCode));
        element->SetKey(CKey(CKey::CMajor));
        element->SetIndex(unsigned(i));
        time.Add(element->GetDuration());
    }
    voice.SetEndTime(time);
}

// Fills the voice with the elements and times it.
inline void FillVoice(CVoice& voice, std::initializer_list<CVoiceItem*> elements)
{
    voice.DeleteElements();
    for (CVoiceItem* element : elements)
        voice.InsertElement(element);
    TimeVoice(voice);
}
