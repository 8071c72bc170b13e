#include "model/time/Duration.h"

#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Notes of the plain division, by tripartite row and count.
constexpr int kNormalCount[2][16] = {
    {0, 0, 1, 2, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8},
    {0, 0, 3, 3, 3, 3, 6, 6, 6, 6, 6, 6, 12, 12, 12, 12},
};

// The numerator wraps within its 27 bits; the caller stores it back.
constexpr int32_t Wrap27(int64_t n)
{
    return int32_t(uint32_t(uint64_t(n) << 37 >> 37) << 5) >> 5;
}

// A word read from outside may carry the factor 0; arithmetic takes it as 1
// rather than dividing by zero.
int Factor(CDuration d)
{
    int f = d.GetFactor();
    return f ? f : 1;
}

std::string Printf(const char* format, auto... args)
{
    char buffer[64];
    int len = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, size_t(std::clamp(len, 0, int(sizeof buffer) - 1)));
}

// a / b rounded to the nearest integer, halves away from zero (b != 0).
int64_t RoundedQuotient(int64_t a, int64_t b)
{
    bool negative = (a < 0) != (b < 0);
    uint64_t ua = a < 0 ? uint64_t(-a) : uint64_t(a);
    uint64_t ub = b < 0 ? uint64_t(-b) : uint64_t(b);
    uint64_t q = (ua + ub / 2) / ub;
    return negative ? -int64_t(q) : int64_t(q);
}

}  // namespace

int CTuplet::GetNormalCount() const
{
    if (!HasDivision())
        return 1;
    return kNormalCount[IsTripartite() ? 1 : 0][GetCount()];
}

int CTuplet::GetDivisor() const
{
    if (!HasDivision())
        return 1;
    return IsTripartiteDuplet() ? 4 : GetCount();
}

std::string CTuplet::GetName() const
{
    if (IsIndefinite())
        return LoadString(IDS_TUPLET_INDEFINITE);
    std::string name;
    if (IsLengthen())
        name += LoadString(IDS_TUPLET_LENGTHEN);
    if (IsTripartite())
        name += LoadString(IDS_TUPLET_TRIPARTITE);
    int count = GetCount();
    if (count <= 1)
        name += LoadString(IDS_TUPLET_REGULAR);
    else if (count <= 9)
        name += LoadString(IDS_TUPLET_REGULAR + unsigned(count - 1));  // "Duplet" ... "Nontuplet" follow
    else
        name += Printf("%d", count) + LoadString(IDS_TUPLET_SUFFIX);
    return name;
}

void CDuration::SetNoteValue(int noteValue, int dots)
{
    // The table: 16384 >> note value, plus half and a quarter of it per dot.
    // Values outside -1..8 and 0..2 (from a damaged record) are clamped.
    noteValue = std::clamp(noteValue, -1, 8);
    dots = std::clamp(dots, 0, 2);
    int32_t base = noteValue < 0 ? 2 * WholeNote : WholeNote >> noteValue;
    int32_t n = base;
    if (dots >= 1)
        n += base / 2;
    if (dots >= 2)
        n += base / 4;
    *this = FromParts(n, 1);
}

void CDuration::SetTupletValue(int noteValue, int dots, CTuplet tuplet)
{
    SetNoteValue(noteValue, dots);
    if (!tuplet.HasDivision() || tuplet.IsIndefinite())
        return;
    int64_t n = int64_t(GetNumerator()) * tuplet.GetNormalCount();
    if (tuplet.IsLengthen())
        n *= 2;
    SetNumerator(Wrap27(n));
    SetFactor(tuplet.GetDivisor());
    Normalise();
    m_word |= ExactBit;
}

void CDuration::SetFraction(int numerator, int log2)
{
    if (log2 >= 15) {
        SetUndefined();
        return;
    }
    // A negative log2 (a denominator below 1) scales up; the numerator wraps.
    int64_t unit = log2 >= 0 ? (WholeNote >> log2) : (int64_t(WholeNote) << std::min(-log2, 24));
    *this = FromParts(Wrap27(int64_t(numerator) * unit), 1);
}

