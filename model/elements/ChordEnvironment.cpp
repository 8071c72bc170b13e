/*
 * Supplies fixed answers to a chord's questions about lyrics, breves and neighbouring staves until
 * another environment is installed. Layout and drawing ask through GetChordEnvironment(), so a
 * replacement takes effect from the next call. It must outlive its use, since only a pointer is
 * kept.
 */
#include "model/elements/ChordEnvironment.h"

#include "model/fonts/FontRecord.h"

#include <algorithm>
#include <climits>
#include <cstdint>

bool CChordEnvironment::IsInStaff(const CVoice* voice) const
{
    return voice != nullptr;
}

bool CChordEnvironment::MoveNotesForLyrics(const CVoice*) const
{
    return true;
}

const CFontRecord& CChordEnvironment::GetLyricsFont(const CVoice*) const
{
    static const CFontRecord textDefault(CFontRecord::textDefault);
    return textDefault;
}

int CChordEnvironment::GetLyricBaseline(const CVoice*) const
{
    return 10;
}

int CChordEnvironment::GetVerseDistance(const CVoice*) const
{
    return 3;
}

int CChordEnvironment::GetLyricDrop(const CVoice*) const
{
    return 0;
}

int LyricBaselineY(const CVoice* voice, int originY, int s, int verse)
{
    const CChordEnvironment& env = GetChordEnvironment();
    // With s = 64 and the defaults, verse 1 lies 32 * (10 + 3) = 416 units below originY. The sum
    // is 64-bit, and the clamp leaves callers headroom for adding offsets.
    const int64_t y = originY + int64_t((s + 1) / 2) * (env.GetLyricBaseline(voice) + int64_t(verse) * env.GetVerseDistance(voice)) +
                      env.GetLyricDrop(voice);
    return int(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
}

bool CChordEnvironment::UseTraditionalBreve(const CVoice*) const
{
    return false;
}

bool CChordEnvironment::GetCrossStaffTarget(const CVoice*, int, CCrossStaffTarget&) const
{
    return false;
}

namespace {
CChordEnvironment g_defaultChordEnvironment;
CChordEnvironment* g_pChordEnvironment = &g_defaultChordEnvironment;
}  // namespace

CChordEnvironment& GetChordEnvironment()
{
    return *g_pChordEnvironment;
}

void SetChordEnvironment(CChordEnvironment* environment)
{
    g_pChordEnvironment = environment ? environment : &g_defaultChordEnvironment;
}
