#pragma once
// The key code, one byte 0 ... 14: 7 has no accidentals, 7 - n has n flats,
// 7 + n has n sharps (0 seven flats, 14 seven sharps). Note heads are stored
// relative to the tonic of the key in force, so transposing a key tells its
// callers how far the stored steps must move (the octave correction).
#include <cstdint>

class CInterval;

class CKey {
public:
    static constexpr int CMajor = 7;
    static constexpr int MaxCode = 14;

    constexpr CKey() = default;
    constexpr explicit CKey(int code) : m_code(uint8_t(code)) {}
    // The key of a byte read from a file: a code past seven sharps would
    // draw up to 248 accidentals and is taken as C major.
    static constexpr CKey FromStoredByte(uint8_t byte) { return CKey(byte <= MaxCode ? byte : CMajor); }
    // The key whose tonic lies the given semitones above C (0 ... 11;
    // others are reduced): the spelling with the fewer accidentals, C flat
    // for 11.
    static CKey FromTonicSemitone(int semitone);

    constexpr int GetCode() const { return m_code; }
    constexpr void SetCode(int code) { m_code = uint8_t(code); }
    // Sharps (positive) or flats (negative) of the key signature.
    constexpr int GetAccidentals() const { return int(m_code) - CMajor; }

    // Semitones of the tonic above C: 0 ... 11 (C flat gives 11).
    int GetTonicSemitone() const;
    // The tonic's step above C: 0 ... 6, and 7 for C flat, which counts as
    // the C above so that its semitone lies one below that step.
    int GetTonicStep() const;

    // +1 when the degree (a step counted from the tonic, any octave) carries
    // the key's sharp, -1 when it carries its flat, else 0.
    int GetDegreeAlteration(int step) const;

    // Moves the key by n semitones (downward for n < 0); with preferSharps
    // C flat, G flat and D flat become B, F sharp and C sharp. Returns the
    // steps to add to every head step: +7 or -7 when the tonic passes C,
    // plus 7 for each whole octave in n.
    int TransposeBySemitones(int n, bool preferSharps);
    // Moves the key by an interval, spelling the new tonic on the interval's
    // degree where there is a choice. Returns the octave correction as above.
    int TransposeByInterval(const CInterval& interval);

    // Semitones from this key's tonic to the other's, walking upward or
    // downward by fifths: always 1 ... 12 (12 for the same key).
    int GetDistance(CKey other, bool upward) const;

    friend constexpr bool operator==(CKey, CKey) = default;

private:
    uint8_t m_code = CMajor;
};
