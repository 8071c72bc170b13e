#pragma once
// The music of a score as it sounds, whatever its systems: for every staff
// (by stave template) and voice, each note and rest with its pitches, its
// start time in the score and its duration; the notes of its MIDI export;
// and the bars its systems number. Two scores that give the same texts
// sound the same.
#include "document/Score.h"
#include "midiconv/midlane.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "platform/archive/Archive.h"
#include "tests/midiconv/support/SmfReader.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace sounding {

// The end of a system's music: the next system starts there in every voice.
inline int32_t SystemLength(const CSystem& system)
{
    int32_t end = 0;
    for (int s = 0; s < system.GetStaffCount(); ++s)
        for (int v = 0; v < system.GetStaff(s)->GetVoiceCount(); ++v)
            end = std::max(end, system.GetStaff(s)->GetVoice(v)->GetEndTime().GetTicks());
    return end;
}

// "staff 0 voice 1: 60@0/4096 r@4096/4096 ..." one line per voice, pitches
// sounding, times in ticks of the score.
inline std::string MusicText(const Score& score)
{
    std::map<std::pair<int, int>, std::string> voices;
    int64_t offset = 0;
    for (int n = 0; n < score.GetSystemCount(); ++n) {
        const CSystem& system = *score.GetSystem(n);
        for (int s = 0; s < system.GetStaffCount(); ++s) {
            const CStaff& staff = *system.GetStaff(s);
            for (int v = 0; v < staff.GetVoiceCount(); ++v) {
                std::string& text = voices[{staff.GetTemplateIndex(), v}];
                for (const CVoiceItem* item : staff.GetVoice(v)->GetElements()) {
                    if (!item->HasDuration())
                        continue;
                    std::string pitches;
                    if (const auto* chord = dynamic_cast<const CChord*>(item)) {
                        std::vector<int> heads;
                        for (int h = 0; h < chord->GetHeadCount(); ++h)
                            heads.push_back(chord->GetSoundingPitch(h, 0));
                        std::sort(heads.begin(), heads.end());
                        for (int p : heads)
                            pitches += (pitches.empty() ? "" : ",") + std::to_string(p);
                    } else {
                        pitches = "r";
                    }
                    text += " " + pitches + "@" + std::to_string(offset + item->GetStart().GetTicks()) + "/" +
                            std::to_string(item->GetDuration().GetTicks());
                }
            }
        }
        offset += SystemLength(system);
    }
    std::string all;
    for (const auto& [key, text] : voices)
        if (!text.empty())
            all += "staff " + std::to_string(key.first) + " voice " + std::to_string(key.second) + ":" + text + "\n";
    return all;
}

// The notes of the score's MIDI export (start, end, key, channel, track),
// in time order; "export failed" when the conversion does.
inline std::string MidiText(Score& score)
{
    CArchive ar = CArchive::ForWriting();
    score.Serialize(ar);
    const std::vector<uint8_t> bytes = ar.TakeData();
    const MidiExportOptions options{1, 100, 0, 0};
    unsigned char* block = nullptr;
    size_t size = 0;
    const ConvertResult result = ConvertQNDToMID(nullptr, bytes.data(), bytes.size(), nullptr, &block, &size,
                                                 &options, nullptr, nullptr, 1000, 2000);
    std::vector<uint8_t> midi(block, block + size);
    MidlaneFree(block);
    smf::File file;
    std::string error;
    if (result != MIDLANE_SUCCESS || !smf::Parse(midi, file, error))
        return "export failed";
    std::vector<std::tuple<uint64_t, uint64_t, int, int, size_t>> notes;
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        const auto& events = file.tracks[t].events;
        for (size_t i = 0; i < events.size(); ++i) {
            if (!events[i].IsNoteOn())
                continue;
            uint64_t off = events[i].tick;
            for (size_t j = i + 1; j < events.size(); ++j)
                if (events[j].IsNoteOff() && events[j].data[0] == events[i].data[0] &&
                    events[j].Channel() == events[i].Channel()) {
                    off = events[j].tick;
                    break;
                }
            notes.emplace_back(events[i].tick, off, events[i].data[0], events[i].Channel(), t);
        }
    }
    std::sort(notes.begin(), notes.end());
    std::string text;
    for (const auto& [on, off, key, channel, track] : notes)
        text += std::to_string(on) + "-" + std::to_string(off) + " k" + std::to_string(key) + " c" +
                std::to_string(channel) + " t" + std::to_string(track) + "\n";
    return text;
}

// Where the bar numbers of the systems repeat or skip: each system's first
// bar follows the bars of the systems before it, and every system but the
// last counts a bar of its own. Empty when they run on.
inline std::string BarNumberFault(const Score& score)
{
    std::string fault;
    int next = -1;
    for (int n = 0; n < score.GetSystemCount(); ++n) {
        const CSystem& system = *score.GetSystem(n);
        const int bars = system.GetBarCount();
        if (n + 1 < score.GetSystemCount() && bars < 1)
            fault += " system " + std::to_string(n) + " counts no bar of its own;";
        if (score.ShowsBarNumbers()) {
            if (next >= 0 && system.GetFirstBarNumber() != next)
                fault += " system " + std::to_string(n) + " starts with bar " +
                         std::to_string(system.GetFirstBarNumber()) + ", not " + std::to_string(next) + ";";
            next = system.GetFirstBarNumber() + bars;
        }
    }
    return fault;
}

}  // namespace sounding
