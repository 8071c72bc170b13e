#include "../Fixture.h"

// A module of the low unit: its own unit's library is allowed.
int PluginValue()
{
    return LowValue() + Twice(6);
}

// Planted: a call into the layer above, which the module does not link (a
// program's module, linked with every symbol defined, would not build).
int PluginReachesUp()
{
    return HighValue();
}
