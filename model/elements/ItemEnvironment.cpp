#include "model/elements/ItemEnvironment.h"

#include <climits>

#include "model/codes/StaffLineSet.h"

#include <algorithm>

int CItemEnvironment::GetStaffSpace(const CVoice*) const
{
    return DefaultStaffSpace;
}

CPoint CItemEnvironment::GetStaffOrigin(const CVoice*) const
{
    return CPoint(0, 0);
}

int CItemEnvironment::GetVoiceIndex(const CVoice*) const
{
    return 0;
}

int CItemEnvironment::GetStemMode(const CVoice*) const
{
    return 0;
}

const CStaffLineSet& CItemEnvironment::GetLineSet(const CVoice*) const
{
    static const CStaffLineSet fiveLines;
    return fiveLines;
}

int CItemEnvironment::GetNoteSpacing(const CVoice*, int noteValue) const
{
    return DefaultNoteSpacing[std::clamp(noteValue, -1, 7) + 1];
}

bool CItemEnvironment::MoveNotesForGraphics(const CVoice*) const
{
    return true;
}

int CItemEnvironment::GetItemCount(const CVoice*) const
{
    return 0;
}

CVoiceItem* CItemEnvironment::GetItemAt(const CVoice*, int) const
{
    return nullptr;
}

const CFont* CItemEnvironment::GetSmallMusicFont() const
{
    return nullptr;
}

int CItemEnvironment::GetLyricsBottomAbove(const CVoice*, int, int) const
{
    return INT_MIN;
}

namespace {
CItemEnvironment g_defaultEnvironment;
CItemEnvironment* g_pEnvironment = &g_defaultEnvironment;
}  // namespace

CItemEnvironment& GetItemEnvironment()
{
    return *g_pEnvironment;
}

void SetItemEnvironment(CItemEnvironment* environment)
{
    g_pEnvironment = environment ? environment : &g_defaultEnvironment;
}
