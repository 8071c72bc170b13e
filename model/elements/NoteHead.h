#pragma once
// One note head of a chord: a diatonic step counted from the tonic of the key
// in force (in the octave the clef fixes), an alteration relative to the key,
// the accidental mode and head shape, and what the layout computes for it
// (shown accidental, accidental column, flipped side).
#include <cstdint>

class CArchive;

class CNoteHead {
public:
    static constexpr int MinStep = -64;
    static constexpr int MaxStep = 63;
    static constexpr int NoAccidental = -4;  // shown accidental: none

    enum AccidentalMode { accAutomatic = 0, accForced = 1, accSuppressed = 2, accBracketed = 3 };

    CNoteHead() { Reset(); }

    // Every field 0, no shown accidental, no shift.
    void Reset()
    {
        m_dwWord = 0;
        m_nShift = 0;
        m_nColumn = 0;
        SetShownAccidental(NoAccidental);
    }

    int GetStep() const { return GetSigned(16, 7); }
    void SetStep(int step) { SetBits(16, 7, step); }
    int GetAlteration() const { return GetSigned(13, 3); }
    void SetAlteration(int alteration) { SetBits(13, 3, alteration); }
    int GetShape() const { return int((m_dwWord >> 26) & 0x0F); }
    void SetShape(int shape) { SetBits(26, 4, shape); }
    // Horizontal shift of the accidental in quarter staff spaces,
    // -MaxAccidentalShift ... +MaxAccidentalShift.
    static constexpr int MaxAccidentalShift = 16;
    int GetAccidentalShift() const { return m_nShift; }
    void SetAccidentalShift(int shift) { m_nShift = int8_t(shift); }
    bool IsSilent() const { return (m_dwWord >> 23) & 1; }
    void SetSilent(bool on) { SetBits(23, 1, on ? 1 : 0); }
    bool IsFlipped() const { return (m_dwWord >> 12) & 1; }
    void SetFlipped(bool on) { SetBits(12, 1, on ? 1 : 0); }
    // The accidental the bar pass decided to draw (-2 ... +2), or -4.
    int GetShownAccidental() const { return GetSigned(0, 3); }
    void SetShownAccidental(int accidental) { SetBits(0, 3, accidental); }
    // Horizontal place of the shown accidental, 1/32 staff space leftwards.
    // Kept apart from the word: a run of seven accidentals needs more than
    // its nine bits, and the column is computed, never stored.
    int GetAccidentalColumn() const { return m_nColumn; }
    void SetAccidentalColumn(int column) { m_nColumn = int16_t(column); }

    // The mode with brackets read as forced.
    int GetAccidentalMode() const
    {
        const int mode = GetRawAccidentalMode();
        return mode == accBracketed ? accForced : mode;
    }
    // Forcing a head whose accidental is bracketed keeps the brackets.
    void SetAccidentalMode(int mode)
    {
        if (mode == accForced && GetRawAccidentalMode() == accBracketed)
            return;
        SetBits(24, 2, mode);
    }
    int GetRawAccidentalMode() const { return int((m_dwWord >> 24) & 3); }
    bool IsAccidentalBracketed() const { return GetRawAccidentalMode() == accBracketed; }
    void SetAccidentalBracketed(bool on)
    {
        const int mode = GetRawAccidentalMode();
        if (on && mode == accForced)
            SetBits(24, 2, accBracketed);
        else if (!on && mode == accBracketed)
            SetBits(24, 2, accForced);
    }

    // Spells the head on the neighbouring step: direction -1 towards flats,
    // +1 towards sharps. False (nothing changed) when the alteration would
    // leave -2 ... +2 or the step its range.
    bool Respell(int direction);
    // Switches to the other common spelling; false for double accidentals
    // and at the ends of the step range.
    bool SwitchEnharmonic();

    // Two bytes; the shift and the brackets travel in the chord's extension
    // block.
    void Serialize(CArchive& ar);

    uint32_t GetWord() const { return m_dwWord; }
    friend bool operator==(const CNoteHead&, const CNoteHead&) = default;

private:
    // The spellings without the guard at the ends of the step range.
    bool RespellUnguarded(int direction);
    bool SwitchUnguarded();
    int GetSigned(int shift, int bits) const
    {
        const uint32_t v = (m_dwWord >> shift) & ((1u << bits) - 1);
        const uint32_t sign = 1u << (bits - 1);
        return int(v ^ sign) - int(sign);
    }
    void SetBits(int shift, int bits, int value)
    {
        const uint32_t mask = ((1u << bits) - 1) << shift;
        m_dwWord = (m_dwWord & ~mask) | ((uint32_t(value) << shift) & mask);
    }

    uint32_t m_dwWord = 0;
    int8_t m_nShift = 0;
    int16_t m_nColumn = 0;
};
