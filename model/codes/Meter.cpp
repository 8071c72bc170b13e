#include "model/codes/Meter.h"

#include "platform/StringTable.h"
#include "resources/StringIds.h"

namespace {

// Denominator units in one beam group.
int BeamUnitCount(int m, int mode, bool oddSplit)
{
    switch (mode) {
    case CMeter::smallGroups:
        return 1;
    case CMeter::mediumGroups:
        if (m < 5)
            return 1;
        if (m == 5)
            return oddSplit ? 3 : 2;
        if (m % 2 == 0)
            return 2;
        if (m % 3 == 0)
            return 3;
        return oddSplit ? 2 : 3;
    case CMeter::largeGroups:
        if (m == 12)
            return 3;
        // The largest proper divisor, or the whole bar for a prime
        // numerator.
        for (int d = m / 2; d > 1; --d)
            if (m % d == 0)
                return d;
        return m;
    case CMeter::wholeBar:
        return m;
    default:
        return 0;
    }
}

}  // namespace

CDuration CMeter::GetBarLength() const
{
    CDuration length;
    length.SetBarLength(m_word);
    return length;
}

CDuration CMeter::GetBeamUnit(int mode, bool oddSplit) const
{
    CDuration unit;
    // Without a meter there are no bar-relative groups: a zero unit never
    // sets a group boundary.
    if (!HasMeter())
        return unit;
    int count = BeamUnitCount(GetNumerator(), mode, oddSplit);
    if (count != 0)
        unit.SetFraction(count, GetLog2());
    return unit;
}

std::string CMeter::GetBeamModeName(int mode)
{
    if (mode < 0 || mode >= BeamModeCount)
        return {};
    return LoadString(IDS_BEAM_FLAGS_ONLY + unsigned(mode));
}
