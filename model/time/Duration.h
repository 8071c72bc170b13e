#pragma once
// Exact time values of the score: start times and durations as one packed
// 32-bit fraction of a whole note, and the one-byte tuplet code that every
// duration element carries.
#include <cstdint>
#include <string>

// One-byte tuplet code: bits 0-3 the count (0 = regular division), bit 4
// tripartite division, bit 5 lengthen note value. 0xFF means indefinite (a
// selection with mixed tuplets) and is never stored in an element.
//
// A stored byte whose count is 0 or 1 (files can carry one) has no division
// of its own: every time computation treats it as the regular division, so
// GetNormalCount and GetDivisor are both 1 for it and SetTupletValue gives the
// plain note value. The byte itself is kept as stored.
class CTuplet {
public:
    static constexpr uint8_t Indefinite = 0xFF;

    constexpr CTuplet() = default;
    constexpr CTuplet(int count, bool tripartite)
        : m_byte(uint8_t((count & 0x0F) | (tripartite ? 0x10 : 0))) {}
    // The tuplet of a stored byte, taken as it is.
    static constexpr CTuplet FromByte(uint8_t byte) { CTuplet t; t.m_byte = byte; return t; }
    constexpr uint8_t GetByte() const { return m_byte; }

    constexpr void Clear() { m_byte = 0; }
    constexpr bool IsSet() const { return m_byte != 0; }
    constexpr void SetIndefinite() { m_byte = Indefinite; }
    constexpr bool IsIndefinite() const { return m_byte == Indefinite; }
    constexpr void SetTriplet() { m_byte = 3; }
    constexpr bool IsTriplet() const { return m_byte == 3; }
    constexpr void SetCount(int count) { m_byte = uint8_t((m_byte & 0xF0) | (count & 0x0F)); }
    constexpr int GetCount() const { return m_byte & 0x0F; }
    constexpr void SetTripartite(bool on = true) { m_byte = uint8_t(on ? (m_byte | 0x10) : (m_byte & ~0x10)); }
    constexpr bool IsTripartite() const { return (m_byte & 0x10) != 0; }
    constexpr void SetLengthen(bool on = true) { m_byte = uint8_t(on ? (m_byte | 0x20) : (m_byte & ~0x20)); }
    constexpr bool IsLengthen() const { return (m_byte & 0x20) != 0; }
    constexpr bool IsTripartiteDuplet() const { return (m_byte & 0x1F) == 0x12; }
    // Whether the byte divides time at all (a count of 2 or more).
    constexpr bool HasDivision() const { return GetCount() >= 2; }

    // Notes of the plain division that the tuplet's notes take the time of
    // (3 quavers in the time of 2: 2); 1 when the byte has no division.
    int GetNormalCount() const;
    // What the plain value is divided by: 4 for a tripartite duplet, else the
    // count; 1 when the byte has no division.
    int GetDivisor() const;
    // Display name from the string table, e.g. "tripartite Triplet".
    std::string GetName() const;

    friend constexpr bool operator==(CTuplet a, CTuplet b) { return a.m_byte == b.m_byte; }

private:
    uint8_t m_byte = 0;
};

// Packed rational time value: bit 31 the exact flag (cleared only when an
// addition had to round), bits 27-30 the denominator factor d (1-15), bits
// 0-26 the signed numerator n. The value is n / (16384 * d) whole notes, so a
// quarter note is n = 4096 at d = 1. Arithmetic on n wraps within 27 bits.
class CDuration {
public:
    static constexpr uint32_t ZeroWord = 0x88000000u;
    static constexpr uint32_t ExactBit = 0x80000000u;
    static constexpr int32_t UndefinedNumerator = 0x3FFFFFF;
    static constexpr int32_t WholeNote = 16384;

    constexpr CDuration() = default;
    // The value of a stored word, taken as it is.
    static constexpr CDuration FromWord(uint32_t word) { CDuration d; d.m_word = word; return d; }
    constexpr uint32_t GetWord() const { return m_word; }
    // The value n / (16384 * factor), exact.
    static constexpr CDuration FromParts(int32_t n, int factor)
    {
        CDuration d;
        d.m_word = ExactBit;
        d.SetFactor(factor);
        d.SetNumerator(n);
        return d;
    }
    // A note value -1 (breve) ... 8 (256th) with 0-2 dots, exact.
    static CDuration NoteValue(int noteValue, int dots) { CDuration d; d.SetNoteValue(noteValue, dots); return d; }

    constexpr int32_t GetNumerator() const { return int32_t(m_word << 5) >> 5; }
    constexpr int GetFactor() const { return int((m_word >> 27) & 0x0F); }
    constexpr bool IsExact() const { return (m_word & ExactBit) != 0; }

    constexpr void SetZero() { m_word = ZeroWord; }
    void SetNoteValue(int noteValue, int dots);
    void SetTupletValue(int noteValue, int dots, CTuplet tuplet);
    // numerator / 2^log2 whole notes; a log2 of 15 or more gives undefined.
    void SetFraction(int numerator, int log2);
    // The bar length of a meter word (bits 0-14 the numerator, bits 16-23
    // log2 of the denominator as a signed byte, 0xFF = no meter: undefined).
    // A CMeter passes its word.
    void SetBarLength(uint32_t meterWord);
    // No length (e.g. the bar of a stave without meter); the exact flag stays.
    constexpr void SetUndefined() { SetFactor(1); SetNumerator(UndefinedNumerator); }
    constexpr bool IsUndefined() const { return GetNumerator() == UndefinedNumerator && GetFactor() == 1; }

    constexpr bool IsZero() const { return GetNumerator() == 0; }
    constexpr bool IsPositive() const { return GetNumerator() > 0; }
    constexpr void Negate() { SetNumerator(-GetNumerator()); }
    void Normalise();
    void Multiply(int k);
    void Add(CDuration other);
    void Subtract(CDuration other);

    // The value in 1/16384 whole notes, truncated toward zero.
    constexpr int32_t GetTicks() const { int d = GetFactor(); return d ? GetNumerator() / d : 0; }
    // Length in milliseconds at a tempo in quarter notes per minute.
    int32_t GetMilliseconds(int tempo) const;
    // Text in whole notes: "3/4", "1+1/4", "2"; an inexact value "2,0500".
    std::string Format() const;

private:
    constexpr void SetNumerator(int32_t n) { m_word = (m_word & 0xF8000000u) | (uint32_t(n) & 0x07FFFFFFu); }
    constexpr void SetFactor(int d) { m_word = (m_word & 0x87FFFFFFu) | ((uint32_t(d) & 0x0F) << 27); }

    uint32_t m_word = ZeroWord;
};

// The words are equal apart from the exact flag (equal values in different
// forms, such as an unreduced sum and its reduced form, are different).
constexpr bool IsEqualDuration(CDuration a, CDuration b)
{
    return ((a.GetWord() ^ b.GetWord()) & ~CDuration::ExactBit) == 0;
}
constexpr bool IsDifferentDuration(CDuration a, CDuration b) { return !IsEqualDuration(a, b); }
CDuration AddDurations(CDuration a, CDuration b);
CDuration SubtractDurations(CDuration a, CDuration b);

int32_t GreatestCommonDivisor(int32_t a, int32_t b);
int32_t LeastCommonMultiple(int32_t a, int32_t b);
