#include "midiconv/import/NoteValues.h"

namespace midlane {

const NoteValue kNoteValueTable[kNoteValueRows] = {
    {7, 1, false, 0},   {6, 2, true, 0},    {6, 3, false, 0},   {5, 4, true, 0},
    {6, 5, false, 1},   {5, 6, false, 0},   {4, 8, true, 0},    {5, 9, false, 1},
    {5, 10, false, 2},  {4, 12, false, 0},  {3, 16, true, 0},   {4, 18, false, 1},
    {4, 21, false, 2},  {3, 24, false, 0},  {2, 32, true, 0},   {3, 36, false, 1},
    {3, 42, false, 2},  {2, 48, false, 0},  {1, 64, true, 0},   {2, 72, false, 1},
    {2, 84, false, 2},  {1, 96, false, 0},  {0, 128, true, 0},  {1, 144, false, 1},
    {1, 168, false, 2}, {0, 192, false, 0}, {0, 288, false, 1}, {0, 336, false, 2},
};

NoteValues::NoteValues(int division)
{
    rows_.assign(kNoteValueTable, kNoteValueTable + kNoteValueRows);
    const int64_t whole = 4 * int64_t(division);
    for (NoteValue& r : rows_) {
        int64_t len = whole >> r.level;
        if (r.dots == 1)
            len = len * 3 / 2;
        else if (r.dots == 2)
            len = len * 7 / 4;
        if (r.triplet)
            len = len * 2 / 3;
        r.length = len;
    }
}

int64_t TickScale(int division)
{
    int64_t a = division < 1 ? 1 : division, b = 96;
    while (b) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return 96 / a;
}

int NoteValues::FindNoteValue(int64_t ticks, bool noDots) const
{
    int row = 0;
    for (int i = 0; i < kNoteValueRows; ++i)
        if (rows_[size_t(i)].length <= ticks)
            row = i;
    if (noDots)
        while (row > 0 && rows_[size_t(row)].dots != 0)
            --row;
    return row;
}

int64_t SnapToGrid(int64_t ticks, int64_t grid)
{
    if (grid < 1)
        return ticks;
    const int64_t r = ticks % grid;
    return r < grid - r ? ticks - r : ticks - r + grid;
}

bool IsTripletLength(int64_t x, int64_t b)
{
    if (b < 1)
        return false;
    int64_t v = b;
    for (int i = 0; i < 7; ++i, v /= 2)
        if (x == v)
            return false;
    if (x % b == 0)
        return false;
    v = b;
    for (int i = 0; i < 7; ++i, v /= 2)
        if (x == v - v / 3)
            return true;
    const int64_t t = b - b / 3;
    return t > 0 && x % t == 0;
}

void GridForChoice(int choice, int division, int64_t& grid, int64_t& check)
{
    const int64_t d = division;
    switch (choice) {
    case 0: grid = 4 * d; check = grid / 4; break;
    case 1: grid = 2 * d; check = grid / 2; break;
    case 2: grid = d; check = d; break;
    case 3: grid = d / 2; check = d & ~int64_t(1); break;
    case 4: grid = d / 4; check = d & ~int64_t(3); break;
    case 5: grid = d / 8; check = d & ~int64_t(7); break;
    case 6: grid = d / 16; check = d & ~int64_t(15); break;
    default: grid = 0; check = d; break;
    }
}

int64_t AutomaticGrid(int64_t s, int division)
{
    int64_t n[7];
    n[0] = 4 * int64_t(division);
    for (int i = 1; i < 7; ++i)
        n[i] = n[i - 1] / 2;
    if (s >= 0) {
        for (int i = 0; i < 6; ++i) {
            if (n[i + 1] <= s && s < n[i])
                return s - n[i + 1] < n[i] - s ? n[i + 1] : n[i];
        }
    }
    return n[6];
}

}  // namespace midlane
