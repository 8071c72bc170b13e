#pragma once
// The meter word: bits 0-14 the numerator (signed 15 bits), bit 15 drawn as
// a symbol (common time for 4/4, alla breve for 2/2), bits 16-23 log2 of the
// denominator as a signed byte (0xFF: no meter). Bits 24-31 are kept as
// they are. 4/4 is 0x20004.
#include "model/time/Duration.h"

#include <cstdint>
#include <string>

class CMeter {
public:
    static constexpr uint32_t DefaultWord = 0x20004;
    static constexpr uint8_t NoMeterLog2 = 0xFF;
    static constexpr uint32_t SymbolBit = 0x8000;

    // Automatic beam grouping modes of a system.
    enum BeamMode { flagsOnly = 0, smallGroups = 1, mediumGroups = 2, largeGroups = 3, wholeBar = 4 };
    static constexpr int BeamModeCount = 5;

    constexpr CMeter() = default;
    // numerator / 2^log2, e.g. (6, 3) for 6/8.
    constexpr CMeter(int numerator, int log2, bool symbol = false)
        : m_word((uint32_t(numerator) & 0x7FFF) | (symbol ? SymbolBit : 0) | ((uint32_t(log2) & 0xFF) << 16)) {}
    static constexpr CMeter FromWord(uint32_t word) { CMeter m; m.m_word = word; return m; }
    // The word of a stave without meter.
    static constexpr CMeter None() { return FromWord(uint32_t(NoMeterLog2) << 16); }

    constexpr uint32_t GetWord() const { return m_word; }
    constexpr int GetNumerator() const { return int(int32_t(m_word << 17) >> 17); }
    constexpr bool IsSymbol() const { return (m_word & SymbolBit) != 0; }
    constexpr int GetLog2() const { return int8_t(uint8_t(m_word >> 16)); }
    constexpr bool HasMeter() const { return uint8_t(m_word >> 16) != NoMeterLog2; }
    // 2 to the power of bits 16-20 (only the low five bits of the log2).
    constexpr uint32_t GetDenominator() const { return 1u << ((m_word >> 16) & 0x1F); }

    constexpr void SetNumerator(int numerator) { m_word = (m_word & ~0x7FFFu) | (uint32_t(numerator) & 0x7FFF); }
    constexpr void SetSymbol(bool on) { m_word = on ? (m_word | SymbolBit) : (m_word & ~SymbolBit); }
    constexpr void SetLog2(int log2) { m_word = (m_word & ~0xFF0000u) | ((uint32_t(log2) & 0xFF) << 16); }

    // The length of one bar; undefined without a meter.
    CDuration GetBarLength() const;
    // The length of one automatic beam group under a beam grouping mode,
    // a number of denominator units: see the .cpp for the rules. oddSplit
    // chooses 3 + 2 over 2 + 3 for 5 and odd numerators. Zero (no beam
    // groups) for mode 0, modes past 4 and a stave without meter.
    CDuration GetBeamUnit(int mode, bool oddSplit) const;

    // "Flags only" ... "Whole bar beam groups"; empty outside the modes.
    static std::string GetBeamModeName(int mode);

    friend constexpr bool operator==(CMeter, CMeter) = default;

private:
    uint32_t m_word = DefaultWord;
};
