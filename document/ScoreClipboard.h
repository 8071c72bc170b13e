#pragma once
// The score's three clipboard blocks and their pastes. A block is the raw
// byte stream of the records the score file uses, without header: the
// elements of one voice (with their count), whole systems (after the
// number of stave templates of their score), or one graphic object (its
// type byte and record). Each block numbers its fonts from 0.
//
// A paste reads the whole block before it changes the score, so a damaged
// block changes nothing and records no step. Every paste that changes the
// score is one closed undo step.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CGraphicObject;
class CSelection;
class CVoice;
class Score;

inline constexpr const char* ClipboardNotesFormat = "qnd3notes";
inline constexpr const char* ClipboardSystemsFormat = "qnd3sys";
inline constexpr const char* ClipboardGraphicFormat = "qnd3draw";

// Elements first ... end - 1 of the voice.
std::vector<uint8_t> WriteNotesBlock(const CVoice& voice, int first, int end);
// Systems first ... last (inclusive) after the score's template count.
std::vector<uint8_t> WriteSystemsBlock(Score& score, int first, int last);
std::vector<uint8_t> WriteGraphicBlock(CGraphicObject& object);

enum class PasteResult {
    Pasted,
    // The systems' score had more stave templates than this one.
    TooManyStaves,
    // The block does not read as records of its kind.
    Damaged,
    // Nothing the block could go into (no systems, no note or rest at the
    // cursor).
    NoPlace,
};

// Before the cursor's system; the selection ends are clamped into the score
// after. Step "Systems Insert".
PasteResult PasteSystems(Score& score, std::span<const uint8_t> block, CSelection& selection);
// Into the cursor's voice at the cursor; the cursor's system is formatted.
// Step "Notes etc. Insert".
PasteResult PasteNotes(Score& score, std::span<const uint8_t> block, CSelection& selection);
// At the end of the object list of the note or rest at the cursor, which
// becomes the active system's. Step "<type name> Insert from clipboard";
// typeName receives the object's type name.
PasteResult PasteGraphic(Score& score, std::span<const uint8_t> block, CSelection& selection,
                         std::string* typeName = nullptr);

// Whether the element at the cursor can take a pasted graphic object: the
// score has systems, the cursor stands on an element of its voice, and that
// element is a note or a rest.
bool CanPasteGraphicAt(const Score& score, const CSelection& selection);
