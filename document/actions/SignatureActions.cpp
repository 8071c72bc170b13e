#include "document/actions/SignatureActions.h"

#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"

#include <utility>

namespace {

// The element of the given type at the address's voice and element of the
// staff the path names; null when it is not there.
template <class T>
T* SignAt(const Score& score, const CStaffPath& path, const ScoreAddress& address)
{
    CStaff* staff = Resolve(score, path);
    CVoice* voice = staff ? staff->GetVoice(address.voice) : nullptr;
    return voice ? dynamic_cast<T*>(voice->GetAt(address.element)) : nullptr;
}

void MakeActive(Score& score, const CStaffPath& path)
{
    score.SetActiveSystem(path.system, path.staff);
}

}  // namespace

CChangeClefAction::CChangeClefAction(Score& score, CStaff* staff, const ScoreAddress& address, CClefCode code)
    : m_score(score), m_staff(PathOf(score, staff)), m_address(address), m_code(code.GetCode())
{
}

bool CChangeClefAction::Redo(ScoreAddress& cursor, bool)
{
    cursor = m_address;
    if (auto* clef = SignAt<CClef>(m_score, m_staff, m_address)) {
        const uint8_t old = clef->GetCode().GetCode();
        clef->SetCode(CClefCode(m_code));
        m_code = old;
    }
    MakeActive(m_score, m_staff);
    return true;
}

CChangeKeyAction::CChangeKeyAction(Score& score, CStaff* staff, const ScoreAddress& address, CKey key)
    : m_score(score), m_staff(PathOf(score, staff)), m_address(address), m_key(uint8_t(key.GetCode()))
{
}

bool CChangeKeyAction::Redo(ScoreAddress& cursor, bool)
{
    cursor = m_address;
    if (auto* sig = SignAt<CKeySig>(m_score, m_staff, m_address)) {
        const uint8_t old = uint8_t(sig->GetCode().GetCode());
        sig->SetCode(CKey(m_key));
        m_key = old;
    }
    MakeActive(m_score, m_staff);
    return true;
}

CChangeTimeSignatureAction::CChangeTimeSignatureAction(Score& score, CStaff* staff, const ScoreAddress& address,
                                                       CMeter meter)
    : m_score(score), m_staff(PathOf(score, staff)), m_address(address), m_meter(meter.GetWord())
{
}

bool CChangeTimeSignatureAction::Redo(ScoreAddress& cursor, bool)
{
    cursor = m_address;
    if (auto* sig = SignAt<CTimeSig>(m_score, m_staff, m_address)) {
        const uint32_t old = sig->GetCode().GetWord();
        sig->SetCode(CMeter::FromWord(m_meter));
        m_meter = old;
    }
    MakeActive(m_score, m_staff);
    return true;
}

CStaffMeterAction::CStaffMeterAction(Score& score, CStaff* staff, CMeter meter)
    : m_score(score), m_staff(PathOf(score, staff)), m_meter(meter.GetWord())
{
}

bool CStaffMeterAction::Redo(ScoreAddress&, bool)
{
    if (CStaff* staff = Resolve(m_score, m_staff)) {
        const uint32_t old = staff->GetMeter().GetWord();
        staff->SetMeter(CMeter::FromWord(m_meter));
        m_meter = old;
        if (CSystem* system = staff->GetOwner())
            system->Format();
    }
    return true;
}
