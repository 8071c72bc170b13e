// Direct formatting of the selected music: one key switches a property of
// the marked notes, rests, heads or systems on or off, as one undo step.
// The new value is "on" unless every object has it already.
#include "views/score/ScoreView.h"

#include "document/actions/PropertyActions.h"
#include "document/actions/SystemActions.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/DurationItem.h"
#include "model/elements/NoteHead.h"
#include "model/selection/RangeIterator.h"
#include "shell/core/MainApp.h"

#include <algorithm>
#include <memory>

namespace {

// The objects a toggle changes.
enum class Objects { chords, durationItems, heads };

struct Toggle {
    unsigned id;
    Objects objects;
    const char* stepName;
    int CSelectionFacts::*state;
};

constexpr Toggle kToggles[] = {
    {ID_TOGGLE_STACCATO, Objects::chords, "Staccato", &CSelectionFacts::staccato},
    {ID_TOGGLE_TENUTO, Objects::chords, "Tenuto", &CSelectionFacts::tenuto},
    {ID_TOGGLE_HOTKEY_ARTICULATION, Objects::chords, "Tenuto", &CSelectionFacts::hotkeyArticulation},
    {ID_TOGGLE_INVISIBLE, Objects::durationItems, "Invisible notes", &CSelectionFacts::invisible},
    {ID_TOGGLE_NO_DURATION, Objects::durationItems, "Notes of no duration", &CSelectionFacts::noDuration},
    {ID_TOGGLE_SMALL, Objects::durationItems, "Small note heads", &CSelectionFacts::small},
    {ID_TOGGLE_FORCED_ACCIDENTAL, Objects::heads, "Forced accidental", &CSelectionFacts::forcedAccidental},
    {ID_TOGGLE_SUPPRESS_ACCIDENTAL, Objects::heads, "Forced accidental", &CSelectionFacts::suppressedAccidental},
    {ID_TOGGLE_MUTE, Objects::heads, "Mute", &CSelectionFacts::mute},
};

const Toggle* FindToggle(unsigned id)
{
    for (const Toggle& t : kToggles)
        if (t.id == id)
            return &t;
    return nullptr;
}

struct BeamCommand {
    unsigned id;
    int mode;
    const char* name;
    int CSelectionFacts::*state;
};

constexpr BeamCommand kBeamCommands[] = {
    {ID_BEAM_JOIN, 1, "Join", &CSelectionFacts::joinBeam},
    {ID_BEAM_SUBGROUP, 3, "Subgroup", &CSelectionFacts::subgroupBeam},
    {ID_BEAM_SPLIT, 2, "Split", &CSelectionFacts::splitBeam},
    {ID_BEAM_AUTOMATIC, 0, "Automatic", &CSelectionFacts::autoBeam},
};

const BeamCommand* FindBeamCommand(unsigned id)
{
    for (const BeamCommand& b : kBeamCommands)
        if (b.id == id)
            return &b;
    return nullptr;
}

void ApplyToHead(unsigned id, CNoteHead& head, bool on)
{
    switch (id) {
    case ID_TOGGLE_FORCED_ACCIDENTAL:
        head.SetAccidentalMode(on ? CNoteHead::accForced : CNoteHead::accAutomatic);
        break;
    case ID_TOGGLE_SUPPRESS_ACCIDENTAL:
        head.SetAccidentalMode(on ? CNoteHead::accSuppressed : CNoteHead::accAutomatic);
        break;
    case ID_TOGGLE_MUTE: head.SetSilent(on); break;
    default: break;
    }
}

void ApplyToItem(unsigned id, CDurationItem& item, bool on)
{
    switch (id) {
    case ID_TOGGLE_INVISIBLE: item.SetInvisible(on); break;
    case ID_TOGGLE_NO_DURATION: item.SetNoValue(on); break;
    case ID_TOGGLE_SMALL: item.SetSmall(on); break;
    default: break;
    }
}

void ApplyToChord(unsigned id, CChord& chord, bool on)
{
    switch (id) {
    case ID_TOGGLE_STACCATO: chord.SetStaccato(on); break;
    case ID_TOGGLE_TENUTO: chord.SetTenuto(on); break;
    case ID_TOGGLE_HOTKEY_ARTICULATION: chord.SetArticulation(on ? GetMainApp().m_nHotkey : 0); break;
    default: break;
    }
}

void FormatSystems(Score& score, const CSelection& range)
{
    const int first = std::max(0, range.GetFirst().system);
    const int last = std::min(score.GetSystemCount() - 1, range.GetLast().system);
    for (int s = first; s <= last; ++s)
        score.GetSystem(s)->Format();
}

}  // namespace

