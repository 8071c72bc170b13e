#pragma once
// What the transposition wizard keeps for the whole run of the program: the
// choices of its first step that its second step depends on, and the last
// quality button clicked on the interval page. The two adjust flags of the
// first step are the model's (model/app/AdaptFlags.h). User-interface
// thread only.
struct CTransposeState {
    // The interval is a number of semitones only.
    bool chromatic = true;
    // With key change, new keys are spelled with sharps where there is a
    // choice.
    bool preferSharps = true;
    // The quality the user last clicked, -1 for none.
    int rememberedQuality = -1;
};
CTransposeState& GetTransposeState();

// The twelve choices the transposition command keeps in its setting, in
// their order there.
struct CTransposeChoices {
    enum Field {
        type = 0,            // 0 with key change, 1 without, 2 diatonic shift
        keyChangeOption,     // 0 diatonic interval if possible, 1 sharps, 2 flats
        plainOption,         // 0 diatonic interval if possible, 1 chromatic
        adjustTuplets,
        adjustSlurs,
        cell,                // the interval grid's button
        semitones,           // 0-12
        quality,             // CInterval's quality index
        steps,               // 0 prime ... 7 octave
        direction,           // 0 up, 1 down
        diatonicDirection,   // 0 up, 1 down
        diatonicDegree,      // 0-6: a shift of degree + 1 steps
        count
    };
    // A field the setting lacks: a perfect prime (the interval grid's first
    // button, which the wizard shows first), so that repeating before any
    // choice was stored changes no pitch; the rest 0.
    static constexpr int Defaults[count] = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0};
    int field[count] = {};
};

// The wizard ended by "Adjust without transposition".
constexpr int TransposeAdjustOnly = 6;
