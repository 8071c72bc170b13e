#pragma once
// What the note commands of the score view share: formatting the systems
// of a range, the tuplet brackets they remove and make, and the names of
// their undo steps.
#include "model/time/Duration.h"

class CDurationItem;
class CSelection;
class CSystemView;
class CVoice;
class Score;

// Undo steps of the note commands.
constexpr unsigned IDS_SWAP_ENHARMONICS = 33304;
constexpr unsigned IDS_LENGTHEN_NOTES = 33305;
constexpr unsigned IDS_SHORTEN_NOTES = 33306;
constexpr unsigned IDS_TRIPLETS = 33307;
constexpr unsigned IDS_REPEAT_NOTES = 33308;
constexpr unsigned IDS_COLOUR = 33309;
constexpr unsigned IDS_TIES = 33310;
constexpr unsigned IDS_BREATH_SIGN = 33311;
constexpr unsigned IDS_ACCIACCATURA = 33312;
constexpr unsigned IDS_BEAM_STEM_CORRECTION = 33251;
constexpr unsigned IDS_NOTE_FORMAT = 33287;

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
