#pragma once
// Swap actions over signature values. Run and add: the first Redo puts the
// given value in and keeps the old one; each further run exchanges them.
// The element ones set cursor to the address and make its system and staff
// active.
#include "document/UndoAction.h"
#include "document/actions/ActionPaths.h"
#include "model/codes/ClefCode.h"
#include "model/codes/Key.h"
#include "model/codes/Meter.h"

#include <cstdint>

class CStaff;
class Score;

// The clef code of the CClef at the address's voice and element of staff.
class CChangeClefAction : public CUndoAction {
public:
    CChangeClefAction(Score& score, CStaff* staff, const ScoreAddress& address, CClefCode code);
    bool Redo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    CStaffPath m_staff;
    ScoreAddress m_address;
    uint8_t m_code = 0;
};

// The key byte of the CKeySig at the address.
class CChangeKeyAction : public CUndoAction {
public:
    CChangeKeyAction(Score& score, CStaff* staff, const ScoreAddress& address, CKey key);
    bool Redo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    CStaffPath m_staff;
    ScoreAddress m_address;
    uint8_t m_key = 0;
};

// The meter word of the CTimeSig at the address.
class CChangeTimeSignatureAction : public CUndoAction {
public:
    CChangeTimeSignatureAction(Score& score, CStaff* staff, const ScoreAddress& address, CMeter meter);
    bool Redo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    CStaffPath m_staff;
    ScoreAddress m_address;
    uint32_t m_meter = 0;
};

// The staff's own meter (a time signature set at time zero changes it);
// recorded in the same step as the signature so that undo restores both.
// Reformats the staff's system.
class CStaffMeterAction : public CUndoAction {
public:
    CStaffMeterAction(Score& score, CStaff* staff, CMeter meter);
    bool Redo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    CStaffPath m_staff;
    uint32_t m_meter = 0;
};
