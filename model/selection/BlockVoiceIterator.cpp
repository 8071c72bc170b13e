/*
 * Turns a selection into two bounding addresses and steps a current address between them, by voice
 * or by staff. An Init call fetches the bounds through Begin, widens them for its mode and ends
 * with Reset, which puts the current address at the start. Reset and both Next calls leave it to
 * Settle to carry an index that has run over into the next staff or system, and to set the end
 * flag that the getters test.
 */
#include "model/selection/BlockVoiceIterator.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/selection/ScoreSystems.h"
#include "model/selection/Selection.h"

namespace {

int LastStaffOf(const CScoreSystems& score, int system)
{
    const CSystem* s = score.GetSystem(system);
    return s ? s->GetStaffCount() - 1 : -1;
}

int LastVoiceOf(const CScoreSystems& score, int system, int staff)
{
    const CStaff* s = score.GetStaff(system, staff);
    return s ? s->GetVoiceCount() - 1 : -1;
}

// (system, staff, voice) of a after b's.
bool VoiceAfter(const ScoreAddress& a, const ScoreAddress& b)
{
    if (a.system != b.system)
        return a.system > b.system;
    if (a.staff != b.staff)
        return a.staff > b.staff;
    return a.voice > b.voice;
}

// (system, staff) of a after b's.
bool StaffAfter(const ScoreAddress& a, const ScoreAddress& b)
{
    if (a.system != b.system)
        return a.system > b.system;
    return a.staff > b.staff;
}

}  // namespace

void CBlockVoiceIterator::Begin(const CScoreSystems& score, const CSelection& selection, Mode mode)
{
    m_pScore = &score;
    m_mode = mode;
    m_start = selection.GetFirst();
    m_end = selection.GetLast();
    // The walk goes by whole voices or staves, so the element index is 0 in both bounds and in the
    // addresses derived from them.
    m_start.element = 0;
    m_end.element = 0;
}

void CBlockVoiceIterator::InitVoices(const CScoreSystems& score, const CSelection& selection)
{
    Begin(score, selection, modeVoices);
    if (m_start.system < m_end.system) {
        m_start.staff = 0;
        m_start.voice = 0;
        m_end.staff = LastStaffOf(score, m_end.system);
        // Needs the end staff set just above, since voice counts may differ from staff to staff.
        m_end.voice = LastVoiceOf(score, m_end.system, m_end.staff);
    } else if (m_start.staff < m_end.staff) {
        // Several staves of one system: all their voices, and no staff
        // below the block.
        m_start.voice = 0;
        // A block from staff 1, voice 2 to staff 3, voice 0 becomes staff 1, voice 0 to the last
        // voice of staff 3. Within a single staff neither branch runs and the marked voices stay
        // as the bounds.
        m_end.voice = LastVoiceOf(score, m_end.system, m_end.staff);
    }
    Reset();
}

void CBlockVoiceIterator::InitStaves(const CScoreSystems& score, const CSelection& selection)
{
    Begin(score, selection, modeStaves);
    if (m_start.system < m_end.system) {
        m_start.staff = 0;
        m_end.staff = LastStaffOf(score, m_end.system);
    }
    Reset();
}

void CBlockVoiceIterator::Reset()
{
    m_current = m_start;
    m_bEnd = 0;
    // Before any Init call there is no score, and Settle would dereference the null pointer.
    if (m_mode == modeNone) {
        m_bEnd = 1;
        return;
    }
    if (m_mode == modeStaves)
        m_current.voice = 0;
    Settle();
}

void CBlockVoiceIterator::Settle()
{
    if (m_current.system < 0)
        m_current.Set(0, 0, 0, 0);
    if (m_current.staff < 0)
        m_current.staff = 0;
    if (m_current.voice < 0)
        m_current.voice = 0;
    for (;;) {
        const CSystem* system = m_pScore->GetSystem(m_current.system);
        if (!system || m_current.system > m_end.system) {
            m_bEnd = 1;
            return;
        }
        // A system without staves is passed over here too, as 0 >= 0 holds for it.
        if (m_current.staff >= system->GetStaffCount()) {
            m_current.staff = 0;
            m_current.voice = 0;
            ++m_current.system;
            continue;
        }
        // Only the voice walk rolls over on voices. In a staff with 2 voices, voice 2 becomes
        // voice 0 of the next staff, and the loop then checks that this staff exists.
        if (m_mode == modeVoices && m_current.voice >= system->GetStaff(m_current.staff)->GetVoiceCount()) {
            m_current.voice = 0;
            ++m_current.staff;
            continue;
        }
        break;
    }
    // The end address is itself part of the walk, so only a place strictly after it ends the walk.
    // The test follows the loop because a rollover can jump past the end.
    if (m_mode == modeVoices ? VoiceAfter(m_current, m_end) : StaffAfter(m_current, m_end))
        m_bEnd = 1;
}

void CBlockVoiceIterator::NextVoice()
{
    if (IsAtEnd())
        return;
    ++m_current.voice;
    Settle();
}

void CBlockVoiceIterator::NextStaff()
{
    if (IsAtEnd())
        return;
    ++m_current.staff;
    Settle();
}

CVoice* CBlockVoiceIterator::GetVoice() const
{
    return IsAtEnd() ? nullptr : m_pScore->GetVoice(m_current);
}

CStaff* CBlockVoiceIterator::GetStaff() const
{
    return IsAtEnd() ? nullptr : m_pScore->GetStaff(m_current.system, m_current.staff);
}
