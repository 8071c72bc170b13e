#include "model/codes/Key.h"

#include "model/pitch/DiatonicMath.h"
#include "model/pitch/Interval.h"

namespace {

// The key of each tonic semitone above C.
constexpr int kKeyBySemitone[12] = {7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5, 0};

// A degree carries the key's sharp from this many sharps on, its flat from
// this many flats on (degree 0 the tonic ... 6 the leading note).
constexpr int kSharpsForDegree[7] = {6, 4, 2, 7, 5, 3, 1};
constexpr int kFlatsForDegree[7] = {2, 4, 6, 1, 3, 5, 7};

// The steps to add to every head when the tonic moves from oldTonic to
// newTonic by a signed number of semitones. Whole octaves in the amount each
// add seven steps; the rest adds seven more when the tonic passes C.
int OctaveCorrection(int semitones, int oldTonic, int newTonic)
{
    int octaves = semitones / 12;
    int rest = semitones % 12;
    int correction = 7 * octaves;
    if (rest > 0 && oldTonic >= newTonic)
        correction += 7;
    else if (rest < 0 && newTonic > oldTonic)
        correction -= 7;
    return correction;
}

}  // namespace

CKey CKey::FromTonicSemitone(int semitone)
{
    return CKey(kKeyBySemitone[FloorMod(semitone, 12)]);
}

int CKey::GetTonicSemitone() const
{
    return FloorMod(7 * int(m_code) + 11, 12);
}

int CKey::GetTonicStep() const
{
    return m_code == 0 ? 7 : FloorMod(4 * int(m_code), 7);
}

int CKey::GetDegreeAlteration(int step) const
{
    int degree = FloorMod(step, 7);
    int accidentals = GetAccidentals();
    if (accidentals > 0 && accidentals >= kSharpsForDegree[degree])
        return 1;
    if (accidentals < 0 && -accidentals >= kFlatsForDegree[degree])
        return -1;
    return 0;
}

int CKey::TransposeBySemitones(int n, bool preferSharps)
{
    int oldTonic = GetTonicSemitone();
    CKey key = FromTonicSemitone(oldTonic + n % 12);
    if (preferSharps && key.m_code <= 2)
        key.m_code = uint8_t(key.m_code + 12);
    int newTonic = key.GetTonicSemitone();
    *this = key;
    return OctaveCorrection(n, oldTonic, newTonic);
}

int CKey::TransposeByInterval(const CInterval& interval)
{
    int c = interval.GetSemitones();
    int oldTonic = GetTonicSemitone();
    int d = FloorMod(oldTonic + c, 12);
    int steps = interval.IsUp() ? interval.GetSteps() : -interval.GetSteps();
    int letter = FloorMod(steps + GetTonicStep(), 7);

    // Where a tonic has two spellings, the letter reached by the degree
    // decides: C sharp against D flat, F sharp against G flat, B against
    // C flat.
    int code = kKeyBySemitone[d];
    if (d == 1 && letter == 0)
        code = 14;
    else if (d == 6 && letter == 3)
        code = 13;
    else if (d == 11 && letter == 6)
        code = 12;

    CKey key(code);
    int newTonic = key.GetTonicSemitone();
    *this = key;
    return OctaveCorrection(c, oldTonic, newTonic);
}

int CKey::GetDistance(CKey other, bool upward) const
{
    int b = upward ? int(other.m_code) - int(m_code) : int(m_code) - int(other.m_code);
    if (b >= 0) {
        int r = (7 * b) % 12;
        return r == 0 ? 12 : r;
    }
    return 12 - (-7 * b) % 12;
}
