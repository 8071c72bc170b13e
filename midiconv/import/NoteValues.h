// The note values an imported piece or rest is taken from, in ticks, and
// the placing of times on the quantisation grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midlane {

struct NoteValue {
    int level;    // 0 whole .. 7 the 128th
    int64_t length;  // ticks (in the table below: 48ths of a crotchet)
    bool triplet;
    int dots;
};

constexpr int kNoteValueRows = 28;
extern const NoteValue kNoteValueTable[kNoteValueRows];

class NoteValues {
public:
    // Lengths in ticks of the division, which must be a multiple of 96 so
    // that every value is a whole number of ticks. The lengths are those
    // of the values themselves: the 128th is 1.5 48ths of a crotchet, not 1,
    // and so are the dotted 64th and the double-dotted 32nd exact, so that
    // the values written always fill the time they stand for.
    explicit NoteValues(int division);

    const NoteValue& Row(int i) const { return rows_[size_t(i)]; }
    // Row 0 when ticks is below row 0's length; else the last row not
    // longer than ticks; with noDots the nearest row before it without dots.
    int FindNoteValue(int64_t ticks, bool noDots) const;

private:
    std::vector<NoteValue> rows_;
};

// Nearest multiple of grid; halfway rounds up.
int64_t SnapToGrid(int64_t ticks, int64_t grid);

// Whether a length is a triplet length for the beat.
bool IsTripletLength(int64_t ticks, int64_t beat);

// The factor by which ticks are multiplied for a division so that the
// division becomes a multiple of 96.
int64_t TickScale(int division);

// Grid for a shortest-note choice (0 whole .. 6 hemidemisemiquaver, other
// values automatic: 0) and the value that equals the division when the
// grid divides it.
void GridForChoice(int choice, int division, int64_t& grid, int64_t& check);

// The automatic grid for the shortest note length found (or -1 for none).
int64_t AutomaticGrid(int64_t shortest, int division);

}  // namespace midlane
