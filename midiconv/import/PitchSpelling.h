// Staff position of a MIDI pitch for a clef and key: raised degrees of the
// key's major scale, and the lowered seventh between sixth and seventh.
// In a chord every head needs a step of its own (the score keeps one head
// per step), so a chord's pitches are spelled together.
#pragma once

#include <cstdint>
#include <vector>

namespace midlane {

struct NoteSpelling {
    int step = 0;        // diatonic step from the tonic of the key (as a byte)
    int alteration = 0;  // -2..2
    int shape = 0;       // head shape: 2 on a percussion clef
};

NoteSpelling NotePosition(int pitch, uint8_t clef, int key);

// Where a pitch falls in the key's major scale as a clef shape (clef & 7)
// reads it: the steps of whole octaves from the clef's reference tonic, the
// degree (0-6) at or below the pitch and the semitones above that degree.
struct ScalePlace {
    int octaveSteps = 0;
    int degree = 0;
    int above = 0;
};
ScalePlace PlaceInScale(int pitch, int shape, int key);

struct ChordSpelling {
    std::vector<NoteSpelling> heads;  // the pitches placed, in the order given
    std::vector<int> left;            // pitches no step was left for, in the order given
};

// Spells the distinct pitches of one chord on distinct steps. A pitch may
// take its usual spelling or an enharmonic one on the step above or below
// (up to a double accidental). Of all ways that place the most pitches, the
// one with the fewest respelled notes is taken, single accidentals before
// double ones; between equal ways the later notes are respelled rather
// than the earlier ones. So a note whose step is taken moves to a free
// neighbouring step, and when both neighbours are taken the notes already
// placed move aside to make room. Only a cluster of more than six adjacent
// semitones leaves pitches over; the caller gives those a voice of their
// own.
ChordSpelling SpellChord(const std::vector<int>& pitches, uint8_t clef, int key);
// The same into out, whose buffers are reused.
void SpellChord(const std::vector<int>& pitches, uint8_t clef, int key, ChordSpelling& out);

}  // namespace midlane
