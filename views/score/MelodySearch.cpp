#include "views/score/MelodySearch.h"

#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/templates/StaveTemplate.h"
#include "model/time/Duration.h"
#include "platform/MulDiv.h"
#include "platform/settings/Settings.h"

#include <deque>

MelodySearchOptions MelodySearchOptions::FromSettings()
{
    MelodySearchOptions o;
    o.pitch = std::clamp(ReadSettingIntField("Find", "Options", 0, 2, ','), 0, 2);
    o.rhythm = std::clamp(ReadSettingIntField("Find", "Options", 1, 2, ','), 0, 2);
    o.ignoreRests = ReadSettingIntField("Find", "Options", 2, 1, ',') != 0;
    o.cursorVoiceOnly = ReadSettingIntField("Find", "Options", 3, 1, ',') != 0;
    return o;
}

void MelodySearchOptions::ToSettings() const
{
    WriteSettingString("Find", "Options",
                       std::to_string(pitch) + "," + std::to_string(rhythm) + "," + std::to_string(int(ignoreRests)) +
                           "," + std::to_string(int(cursorVoiceOnly)));
}

std::vector<MelodyEntry> MakeMelodySearchPattern(std::span<const MelodyNote> melody, const MelodySearchOptions& options)
{
    std::vector<MelodyEntry> pattern;
    for (const MelodyNote& note : melody) {
        MelodyEntry entry;
        entry.duration = CDuration::NoteValue(std::clamp<int>(note.valueCode, 0, 5), note.dot ? 1 : 0).GetTicks();
        if (note.IsRest()) {
            if (pattern.empty() || options.ignoreRests)
                continue;
        } else {
            entry.pitch = note.GetMidiPitch();
        }
        pattern.push_back(entry);
    }
    if (options.pitch == 1 && !pattern.empty()) {
        const int octave = pattern.front().pitch - pattern.front().pitch % 12;
        for (MelodyEntry& entry : pattern)
            if (!entry.IsRest())
                entry.pitch -= octave;
    }
    return pattern;
}

namespace {

struct Candidate {
    MelodyEntry entry;
    int element;
};

bool PitchesMatch(const std::deque<Candidate>& window, const std::vector<MelodyEntry>& pattern, int mode)
{
    const MelodyEntry& first = window.front().entry;
    if (first.IsRest())
        return false;  // the pattern begins with a note
    int shift = 0;
    if (mode == 1)
        shift = first.pitch - first.pitch % 12;
    else if (mode == 2)
        shift = first.pitch - pattern.front().pitch;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const MelodyEntry& w = window[i].entry;
        if (w.IsRest() || pattern[i].IsRest()) {
            if (w.IsRest() != pattern[i].IsRest())
                return false;
        } else if (w.pitch - shift != pattern[i].pitch) {
            return false;
        }
    }
    return true;
}

bool RhythmMatches(const std::deque<Candidate>& window, const std::vector<MelodyEntry>& pattern, int mode)
{
    if (mode == 2)
        return true;
    const int firstWindow = window.front().entry.duration;
    for (size_t i = 0; i < pattern.size(); ++i) {
        int d = window[i].entry.duration;
        if (mode == 1)
            d = firstWindow ? MulDiv(d, pattern.front().duration, firstWindow) : -1;
        if (d != pattern[i].duration)
            return false;
    }
    return true;
}

// The next voice of the walk; false after the last.
bool NextVoice(const Score& score, ScoreAddress& at, bool cursorVoiceOnly)
{
    const int systems = score.GetSystemCount();
    if (cursorVoiceOnly) {
        ScoreAddress next = at;
        if (at.system + 1 >= systems || score.MoveCursor(next, 1, 2) != 1 || next.system != at.system + 1)
            return false;
        next.element = 0;
        at = next;
        return true;
    }
    const CSystem* system = score.GetSystem(at.system);
    const CStaff* staff = system->GetStaff(at.staff);
    if (staff && at.voice + 1 < staff->GetVoiceCount()) {
        ++at.voice;
    } else if (at.staff + 1 < system->GetStaffCount()) {
        ++at.staff;
        at.voice = 0;
    } else if (at.system + 1 < systems) {
        ++at.system;
        at.staff = at.voice = 0;
    } else {
        return false;
    }
    at.element = 0;
    return true;
}

}  // namespace

std::optional<MelodyMatch> FindMelody(const Score& score, const ScoreAddress& from,
                                      const std::vector<MelodyEntry>& pattern, const MelodySearchOptions& options)
{
    if (pattern.empty() || from.system < 0 || from.system >= score.GetSystemCount())
        return std::nullopt;
    const size_t n = pattern.size();
    std::deque<Candidate> window;
    ScoreAddress at = from;
    for (;;) {
        const CSystem* system = score.GetSystem(at.system);
        const CStaff* staff = at.staff >= 0 && at.staff < system->GetStaffCount() ? system->GetStaff(at.staff) : nullptr;
        const CVoice* voice =
            staff && at.voice >= 0 && at.voice < staff->GetVoiceCount() ? staff->GetVoice(at.voice) : nullptr;
        const int transposition = staff ? staff->GetTemplate().m_nTransposition : 0;
        for (int i = std::max(0, at.element); voice && i < voice->GetCount(); ++i) {
            const CVoiceItem* item = voice->GetAt(i);
            Candidate candidate{{}, i};
            if (const auto* chord = dynamic_cast<const CChord*>(item)) {
                if (chord->GetHeadCount() <= 0)
                    continue;
                candidate.entry.pitch = chord->GetSoundingPitch(chord->GetHeadCount() - 1, transposition);
            } else if (item->GetType() != CVoiceItem::typeRest || options.ignoreRests) {
                continue;
            }
            candidate.entry.duration = item->GetDuration().GetTicks();
            window.push_back(candidate);
            if (window.size() > n)
                window.pop_front();
            if (window.size() == n && PitchesMatch(window, pattern, options.pitch)
                && RhythmMatches(window, pattern, options.rhythm)) {
                MelodyMatch match;
                match.end = at;
                match.end.element = i + 1;
                match.anchor = match.end;
                match.anchor.element = window.front().element < match.end.element ? window.front().element : 0;
                return match;
            }
        }
        if (!NextVoice(score, at, options.cursorVoiceOnly))
            return std::nullopt;
    }
}
