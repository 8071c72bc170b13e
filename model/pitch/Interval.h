#pragma once
// An interval: a degree within the octave (0 prime ... 7 octave), a quality,
// whole octaves added to the degree, and a direction. Transposition and key
// changes are computed with it.
#include "model/pitch/Pitch.h"

#include <string>

class CInterval {
public:
    enum Quality { diminished = 0, minor = 1, perfect = 2, major = 3, augmented = 4 };

    // The size table's mark for a degree and quality that do not exist
    // (a minor fifth, a major prime).
    static constexpr int NoSize = 99;

    // A perfect prime upward.
    constexpr CInterval() = default;
    // Octaves 0, then normalised (a diminished prime becomes a diminished
    // octave one octave lower).
    CInterval(int steps, int quality, bool up);

    // The interval from one pitch to another; up when the second pitch's
    // step is not below the first's. Its size is always the sounding
    // distance of the two; where that leaves the degree's range (F to B
    // sharp) the neighbouring degree is named (a fifth).
    static CInterval FromPitches(CPitch from, CPitch to);
    // The interval of |n| fifths from C reduced to one octave, upward for
    // n >= 0 (6 gives the augmented fourth).
    static CInterval FromFifths(int n);

    int GetSteps() const { return m_steps; }
    int GetQuality() const { return m_quality; }
    bool IsUp() const { return m_up != 0; }
    int GetOctaves() const { return m_octaves; }
    void SetSteps(int steps) { m_steps = steps; }
    void SetQuality(int quality) { m_quality = quality; }
    void SetUp(bool up) { m_up = up ? 1 : 0; }
    void SetOctaves(int octaves) { m_octaves = octaves; }

    // The complementary interval within the octave (major third -> minor
    // sixth); octaves and direction stay, nothing is normalised.
    void Invert();
    // The signed size in semitones (negative downward). A degree and quality
    // that do not exist count NoSize semitones plus the octaves.
    int GetSemitones() const;
    // Brings the degree into 0 ... 7 and turns a diminished or minor prime
    // into an octave one lower, a major or augmented octave into a prime one
    // higher.
    void Normalise();
    // The pitch reached from the given one: the semitones of the interval,
    // spelled on the step nearest the degree (octaves included) with an
    // alteration of -2 ... +2.
    CPitch TransposePitch(CPitch pitch) const;

    // Display names: "prime" ... "octave" by degree, "diminished" ...
    // "augmented" by quality; empty outside the tables.
    static std::string GetDegreeName(int steps);
    static std::string GetQualityName(int quality);

    friend bool operator==(const CInterval&, const CInterval&) = default;

private:
    int m_steps = 0;
    int m_quality = perfect;
    unsigned char m_up = 1;
    int m_octaves = 0;
};
