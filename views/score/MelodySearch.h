#pragma once
// The melody search over a score: the pattern made of a typed melody with
// its options, and the walk that finds the next place where the score's
// chords and rests match it.
#include "model/pitch/MelodyNote.h"
#include "model/selection/ScoreAddress.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class Score;

struct MelodySearchOptions {
    int pitch = 2;   // 0 absolute, 1 any octave, 2 relative (intervals)
    int rhythm = 2;  // 0 exact, 1 relative (proportions), 2 any
    bool ignoreRests = true;
    bool cursorVoiceOnly = true;

    // The setting Find/Options: "pitch,rhythm,ignore rests,cursor voice".
    static MelodySearchOptions FromSettings();
    void ToSettings() const;
};

// One entry of a pattern or of the window over the score: a MIDI pitch
// (RestPitch for a rest) and a duration in 1/16384 whole notes.
struct MelodyEntry {
    static constexpr int RestPitch = -1000;
    int pitch = RestPitch;
    int duration = 0;
    bool IsRest() const { return pitch == RestPitch; }
};

// The pattern of a melody: rests before the first note are left out, and
// every rest with ignore rests; with any octave, the first note's octave
// is taken from every note.
std::vector<MelodyEntry> MakeMelodySearchPattern(std::span<const MelodyNote> melody, const MelodySearchOptions& options);

struct MelodyMatch {
    ScoreAddress anchor;  // at the first matched element (see FindMelody)
    ScoreAddress end;     // behind the last matched element
};

// The next match from the address (its element included) on: in its
// voice, then on through the score (or, with the cursor's voice only, the
// same voice of the following systems). The window of recent candidates
// lasts across voices, so a match may begin in one voice and end in the
// next; its anchor element is then 0.
std::optional<MelodyMatch> FindMelody(const Score& score, const ScoreAddress& from,
                                      const std::vector<MelodyEntry>& pattern, const MelodySearchOptions& options);
