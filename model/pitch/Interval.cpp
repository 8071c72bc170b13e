#include "model/pitch/Interval.h"

#include "platform/StringTable.h"
#include "resources/StringIds.h"

#include <utility>

namespace {

constexpr int X = CInterval::NoSize;

// Semitones of each degree (rows) and quality (columns).
constexpr int kSize[8][5] = {
    {-1, X, 0, X, 1},    // prime
    {0, 1, X, 2, 3},     // second
    {2, 3, X, 4, 5},     // third
    {4, X, 5, X, 6},     // fourth
    {6, X, 7, X, 8},     // fifth
    {7, 8, X, 9, 10},    // sixth
    {9, 10, X, 11, 12},  // seventh
    {11, X, 12, X, 13},  // octave
};

// The smallest (diminished) and largest (augmented) size of each degree.
constexpr int kSmallest[8] = {-1, 0, 2, 4, 6, 7, 9, 11};
constexpr int kLargest[8] = {1, 3, 5, 6, 8, 10, 12, 13};

constexpr bool IsPerfectDegree(int steps)
{
    return steps == 0 || steps == 3 || steps == 4 || steps == 7;
}

}  // namespace

CInterval::CInterval(int steps, int quality, bool up)
    : m_steps(steps), m_quality(quality), m_up(up ? 1 : 0), m_octaves(0)
{
    Normalise();
}

CInterval CInterval::FromPitches(CPitch from, CPitch to)
{
    CInterval result;
    bool up = to.GetStep() >= from.GetStep();
    CPitch lo = from, hi = to;
    if (!up)
        std::swap(lo, hi);

    int stepDiff = hi.GetStep() - lo.GetStep();  // never negative
    int steps = stepDiff % 7;
    int octaves = stepDiff / 7;
    // The semitones left over once the whole octaves of the step distance
    // are taken off. This is not reduced further: C to B sharp keeps its 12
    // (an augmented seventh, not a prime), C to the C flat an octave up its
    // -1 (a diminished octave, not a major seventh an octave up).
    int size = hi.GetSemitones() - lo.GetSemitones() - 12 * octaves;

    // Find the degree whose range holds the size. A wrap past the prime or
    // the seventh moves the size by that octave too, so that a pitch that
    // sounds below the lower step (C to C double flat) still finds its
    // degree and the measure keeps the sounding distance.
    while (size < kSmallest[steps]) {
        if (--steps < 0) {
            steps = 6;
            --octaves;
            size += 12;
        }
    }
    while (size > kLargest[steps]) {
        if (++steps > 6) {
            steps = 0;
            ++octaves;
            size -= 12;
        }
    }

    int quality;
    if (IsPerfectDegree(steps)) {
        quality = size == kSmallest[steps] ? diminished
                : size == kSmallest[steps] + 1 ? perfect
                                               : augmented;
    } else {
        quality = size == kSmallest[steps] ? diminished
                : size == kSmallest[steps] + 1 ? minor
                : size == kLargest[steps] - 1 ? major
                                              : augmented;
    }

    result.m_steps = steps;
    result.m_quality = quality;
    result.m_up = up ? 1 : 0;
    result.m_octaves = octaves;
    result.Normalise();
    return result;
}

CInterval CInterval::FromFifths(int n)
{
    CPitch target;
    target.MoveByFifths(n < 0 ? -n : n);
    CInterval result = FromPitches(CPitch(), target);
    result.m_up = n >= 0 ? 1 : 0;
    result.m_octaves = 0;
    return result;
}

void CInterval::Invert()
{
    m_steps = 7 - m_steps;
    m_quality = 4 - m_quality;
}

int CInterval::GetSemitones() const
{
    int size = NoSize;
    if (m_steps >= 0 && m_steps <= 7 && m_quality >= 0 && m_quality <= 4)
        size = kSize[m_steps][m_quality];
    size += 12 * m_octaves;
    return m_up ? size : -size;
}

void CInterval::Normalise()
{
    if (m_steps < 0) {  // into 0 ... 6
        int k = FloorDiv(m_steps, 7);
        m_steps -= 7 * k;
        m_octaves += k;
    } else if (m_steps > 7) {  // into 1 ... 7
        int k = (m_steps - 1) / 7;
        m_steps -= 7 * k;
        m_octaves += k;
    }
    if (m_steps == 0 && (m_quality == diminished || m_quality == minor)) {
        m_steps = 7;
        --m_octaves;
    } else if (m_steps == 7 && (m_quality == major || m_quality == augmented)) {
        m_steps = 0;
        ++m_octaves;
    }
}

CPitch CInterval::TransposePitch(CPitch pitch) const
{
    int target = pitch.GetSemitones() + GetSemitones();
    // The walk starts on the letter the degree names, whole octaves
    // included: an augmented octave (kept as an augmented prime one octave
    // up) then gives C sharp above C, where starting from the prime would
    // stop early on B double sharp.
    int letters = m_steps + 7 * m_octaves;
    int step = m_up ? pitch.GetStep() + letters : pitch.GetStep() - letters;
    while (target - NaturalStepSemitones(step) > 2)
        ++step;
    while (target - NaturalStepSemitones(step) < -2)
        --step;
    return CPitch(step, target - NaturalStepSemitones(step));
}

std::string CInterval::GetDegreeName(int steps)
{
    if (steps < 0 || steps > 7)
        return {};
    return LoadString(IDS_DEGREE_FIRST + unsigned(steps));
}

std::string CInterval::GetQualityName(int quality)
{
    if (quality < 0 || quality > 4)
        return {};
    return LoadString(IDS_QUALITY_FIRST + unsigned(quality));
}