void CDuration::SetBarLength(uint32_t meterWord)
{
    uint8_t log2Byte = uint8_t(meterWord >> 16);
    if (log2Byte == 0xFF) {
        SetUndefined();
        return;
    }
    int numerator = int(int32_t(meterWord << 17) >> 17);  // signed 15 bits
    SetFraction(numerator, int8_t(log2Byte));
}

void CDuration::Normalise()
{
    int32_t n = GetNumerator();
    int32_t d = Factor(*this);
    int32_t g = GreatestCommonDivisor(std::abs(n), d);
    if (g <= 0)
        g = 1;
    SetNumerator(n / g);
    SetFactor(d / g);
}

void CDuration::Multiply(int k)
{
    SetNumerator(Wrap27(int64_t(GetNumerator()) * k));
    Normalise();
}

void CDuration::Add(CDuration other)
{
    if (other.IsUndefined()) {
        *this = other;
        return;
    }
    if (IsUndefined())
        return;
    int64_t na = GetNumerator(), nb = other.GetNumerator();
    int da = Factor(*this), db = Factor(other);
    if (da == 1 && db == 1) {
        SetFactor(1);
        SetNumerator(Wrap27(na + nb));
    } else if (da == db) {
        SetNumerator(Wrap27(na + nb));
        Normalise();
    } else {
        int m = int(LeastCommonMultiple(da, db));
        if (m <= 15) {
            SetNumerator(Wrap27(na * (m / da) + nb * (m / db)));
            SetFactor(m);
        } else {
            SetNumerator(Wrap27(na / da + nb / db));
            SetFactor(1);
            m_word &= ~ExactBit;
        }
    }
}

void CDuration::Subtract(CDuration other)
{
    other.Negate();
    Add(other);
}

int32_t CDuration::GetMilliseconds(int tempo) const
{
    int64_t divisor = int64_t(tempo) * Factor(*this) * 128;
    if (divisor >= std::numeric_limits<int32_t>::min() && divisor <= std::numeric_limits<int32_t>::max())
        return MulDiv(1875, GetNumerator(), int32_t(divisor));
    // A tempo too large for the 32-bit divisor: the same rounding in 64 bits.
    return int32_t(RoundedQuotient(int64_t(1875) * GetNumerator(), divisor));
}

std::string CDuration::Format() const
{
    int64_t n = GetNumerator();
    if (n == 0)
        return "0";
    int64_t den = int64_t(WholeNote) * Factor(*this);
    if (IsExact()) {
        int64_t a = n < 0 ? -n : n, b = den;
        while (b != 0) {
            int64_t r = a % b;
            a = b;
            b = r;
        }
        n /= a;
        den /= a;
        long long w = n / den, r = n % den;
        if (w == 0)
            return Printf("%lld/%lld", r, (long long)den);
        if (r != 0)
            return Printf("%lld+%lld/%lld", w, r, (long long)den);
        return Printf("%lld", w);
    }
    // Four decimals with their leading zeros (2.05 is "2,0500") and the sign
    // once in front, also for values between -1 and 0.
    int32_t t = MulDiv(int32_t(n), 10000, int32_t(den));
    int64_t magnitude = t < 0 ? -int64_t(t) : int64_t(t);
    return Printf("%s%lld,%04lld", t < 0 ? "-" : "", (long long)(magnitude / 10000),
                  (long long)(magnitude % 10000));
}

CDuration AddDurations(CDuration a, CDuration b)
{
    a.Add(b);
    return a;
}

CDuration SubtractDurations(CDuration a, CDuration b)
{
    a.Subtract(b);
    return a;
}

int32_t GreatestCommonDivisor(int32_t a, int32_t b)
{
    if (b <= 0)
        return a;
    int64_t x = a < 0 ? -int64_t(a) : int64_t(a), y = b;
    while (true) {
        int64_t r = x % y;
        if (r == 0)
            return int32_t(y);
        x = y;
        y = r;
    }
}

int32_t LeastCommonMultiple(int32_t a, int32_t b)
{
    int32_t g = GreatestCommonDivisor(a, b);
    if (g == 0)
        return 0;
    return int32_t(int64_t(a) * b / g);
}
