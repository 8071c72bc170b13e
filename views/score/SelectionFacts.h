#pragma once
// What the selected music has in common, for the direct-formatting menu
// items and toolbar buttons: tri-states (-1 nothing of that kind in the
// range, 0 none has the property, 1 all have it, 2 mixed) and presence
// flags. The score view folds them afresh at every selection change, so that
// the toolbar can ask them cheaply.
#include "model/selection/Selection.h"

#include <cstdint>

class CScoreSystems;

struct CSelectionFacts {
    int justification = 0;  // systems of the range: justified
    uint8_t chordOrHead = 0;
    uint8_t chord = 0;
    uint8_t duration = 0;   // rests or chords in the range
    int autoBeam = -1;      // beam modes 0, 3, 1, 2 (also of the element before)
    int subgroupBeam = -1;
    int joinBeam = -1;
    int splitBeam = -1;
    int staccato = -1;
    int tenuto = -1;
    int hotkeyArticulation = -1;
    int forcedAccidental = -1;  // note heads
    int suppressedAccidental = -1;
    int invisible = -1;         // rests and chords
    int mute = -1;              // note heads
    int small = -1;
    int noDuration = -1;
    int triplet = -1;

    // One object's value joins a tri-state.
    static void FoldValue(int& state, bool value)
    {
        const int v = value ? 1 : 0;
        if (state == -1)
            state = v;
        else if (state != v)
            state = 2;
    }

    // Every fact from scratch for the selection; hotkey is the articulation
    // code the hot key applies.
    void Fold(const CSelection& selection, const CScoreSystems& score, int hotkey);

    // The range the facts and the toggles work on: ordered, and a selected
    // single head stands for its whole chord.
    static CSelection FoldRange(const CSelection& selection);

    bool operator==(const CSelectionFacts&) const = default;
};
