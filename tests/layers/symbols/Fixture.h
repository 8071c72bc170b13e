#pragma once
// The symbol check's fixture: three small libraries, low (layer 1), and
// high and side (both layer 2), and a module of the low unit, plugin, all
// built without optimisation so that every inline and template function is
// emitted and called, not inlined.
#include <string>

int LowValue();
int HighValue();
int SideValue();

// Emitted as a weak definition by every file that uses it.
template <typename T>
T Twice(T v)
{
    return v + v;
}

// Instantiated once, explicitly, where the comment says; the others use
// that instance.
template <typename T>
T Scaled(T v)
{
    return v * 3;
}
extern template int Scaled<int>(int);        // in high
extern template long Scaled<long>(long);     // in low
