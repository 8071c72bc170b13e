#include "../Fixture.h"

template int Scaled<int>(int);

// A lower layer's function, its template instance and an inline function
// of its own copy: all allowed.
int HighValue()
{
    return LowValue() + Twice(4) + int(Scaled(5L));
}

// Planted: the other unit of its own layer.
int HighReachesSide()
{
    return SideValue();
}
