#pragma once
// What the note commands of the score view share: formatting the systems
// of a range, the tuplet brackets they remove and make, and the names of
// their undo steps.
#include "model/time/Duration.h"
#include "resources/StringIds.h"

class CDurationItem;
class CSelection;
class CSystemView;
class CVoice;
class Score;

// Every system from the range's first to its last.
void FormatRangeSystems(Score& score, const CSelection& range);

// The range lies in one voice (a range of elements or one chord's head),
// so its element indexes count in that voice.
bool IsSingleVoiceRange(const CSelection& range, const Score& score);

// Takes every tuplet bracket off the rests and chords of the range.
void RemoveTupletBrackets(Score& score, const CSelection& range);

// A new tuplet bracket on element first of the voice spanning its notes
// and rests up to end (exclusive), with the number given (1: none) and a
// bracket line only when lines is set; placed at its notes. Nothing for an
// element that is no rest or chord.
void AttachTupletBracket(CVoice& voice, int first, int end, int number, bool lines);

// The tuplet of the range in one voice is applied with brackets: triplets
// cut into groups, any other tuplet under one bracket. The system's drawing
// metrics are brought up to date first (the view draws them).
void BracketTuplets(Score& score, CSystemView& view, const CSelection& range, CTuplet tuplet, bool fromFirst,
                    bool lines, bool numbers);
