#include "model/elements/NoteHead.h"

#include "model/pitch/DiatonicMath.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Degree of a step counted from the tonic (0 ... 6 for any step).
int Degree(int step)
{
    return FloorMod(step, 7);
}

}  // namespace

bool CNoteHead::Respell(int direction)
{
    // Spelling moves a head by one step at most; at either end of the step
    // range that step would wrap around.
    CNoteHead moved = *this;
    if (!moved.RespellUnguarded(direction) || std::abs(moved.GetStep() - GetStep()) > 1)
        return false;
    *this = moved;
    return true;
}

bool CNoteHead::RespellUnguarded(int direction)
{
    const int d = Degree(GetStep());
    const int a = GetAlteration();
    if (direction < 0) {
        // Degrees 2 and 6 lie a half step below the next degree.
        if (d == 2 || d == 6) {
            if (a < -1)
                return false;
            SetStep(GetStep() + 1);
            SetAlteration(a - 1);
        } else {
            if (a < 0)
                return false;
            SetStep(GetStep() + 1);
            SetAlteration(a - 2);
        }
        return true;
    }
    if (direction > 0) {
        // Degrees 0 and 3 lie a half step above the previous degree.
        if (d == 0 || d == 3) {
            if (a > 1)
                return false;
            SetStep(GetStep() - 1);
            SetAlteration(a + 1);
        } else {
            if (a > 0)
                return false;
            SetStep(GetStep() - 1);
            SetAlteration(a + 2);
        }
        return true;
    }
    return false;
}

bool CNoteHead::SwitchEnharmonic()
{
    CNoteHead moved = *this;
    if (!moved.SwitchUnguarded() || std::abs(moved.GetStep() - GetStep()) > 1)
        return false;
    *this = moved;
    return true;
}

bool CNoteHead::SwitchUnguarded()
{
    const int a = GetAlteration();
    if (a < -1 || a > 1)
        return false;
    const int step = GetStep();
    switch (Degree(step)) {
    case 0:
    case 3:
        if (a == -1) {
            SetStep(step - 1);
            SetAlteration(0);
        } else if (a == 0) {
            SetStep(step - 1);
            SetAlteration(1);
        } else {
            SetStep(step + 1);
            SetAlteration(-1);
        }
        break;
    case 2:
    case 6:
        if (a == -1) {
            SetStep(step - 1);
            SetAlteration(1);
        } else if (a == 0) {
            SetStep(step + 1);
            SetAlteration(-1);
        } else {
            SetStep(step + 1);
            SetAlteration(0);
        }
        break;
    default:
        SetStep(step + a);
        SetAlteration(-a);
        break;
    }
    return true;
}

void CNoteHead::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        int stepByte = GetStep();
        // A suppressed accidental makes bits 6 and 7 of the step differ.
        if (GetRawAccidentalMode() == accSuppressed)
            stepByte -= 128;
        const int mode = GetRawAccidentalMode();
        const uint8_t second = uint8_t((GetShape() & 7) | (((GetAlteration() + 2) & 7) << 3)
                                       | (mode == accForced || mode == accBracketed ? 0x40 : 0)
                                       | (IsSilent() ? 0x80 : 0));
        ar.WriteByte(uint8_t(stepByte));
        ar.WriteByte(second);
    } else {
        const uint8_t first = ar.ReadByte();
        const uint8_t second = ar.ReadByte();
        const bool suppressed = ((first >> 6) & 1) != ((first >> 7) & 1);
        SetStep(int8_t(suppressed ? uint8_t(first ^ 0x80) : first));
        SetShape(second & 7);
        // Alterations beyond a double sharp have no accidental glyph.
        SetAlteration(std::min(((second >> 3) & 7) - 2, 2));
        SetBits(24, 2, (second & 0x40) ? accForced : suppressed ? accSuppressed : accAutomatic);
        SetSilent((second & 0x80) != 0);
    }
}
