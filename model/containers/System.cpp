#include "model/containers/System.h"

#include "model/containers/SignCodes.h"
#include "model/containers/Staff.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/templates/TemplateSystem.h"

#include <algorithm>
#include <climits>

CSystem::CSystem(CSystemOwner* owner, int mode) : m_pOwner(owner)
{
    if (mode == modeOneStaff) {
        m_staves.push_back(new CStaff(this, true));
        PlaceStaves();
        Format();
    } else if (mode == modeStaffWithoutClef) {
        m_staves.push_back(new CStaff(this, false));
    }
}

CSystem::CSystem(const CSystem& other)
    : m_color(other.m_color),
      m_nBeamGrouping(other.m_nBeamGrouping),
      m_nTempo(other.m_nTempo),
      m_pOwner(other.m_pOwner),
      m_nLeftMargin(other.m_nLeftMargin),
      m_nXOffset(other.m_nXOffset),
      m_nFlags((other.m_nFlags & FlagJustify) | ((other.m_nFlags & NamesMask) ? NamesShort : 0))
{
    m_staves.reserve(other.m_staves.size());
    for (const CStaff* staff : other.m_staves)
        m_staves.push_back(new CStaff(this, *staff));
    PlaceStaves();
    Format();
}

CSystem::~CSystem()
{
    DeleteStaves();
}

void CSystem::DeleteStaves()
{
    std::vector<CStaff*> staves;
    staves.swap(m_staves);
    for (CStaff* staff : staves)
        delete staff;
}

CSystem* CSystem::Clone() const
{
    CSystem* system = new CSystem(m_pOwner, modeEmpty);
    system->m_nBarCorrection = m_nBarCorrection;
    system->m_nResetNumbering = m_nResetNumbering;
    system->m_nFirstBarNumber = m_nFirstBarNumber;
    system->m_nBarCount = m_nBarCount;
    system->m_color = m_color;
    system->m_nBeamGrouping = m_nBeamGrouping;
    system->m_nTempo = m_nTempo;
    system->m_nLeftMargin = m_nLeftMargin;
    system->m_nXOffset = m_nXOffset;
    system->m_nYOffset = m_nYOffset;
    system->m_nPage = m_nPage;
    system->m_nLineWidth = m_nLineWidth;
    system->m_nFlags = m_nFlags & (0x1F | FlagRunsOn | FlagBreakPending);
    system->m_staves.reserve(m_staves.size());
    for (const CStaff* staff : m_staves) {
        CStaff* copy = staff->Clone();
        copy->SetOwner(system);
        system->m_staves.push_back(copy);
    }
    return system;
}

const CTemplateSystem& CSystem::GetTemplateSystem() const
{
    return m_pOwner ? m_pOwner->GetTemplateSystem() : GetDefaultTemplateSystem();
}

// Staves.

CStaff* CSystem::GetStaff(int n) const
{
    return n >= 0 && n < GetStaffCount() ? m_staves[size_t(n)] : nullptr;
}

int CSystem::IndexOfStaff(const CStaff* staff) const
{
    const auto it = std::find(m_staves.begin(), m_staves.end(), staff);
    return it == m_staves.end() ? -1 : int(it - m_staves.begin());
}

void CSystem::InsertStaffAt(int index, CStaff* staff)
{
    if (index < 0 || index > GetStaffCount())
        index = GetStaffCount();
    staff->SetOwner(this);
    m_staves.insert(m_staves.begin() + index, staff);
}

CStaff* CSystem::RemoveStaffAt(int index)
{
    if (index < 0 || index >= GetStaffCount())
        return nullptr;
    CStaff* staff = m_staves[size_t(index)];
    m_staves.erase(m_staves.begin() + index);
    return staff;
}

CStaff* CSystem::InsertStaff(int templateIndex, bool withSignatures, bool secondFlag)
{
    int index = 0;
    while (index < GetStaffCount() && m_staves[size_t(index)]->GetTemplateIndex() < templateIndex)
        ++index;
    if (index < GetStaffCount() && m_staves[size_t(index)]->GetTemplateIndex() == templateIndex)
        return nullptr;

    CStaff* staff = new CStaff(this, false);
    staff->SetTemplateIndex(templateIndex);
    CVoice* voice = staff->GetVoice(0);
    voice->InsertElement(new CClef(staff->GetTemplateClef().GetCode()));

    const CStaff* first = GetStaff(0);
    const CVoice* firstVoice = first ? first->GetVoice(0) : nullptr;
    if ((withSignatures || secondFlag) && firstVoice) {
        staff->SetMeter(first->GetMeter());
        const CVoiceItem* key = nullptr;
        const CVoiceItem* meter = nullptr;
        for (const CVoiceItem* element : firstVoice->GetElements()) {
            if (element->HasDuration())
                break;
            if (element->GetType() == CVoiceItem::typeKeySig)
                key = element;
            else if (element->GetType() == CVoiceItem::typeTimeSig)
                meter = element;
        }
        if (key)
            voice->InsertElement(new CKeySig(uint8_t(KeyCodeOf(key).GetCode())));
        if (meter)
            voice->InsertElement(new CTimeSig(MeterCodeOf(meter).GetWord()));
    }
    m_staves.insert(m_staves.begin() + index, staff);
    PlaceStaves();
    Format();
    return staff;
}

