#include "../Fixture.h"

int SideValue()
{
    return LowValue() + Twice(5);
}
