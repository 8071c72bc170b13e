#pragma once
#include <cstdint>

// MulDiv as Windows computes it: the 64-bit product a*b divided by c, rounded
// to the nearest integer with halves away from zero; -1 for a zero divisor
// or a quotient outside the 32-bit range. Layout depends on these exact
// roundings everywhere, so every scaling goes through this one function.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
