#include "model/layout/BarLengths.h"

#include "model/time/Duration.h"

namespace {

bool HasNoteValueDenominator(CMeter meter)
{
    return meter.HasMeter() && meter.GetLog2() >= 0 && meter.GetLog2() <= 14;
}

}  // namespace

int64_t BarLengthTicks(CMeter meter)
{
    if (!HasNoteValueDenominator(meter))
        return NoBarLength;
    CDuration length;
    length.SetBarLength(meter.GetWord());
    return length.IsUndefined() ? NoBarLength : length.GetTicks();
}

int64_t BeamUnitTicks(CMeter meter, int grouping)
{
    if (!HasNoteValueDenominator(meter))
        return 0;
    const CDuration unit = meter.GetBeamUnit(grouping, false);
    return unit.IsUndefined() ? 0 : unit.GetTicks();
}
