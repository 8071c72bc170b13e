#pragma once
// Bar length and automatic beam unit of a meter as tick counts, for the
// bar and beam grouping. A meter whose denominator cannot be a note value
// (no meter, or a log2 outside 0 ... 14, as damaged files carry) has no
// bar length and no beam unit: such a bar never ends and never groups.
#include "model/codes/Meter.h"

#include <cstdint>

// A bar end that no element reaches.
constexpr int64_t NoBarLength = int64_t(1) << 40;

int64_t BarLengthTicks(CMeter meter);
// 0 when the grouping mode gives no groups.
int64_t BeamUnitTicks(CMeter meter, int grouping);