bool ScoreView::OnFormatCommand(unsigned id)
{
    if (id == ID_VIEW_COLOR_INFO) {
        m_bColorInfo = m_bColorInfo ? 0 : 1;
        GetMainApp().m_nColorView = m_bColorInfo;
        Invalidate(true);
        return true;
    }
    Score* score = GetScore();
    if (id == ID_TOGGLE_JUSTIFICATION) {
        if (score)
            ToggleJustification(*score);
        return true;
    }
    if (const BeamCommand* beam = FindBeamCommand(id)) {
        if (score)
            SetBeamMode(*score, beam->mode, beam->name, beam->state);
        return true;
    }
    const Toggle* toggle = FindToggle(id);
    if (!toggle)
        return false;
    if (!score || Facts().*(toggle->state) == -1)
        return true;
    const bool on = Facts().*(toggle->state) != 1;
    const CSelection range = CSelectionFacts::FoldRange(m_selection);
    const int single = m_selection.HasSingleHead() ? int(m_selection.GetSingleHead()) : -1;
    auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, range);
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next()) {
        auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent());
        if (!item)
            continue;
        auto* chord = dynamic_cast<CChord*>(item);
        switch (toggle->objects) {
        case Objects::durationItems: ApplyToItem(id, *item, on); break;
        case Objects::chords:
            if (chord)
                ApplyToChord(id, *chord, on);
            break;
        case Objects::heads:
            if (!chord)
                break;
            if (single >= 0) {
                if (single < chord->GetHeadCount())
                    ApplyToHead(id, chord->GetHead(single), on);
            } else {
                for (int h = 0; h < chord->GetHeadCount(); ++h)
                    ApplyToHead(id, chord->GetHead(h), on);
            }
            break;
        }
    }
    score->AddAction(std::move(snapshot));
    score->CloseUndoStepText(toggle->stepName);
    // Folded again rather than only this toggle's state turned round: the
    // articulations share one code (staccato takes the place of the hot-key
    // articulation), and forced and suppressed accidentals exclude each
    // other.
    m_bFactsFolded = false;
    FormatSystems(*score, range);
    score->UpdateAllViews(nullptr, 0, 0);
    return true;
}

void ScoreView::SetBeamMode(Score& score, int mode, const char* name, int CSelectionFacts::*chosen)
{
    // The element before the range decides how the range's first note joins
    // it, so it changes with the range.
    CSelection range = m_selection;
    if (range.IsReversed())
        range.Swap();
    range.SetSingleHead(CSelection::NoHead);
    if (range.GetAnchor().element > 0)
        --range.GetAnchor().element;
    auto snapshot = std::make_unique<CReplaceSystemsAction>(score, range);
    for (auto it = CRangeIterator::Create(range, score); it && !it->IsAtEnd(); it->Next())
        if (auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent()))
            item->SetBeamMode(mode);
    Facts().autoBeam = Facts().subgroupBeam = Facts().joinBeam = Facts().splitBeam = 0;
    Facts().*chosen = 1;
    score.AddAction(std::move(snapshot));
    score.CloseUndoStepText(std::string("Beams ") + name);
    FormatSystems(score, range);
    score.UpdateAllViews(nullptr, 0, 0);
}

void ScoreView::ToggleJustification(Score& score)
{
    UpdateCaret(false);
    InvertSelection();
    const bool on = Facts().justification != 1;
    const CSelection range = CSelectionFacts::FoldRange(m_selection);
    const int first = std::max(0, range.GetFirst().system);
    const int last = std::min(score.GetSystemCount() - 1, range.GetLast().system);
    for (int s = first; s <= last; ++s) {
        auto action = std::make_unique<CSystemPropertiesAction>(score, s);
        CSystem* system = score.GetSystem(s);
        const uint32_t flags = system->GetFlags();
        system->SetFlags(on ? flags | CSystem::FlagJustify : flags & ~CSystem::FlagJustify);
        system->Format();
        score.AddAction(std::move(action));
    }
    score.CloseUndoStepText("Adjust ");
    Facts().justification = Facts().justification == 1 ? 0 : 1;
    score.UpdateAllViews(nullptr, 0, 0);
    InvertSelection();
    UpdateCaret(true);
}

bool ScoreView::GetFormatCommandState(unsigned id, bool& enabled, int& check) const
{
    if (id == ID_VIEW_COLOR_INFO) {
        enabled = true;
        check = IsColorInfo() ? 1 : 0;
        return true;
    }
    int state;
    if (id == ID_TOGGLE_JUSTIFICATION) {
        state = Facts().justification;
    } else if (const BeamCommand* beam = FindBeamCommand(id)) {
        state = Facts().*(beam->state);
        enabled = state != -1;
        check = state == -1 ? 0 : state;
        return true;
    } else if (const Toggle* toggle = FindToggle(id)) {
        state = Facts().*(toggle->state);
    } else {
        return false;
    }
    enabled = state != -1;
    check = state == -1 ? 0 : state;
    return true;
}
