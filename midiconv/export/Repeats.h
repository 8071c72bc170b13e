// Repeat marks gathered while reading, and the writing out of repeated
// sections in a track's note list.
#pragma once

#include "midiconv/export/ExportModel.h"

#include <vector>

namespace midlane {

// Adds a mark to the repeat list; -1 = not given. Marks from the barlines of
// another stave template than the one that opened the section are dropped.
void AddRepeatMark(std::vector<RepeatSection>& list, Tick start, Tick end, Tick voltaStart,
                   int64_t stave);

// Writes out the repeated sections in events (ordered by start): each
// section plays again right after its end, without its first ending, and
// what follows moves back by the time played again. With conductor given
// (the first stave template's track), conductor events from the section's
// end on move with it.
void ExpandRepeats(std::vector<NoteEvent>& events, const std::vector<RepeatSection>& sections,
                   std::vector<ConductorEvent>* conductor);

}  // namespace midlane
