#include "../Fixture.h"

template long Scaled<long>(long);

int LowValue()
{
    return Twice(3) + int(Scaled(2L));
}

// The system's: defined in none of the fixture's libraries.
std::string LowName()
{
    return "low" + std::to_string(LowValue());
}

// Planted: a function and a template instance of the layer above.
int LowReachesUp()
{
    return HighValue() + Scaled(1);
}
