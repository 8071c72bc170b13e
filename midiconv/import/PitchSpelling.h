// Staff position of a MIDI pitch for a clef and key: raised degrees of the
// key's major scale, and the lowered seventh between sixth and seventh.
#pragma once

#include <cstdint>

namespace midlane {

struct NoteSpelling {
    int step = 0;        // diatonic step from the tonic of the key (as a byte)
    int alteration = 0;  // -1, 0, 1
    int shape = 0;       // head shape: 2 on a percussion clef
};

NoteSpelling NotePosition(int pitch, uint8_t clef, int key);

}  // namespace midlane
