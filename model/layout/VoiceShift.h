#pragma once
// Notes of different voices of one staff that start together share one
// column. Where their heads would lie on each other (a second, or a unison
// of unlike heads), the lower chord stands a head width to the right, so
// that its down stem meets the upper chord's up stem, or further on until
// no head meets another. A unison of like heads stays one shared head.
// Accidentals of the column that would lie on each other (a seventh apart
// or less) stand in successive columns, the higher voice's nearest to the
// heads, whichever voice they belong to.
//
// A rest of one voice beside another voice's chord moves up (the upper
// voice's) or down (the lower voice's) by whole spaces until its ink keeps
// a quarter space off that chord's heads and stem.
#include <vector>

class CChord;
class CVoiceItem;

// Sets the voice shift of each chord of one staff's column (all start at 0).
void ShiftVoicesApart(const std::vector<CChord*>& chords);

// Sets the voice clearance of each rest of one staff's column (the column's
// elements of that staff, in the order of their voices).
void MoveRestsOffHeads(const std::vector<CVoiceItem*>& column);
