#include "midiconv/import/PitchSpelling.h"

namespace midlane {

NoteSpelling NotePosition(int pitch, uint8_t clef, int key)
{
    static const int kOffsets[7] = {0, 2, 4, 5, 7, 9, 11};
    const int shape = clef & 7;
    const int octaveMark = clef >> 6;
    const int tonic = ((7 * key + 11) % 12 + 12) % 12;
    int reference = shape == 1 ? 60 : shape == 2 ? 48 : 72;
    reference += tonic;
    int step = 0;
    while (pitch < reference) {
        reference -= 12;
        step -= 7;
    }
    while (pitch - reference > 11) {
        reference += 12;
        step += 7;
    }
    const int interval = pitch - reference;
    int degree = 0;
    for (int d = 0; d < 7; ++d)
        if (kOffsets[d] <= interval)
            degree = d;
    NoteSpelling n;
    n.alteration = interval - kOffsets[degree];
    if (degree == 5 && n.alteration == 1) {
        degree = 6;
        n.alteration = -1;
    }
    step += degree;
    if (shape == 3) {
        step = (step + 14) % 256;
        n.shape = 2;
    }
    if (octaveMark == 2)
        step += 7;
    else if (octaveMark == 0)
        step -= 7;
    n.step = step;
    return n;
}

}  // namespace midlane
