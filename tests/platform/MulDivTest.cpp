#include "platform/MulDiv.h"

#include <gtest/gtest.h>

namespace {

struct MulDivCase {
    int32_t a, b, c, expected;
};

// Values as Windows gives them: halves round away from zero, -1 marks a zero
// divisor or a result that does not fit 32 bits.
const MulDivCase kCases[] = {
    {0, 0, 1, 0},
    {10, 10, 3, 33},
    {1, 1, 2, 1},            // 0.5 -> 1
    {3, 1, 2, 2},            // 1.5 -> 2
    {-1, 1, 2, -1},          // -0.5 -> -1
    {-3, 1, 2, -2},          // -1.5 -> -2
    {1, -3, 2, -2},
    {-3, -1, 2, 2},
    {3, 1, -2, -2},
    {5, 1, 3, 2},            // 1.67 -> 2
    {4, 1, 3, 1},            // 1.33 -> 1
    {-4, 1, 3, -1},
    {2540, 960000, 25400000, 96},
    {1, 1, 0, -1},           // zero divisor
    {0, 5, 0, -1},
    {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
    {0x7FFFFFFF, 2, 1, -1},  // overflow
    {-0x7FFFFFFF - 1, 1, 1, -0x7FFFFFFF - 1},
    {-0x7FFFFFFF - 1, -1, 1, -1},  // +2^31 overflows
    {0x40000000, 4, 2, -1},
    {46341, 46341, 1, -1},
    {46340, 46340, 1, 2147395600},
    {-7, 3, 2, -11},         // -10.5 -> -11
    {7, 3, 2, 11},
};

TEST(MulDiv, MatchesWindowsTable)
{
    for (const MulDivCase& c : kCases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace
