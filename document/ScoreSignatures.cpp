// Element insertion and removal at an address, and the clef, key and time
// signature in force from an address on. Every change goes through an undo
// action of the open step; the caller names and closes the step.
#include "document/Score.h"
#include "document/actions/ElementActions.h"
#include "document/actions/SignatureActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

CStaff* StaffAt(const Score& score, const ScoreAddress& a)
{
    if (a.system < 0 || a.system >= score.GetSystemCount())
        return nullptr;
    const CSystem* system = score.GetSystems()[size_t(a.system)];
    return system ? system->GetStaff(a.staff) : nullptr;
}

CVoice* VoiceAt(const Score& score, const ScoreAddress& a)
{
    const CStaff* staff = StaffAt(score, a);
    return staff ? staff->GetVoice(a.voice) : nullptr;
}

// Meters compare by numerator and denominator; the symbol bit and the high
// byte do not make a meter different.
bool SameMeter(CMeter a, CMeter b)
{
    return a.GetNumerator() == b.GetNumerator() && a.GetLog2() == b.GetLog2();
}

// Redundant signatures found after the edit leave the voice through the
// history, so that undo brings them back.
class CUndoableRemover : public CElementRemover {
public:
    CUndoableRemover(Score& score, const ScoreAddress& voice) : m_score(score), m_voice(voice) {}
    void RemoveElement(CVoice&, int index) override
    {
        ScoreAddress at = m_voice;
        at.element = index;
        m_score.RemoveElementAt(at);
    }

private:
    Score& m_score;
    ScoreAddress m_voice;
};

}  // namespace

bool Score::InsertElementAt(ScoreAddress& address, CVoiceItem* element)
{
    std::unique_ptr<CVoiceItem> owned(element);
    CVoice* voice = VoiceAt(*this, address);
    if (!voice || !owned)
        return false;
    address.element = std::clamp(address.element, 0, voice->GetCount());
    if (!DoAction(std::make_unique<CInsertElementAction>(*this, voice, address, owned.release())))
        return false;
    MoveInVoice(address, 1, 0);
    return true;
}

bool Score::RemoveElementAt(const ScoreAddress& address)
{
    CVoice* voice = VoiceAt(*this, address);
    if (!voice || address.element < 0 || address.element >= voice->GetCount())
        return false;
    return DoAction(std::make_unique<CRemoveElementAction>(*this, voice, address));
}

void Score::SetSignaturesAt(ScoreAddress& a, uint8_t clefCode, uint8_t keyCode, uint32_t meterWord)
{
    const bool clefGiven = (clefCode & 7) != NoClefChange;
    const bool keyGiven = keyCode != NoKeyChange;
    const bool meterGiven = (meterWord & 0x7FFF) != NoMeterChange;
    if (!clefGiven && !keyGiven && !meterGiven)
        return;
    CStaff* staff = StaffAt(*this, a);
    CVoice* voice = staff ? staff->GetVoice(a.voice) : nullptr;
    if (!voice)
        return;
    a.element = std::clamp(a.element, 0, voice->GetCount());
    const int e = a.element;
    const CClefCode C(clefCode);
    const CKey K(keyCode);
    const CMeter M = CMeter::FromWord(meterWord);

    CClefCode Cb;
    CKey Kb;
    CMeter Mb;
    voice->GetContextBefore(e, Cb, Kb, Mb);
    CClefCode Cf;
    CKey Kf;
    CMeter Mf;
    int ic = -1, ik = -1, im = -1;
    voice->FindSignaturesAround(e, Cf, ic, Kf, ik, Mf, im);
    auto atZero = [&](int index) { return voice->GetTimeAt(index).IsZero(); };
    const bool eAtZero = atZero(e);
    auto at = [&](int index) {
        ScoreAddress b = a;
        b.element = index;
        return b;
    };

    std::optional<CClefCode> Ce;
    if (ic >= 0)
        Ce = atZero(ic) ? Cf : Cb;
    else if (!eAtZero)
        Ce = Cb;
    const bool clefRedundant = Ce && Ce->GetCode() == C.GetCode() && !eAtZero;

    const CKey Ke = ik >= 0 && atZero(ik) ? Kf : Kb;
    const bool keyRedundant = K == Ke && !eAtZero;

    std::optional<CMeter> Me;
    if (im >= 0)
        Me = atZero(im) ? Mf : Mb;
    else if (!eAtZero)
        Me = Mb;
    const bool meterEqual = Me && SameMeter(M, *Me);
    const bool meterRedundant = meterEqual && !eAtZero;

    if (meterGiven) {
        if (im >= 0) {
            if (meterRedundant) {
                RemoveElementAt(at(im));
                if (im < a.element)
                    --a.element;
                im = -1;
            } else {
                DoAction(std::make_unique<CChangeTimeSignatureAction>(*this, staff, at(im), M));
            }
        } else if (!meterEqual) {
            ScoreAddress b = at(ik >= 0 ? ik + 1 : ic >= 0 ? ic + 1 : e);
            const int inserted = b.element;
            if (InsertElementAt(b, new CTimeSig(M.GetWord()))) {
                im = inserted;
                // The staff's own meter drives bars and beams and is saved:
                // it changes in the same step so that undo restores it too.
                if (eAtZero)
                    DoAction(std::make_unique<CStaffMeterAction>(*this, staff, M));
            }
        }
    }

    if (keyGiven) {
        if (ik >= 0) {
            if (keyRedundant) {
                RemoveElementAt(at(ik));
                if (ik < a.element)
                    --a.element;
                if (im > ik)
                    --im;
                ik = -1;
            } else {
                DoAction(std::make_unique<CChangeKeyAction>(*this, staff, at(ik), K));
            }
        } else if (!(K == Ke)) {
            ScoreAddress b = at(ic >= 0 ? ic + 1 : im >= 0 ? im : e);
            const int inserted = b.element;
            if (InsertElementAt(b, new CKeySig(uint8_t(K.GetCode())))) {
                ik = inserted;
                if (im >= inserted)
                    ++im;
            }
        }
    }

    if (clefGiven) {
        if (ic < 0) {
            if (C.GetCode() != Cb.GetCode()) {
                const int index = ik >= 0 ? ik : im >= 0 ? im : e;
                if (DoAction(std::make_unique<CInsertElementAction>(*this, voice, at(index), new CClef(C.GetCode())))) {
                    if (ik >= index)
                        ++ik;
                    if (im >= index)
                        ++im;
                }
            }
        } else if (clefRedundant) {
            RemoveElementAt(at(ic));
            if (ic < a.element)
                --a.element;
            if (ik > ic)
                --ik;
            if (im > ic)
                --im;
        } else {
            DoAction(std::make_unique<CChangeClefAction>(*this, staff, at(ic), C));
        }
    }

    CUndoableRemover remover(*this, a);
    voice->RemoveRedundantSignatures(&remover);
    a.element = std::clamp(a.element, 0, voice->GetCount());
}
