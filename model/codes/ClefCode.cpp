#include "model/codes/ClefCode.h"

#include "model/pitch/DiatonicMath.h"
#include "model/pitch/Pitch.h"
#include "platform/StringTable.h"
#include "resources/StringIds.h"

namespace {

// Per shape (G, C, F, percussion, none).
constexpr int kReferenceOffset[5] = {0, -4, -8, 2, 2};
constexpr int kPositionOffset[5] = {-7, -4, -1, -5, -5};
constexpr int kPitchOffset[5] = {0, 7, 14, 0, 0};

// The lowest step of the window that a key signature's accidentals keep
// to, by (reference step mod 7).
constexpr int kLowestFlatStep[7] = {-4, -5, -1, -2, -3, -2, -3};
constexpr int kLowestSharpStep[7] = {-2, -3, -4, -3, -4, -2, -1};

struct StandardClef {
    int shape, line, octave;
};
constexpr StandardClef kStandardClefs[CClefCode::StandardCount] = {
    {0, 3, 0},  // octave treble clef (alta)
    {0, 4, 1},  // French treble clef
    {0, 3, 1},  // treble clef
    {1, 4, 1},  // soprano clef
    {1, 3, 1},  // mezzo soprano clef
    {1, 2, 1},  // alto clef
    {0, 3, 2},  // octave treble clef (bassa)
    {1, 1, 1},  // tenor clef
    {2, 2, 1},  // baritone clef (F)
    {1, 0, 1},  // baritone clef (C)
    {2, 1, 1},  // bass clef
    {2, 0, 1},  // sub bass clef
    {2, 1, 2},  // octave bass clef (bassa)
    {3, 2, 1},  // percussion clef
    {4, 2, 1},  // no clef
};

// Shapes past "no clef" (the signature sheet's "unchanged" marker uses
// shape 5) are measured as "no clef".
int ShapeIndex(int shape)
{
    return shape <= CClefCode::noClef ? shape : CClefCode::noClef;
}

std::string NameOf(unsigned first, int index, int count)
{
    if (index < 0 || index >= count)
        return {};
    return LoadString(first + unsigned(index));
}

}  // namespace

int CClefCode::GetReferenceStep() const
{
    return kReferenceOffset[ShapeIndex(GetShape())] + 2 * GetLine() - 7 * GetOctave() + 7;
}

int CClefCode::GetPositionOffset() const
{
    return kPositionOffset[ShapeIndex(GetShape())] + 2 * GetLine();
}

int CClefCode::GetPitchOffset() const
{
    return kPitchOffset[ShapeIndex(GetShape())];
}

int CClefCode::GetKeyAccidentalStep(int n) const
{
    int i = FloorMod(GetReferenceStep(), 7);
    int lowest = n > 0 ? kLowestSharpStep[i] : kLowestFlatStep[i];
    int v = n > 0 ? 4 * n + 6 : 3 - 3 * n;
    return lowest + FloorMod(v - lowest - i, 7);
}

int CClefCode::GetStaffPosition(CKey key, int step) const
{
    return GetPositionOffset() - key.GetTonicStep() - step;
}

int CClefCode::GetSemitone(CKey key, int step, int alteration) const
{
    int t = step + 49 - 7 * GetOctave() - GetPitchOffset();
    return key.GetTonicSemitone() + CPitch(t, alteration).GetSemitones();
}

int CClefCode::GetStandardIndex() const
{
    for (int i = 0; i < StandardCount; ++i) {
        const StandardClef& c = kStandardClefs[i];
        if (c.shape == GetShape() && c.line == GetLine() && c.octave == GetOctave())
            return i;
    }
    return NoStandardIndex;
}

void CClefCode::SetStandard(int index)
{
    if (index < 0 || index >= StandardCount)
        return;
    const StandardClef& c = kStandardClefs[index];
    *this = CClefCode(c.shape, c.line, c.octave);
}

std::string CClefCode::GetShapeName(int shape) { return NameOf(IDS_FORM_FIRST, shape, 5); }
std::string CClefCode::GetLineName(int line) { return NameOf(IDS_LINE_FIRST, line, 5); }
std::string CClefCode::GetOctaveName(int octave) { return NameOf(IDS_OCTAVE_FIRST, octave, 3); }
std::string CClefCode::GetStandardName(int index) { return NameOf(IDS_STANDARD_FIRST, index, StandardCount); }
