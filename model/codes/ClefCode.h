#pragma once
// The clef code, one byte: shape (bits 0-2) + 8 * line (bits 3-5) + 64 *
// octave (bits 6-7). Shapes: 0 G, 1 C, 2 F, 3 percussion, 4 no clef. Lines:
// 0 the top line ... 4 the bottom line. Octaves: 0 one up, 1 normal, 2 one
// down. Together with the key in force it turns a stored head step into a
// staff position and a sounding pitch.
#include "model/codes/Key.h"

#include <cstdint>
#include <string>

class CClefCode {
public:
    enum Shape { gClef = 0, cClef = 1, fClef = 2, percussionClef = 3, noClef = 4 };

    static constexpr uint8_t TrebleCode = 88;  // G clef, line 3, normal octave
    static constexpr int StandardCount = 15;
    static constexpr uint8_t NoStandardIndex = 0xFF;

    constexpr CClefCode() = default;
    constexpr CClefCode(int shape, int line, int octave)
        : m_code(uint8_t((shape & 7) | ((line & 7) << 3) | ((octave & 3) << 6))) {}
    constexpr explicit CClefCode(uint8_t code) : m_code(code) {}
    // The clef of a byte read from a file: a shape past "no clef" or the
    // octave code 3 has no entry in the clef tables and is taken as the
    // treble clef.
    static constexpr CClefCode FromStoredByte(uint8_t byte)
    {
        bool known = (byte & 7) <= noClef && (byte >> 6) != 3;
        return CClefCode(known ? byte : TrebleCode);
    }

    constexpr uint8_t GetCode() const { return m_code; }
    constexpr int GetShape() const { return m_code & 7; }
    constexpr int GetLine() const { return (m_code >> 3) & 7; }
    constexpr int GetOctave() const { return m_code >> 6; }

    // The step of the clef's reference note (G, C or F) in the clef's
    // octave frame; it decides where the key signature's accidentals sit.
    int GetReferenceStep() const;
    // Added to the negated step to give the staff position (treble -1,
    // bass 1, alto 0).
    int GetPositionOffset() const;
    // Steps between the clef's octave frame and the treble's: 0, 7, 14.
    int GetPitchOffset() const;
    // The height, in half spaces above the middle line, of the n-th sharp
    // (n > 0) or the (-n)-th flat (n < 0) of a key signature. Treble sharps
    // fall at 4, 1, 5, 2, -1, 3, 0.
    int GetKeyAccidentalStep(int n) const;

    // Staff position of a head step under this clef and the key: 0 the
    // middle line, growing downward by one per line or space.
    int GetStaffPosition(CKey key, int step) const;
    // Sounding semitone (60 middle C) of a head step and its alteration
    // under this clef and the key: the treble clef's step 0 in C major is
    // the C in the third space, 72.
    int GetSemitone(CKey key, int step, int alteration) const;

    // Index 0 ... 14 of the standard clef with this shape, line and octave,
    // or NoStandardIndex.
    int GetStandardIndex() const;
    // The standard clef of an index 0 ... 14 (others leave the code).
    void SetStandard(int index);

    bool IsTreble() const { return m_code == CClefCode(gClef, 3, 1).m_code; }
    bool IsAlto() const { return m_code == CClefCode(cClef, 2, 1).m_code; }
    bool IsTenor() const { return m_code == CClefCode(cClef, 1, 1).m_code; }
    bool IsBass() const { return m_code == CClefCode(fClef, 1, 1).m_code; }
    void SetTreble() { *this = CClefCode(gClef, 3, 1); }
    void SetAlto() { *this = CClefCode(cClef, 2, 1); }
    void SetTenor() { *this = CClefCode(cClef, 1, 1); }
    void SetBass() { *this = CClefCode(fClef, 1, 1); }

    // Display names from the string table ("G clef", "5. line (top)",
    // "alta (up)", "treble clef"); empty outside their tables.
    static std::string GetShapeName(int shape);
    static std::string GetLineName(int line);
    static std::string GetOctaveName(int octave);
    static std::string GetStandardName(int index);

    friend constexpr bool operator==(CClefCode, CClefCode) = default;

private:
    uint8_t m_code = TrebleCode;
};
