#pragma once
// Notes of different voices of one staff that start together share one
// column. Where their heads would lie on each other (a second, or a unison
// of unlike heads), the lower chord stands a head width to the right, so
// that its down stem meets the upper chord's up stem, or further on until
// no head meets another. A unison of like heads stays one shared head.
#include <vector>

class CChord;

// Sets the voice shift of each chord of one staff's column (all start at 0).
void ShiftVoicesApart(const std::vector<CChord*>& chords);
