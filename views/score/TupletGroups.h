#pragma once
// Cutting a range of one voice into tuplet groups: as many equal groups as
// the notes allow, each at least three of the shortest value long, with
// every group boundary falling exactly between two elements.
#include <vector>

class CVoice;
class CVoiceItem;

// The weight of a rest or chord for the grouping: its note value (breve
// 512, whole 256 ... 1/128 2) times 4 without dots, 6 with one, 7 with two;
// 0 for every other element.
int TupletWeight(const CVoiceItem& element);

struct CTupletGroup {
    int first = 0;  // element index the group starts at
    int end = 0;    // exclusive
};

// The groups of elements [first, end) of the voice. The first group starts
// at the first rest or chord at or after first, or at first itself when
// fromFirst is set; the last one ends at end. Empty when the range holds no
// rest or chord. A group may start at a sign, where a boundary falls
// before one.
std::vector<CTupletGroup> FindTupletGroups(const CVoice& voice, int first, int end, bool fromFirst = false);

// The rests and chords of elements (first, end) of the voice: the anchor
// offset of a bracket on element first that spans to end - 1.
int CountNotesAfter(const CVoice& voice, int first, int end);
