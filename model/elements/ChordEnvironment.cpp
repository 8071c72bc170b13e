#include "model/elements/ChordEnvironment.h"

#include "model/fonts/FontRecord.h"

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
