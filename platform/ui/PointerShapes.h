#pragma once
// Pointer shapes by id. Code that decides what the pointer shows (the score
// view, the edit-handle trackers) answers an id; only the window that shows
// it turns the id into a QCursor. Positive ids are the program's own
// pointer images by their resource numbers; zero and the negative ids stand
// for the system's shapes.
class QCursor;

namespace pointer {

// System shapes.
inline constexpr int Arrow = 0;
inline constexpr int IBeam = -1;
inline constexpr int FourWay = -2;  // the four-way arrow
inline constexpr int Cross = -3;    // the thin cross of the two-point handles

// The program's pointers.
inline constexpr int ChordMode = 176;        // chord entry mode
inline constexpr int Anchor = 187;           // dragging an anchor or end mark
inline constexpr int GripTop = 219;          // top grip of a stave margin marker
inline constexpr int GripBottom = 220;       // bottom grip of a stave margin marker
inline constexpr int Object = 226;           // over a graphic object not marked
inline constexpr int OtherVoice = 228;       // + i: over voice band i, not the current voice (i 0-5)
inline constexpr int CurrentVoice = 234;     // + i: over the band of current voice i (i 0-5)
inline constexpr int Move = 241;             // over (or dragging) the body of a marked object
inline constexpr int PointingHand = 241;     // the same pointing hand: over a box of the beam graph
inline constexpr int EntryOnChord = 337;     // mouse entry over a chord
inline constexpr int EntryBetween = 363;     // mouse entry between two elements
inline constexpr int EntryOtherElement = 364;  // mouse entry over an element that is not a chord

inline constexpr int VoiceBands = 6;

// The pointer over voice band i (0-5) of a staff with several voices.
constexpr int ForVoice(int i, bool current)
{
    return (current ? CurrentVoice : OtherVoice) + i;
}

}  // namespace pointer

// The cursor an id stands for; the arrow for an id it does not know. The
// program's images are drawn once and kept.
QCursor PointerCursor(int id);
// Whether the id has a shape of its own (the arrow itself included).
bool IsKnownPointer(int id);