int CSystem::MatchStaff(int n, const CSystem& other) const
{
    const CStaff* staff = GetStaff(n);
    if (staff)
        for (int i = 0; i < other.GetStaffCount(); ++i)
            if (other.m_staves[size_t(i)]->GetTemplateIndex() == staff->GetTemplateIndex())
                return i;
    return std::max(std::min(n, other.GetStaffCount() - 1), 0);
}

bool CSystem::MapTemplateRange(int& first, int& last) const
{
    int a = -1, b = -1;
    for (int i = 0; i < GetStaffCount(); ++i) {
        const int t = m_staves[size_t(i)]->GetTemplateIndex();
        if (a < 0 && t >= first)
            a = i;
        if (t <= last)
            b = i;
    }
    if (a < 0 || b < 0 || a > b)
        return false;
    first = a;
    last = b;
    return true;
}

int CSystem::StaffFromY(int y) const
{
    int found = 0;
    for (int i = 0; i < GetStaffCount(); ++i)
        if (m_staves[size_t(i)]->GetY() - m_staves[size_t(i)]->GetSpaceAbove() < y)
            found = i;
    return found;
}

int CSystem::GetVoiceCount() const
{
    int count = 0;
    for (const CStaff* staff : m_staves)
        count += staff->GetVoiceCount();
    return count;
}

template <class F>
void CSystem::ForEachVoice(F&& f) const
{
    for (const CStaff* staff : m_staves)
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            f(*staff->GetVoice(v));
}

// Geometry.

CPoint CSystem::GetOrigin() const
{
    CPoint origin = m_pOwner ? m_pOwner->GetPagePosition(m_nPage) : CPoint(0, 0);
    origin.Offset(m_nXOffset, m_nYOffset);
    return origin;
}

int CSystem::GetHeight() const
{
    if (m_staves.empty())
        return 0;
    const CStaff* last = m_staves.back();
    return last->GetY() + last->GetSpaceBelow();
}

CRect CSystem::GetRect() const
{
    const CPoint origin = GetOrigin();
    return CRect(0, origin.y, origin.x + m_nLineWidth, origin.y + GetHeight());
}

bool CSystem::IsFirstOfScore() const
{
    return m_pOwner && m_pOwner->IsFirstSystem(this);
}

// Across the voices.

int CSystem::GetMusicEnd() const
{
    // The staff lines run to the line width.
    int end = m_nLineWidth;
    ForEachVoice([&](const CVoice& voice) {
        for (const CVoiceItem* item : voice.GetElements()) {
            if (!item)
                continue;
            const int rank = item->GetSortRank();
            const bool barline = rank == 2 || rank == 5;
            end = std::max(end, item->GetX(true) + (barline ? 0 : item->GetRightExtent()));
        }
    });
    return end;
}

int CSystem::GetBarCount() const
{
    const CStaff* staff = GetStaff(0);
    const CVoice* voice = staff ? staff->GetVoice(0) : nullptr;
    // A first voice that rests (or stops) before the others would count
    // too few bars, and the next system's numbers would repeat: the voice
    // that goes on longest counts then.
    ForEachVoice([&](const CVoice& other) {
        if (voice && other.GetEndTime().GetTicks() > voice->GetEndTime().GetTicks())
            voice = &other;
    });
    return voice ? voice->GetBarStarts(nullptr) : 0;
}

bool CSystem::IsCommonOnset(CDuration time) const
{
    bool common = true;
    const int32_t t = time.GetTicks();
    ForEachVoice([&](const CVoice& voice) {
        const int i = voice.FindIndexAtTime(time, -1);
        const bool boundary = (i < voice.GetCount() && voice.GetAt(i)->GetStart().GetTicks() == t) ||
                              voice.GetEndTime().GetTicks() == t;
        common = common && boundary;
    });
    return common;
}

bool CSystem::HasEqualVoiceLengths() const
{
    bool first = true, equal = true;
    int32_t end = 0;
    ForEachVoice([&](const CVoice& voice) {
        const int32_t t = voice.GetEndTime().GetTicks();
        if (first)
            end = t;
        else if (t != end)
            equal = false;
        first = false;
    });
    return equal;
}

int CSystem::GetXAtTime(CDuration time) const
{
    const int32_t t = time.GetTicks();
    int best = INT_MAX;
    ForEachVoice([&](const CVoice& voice) {
        const CVoiceItem* element = voice.GetAt(voice.FindIndexAtTime(time, CVoiceItem::rankNoteOrRest));
        if (element && element->GetStart().GetTicks() == t && element->GetSortRank() == CVoiceItem::rankNoteOrRest)
            best = std::min(best, element->GetX(false) - element->GetLeftExtent());
    });
    if (best == INT_MAX) {
        // No note or rest starts there: the left edge of what stands there.
        ForEachVoice([&](const CVoice& voice) {
            best = std::min(best, voice.GetXAtIndex(voice.FindIndexAtTime(time, -1)));
        });
    }
    return GetOrigin().x + (best == INT_MAX ? 0 : best);
}
