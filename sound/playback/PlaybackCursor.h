#pragma once
// Walks one system of the score over all of its voices at once, in time
// order: the onset and the end of every rest and chord, one event at a
// time. It also notes the repeat barlines it walks over.
//
// The cursor keeps indexes only (the system's index, each slot's staff and
// voice, each slot's element index) and looks the score up again on every
// call, so that an edit between two time steps can never leave it holding a
// deleted element. Its user holds the score lock around each step and asks
// Check whether the score still fits before it goes on.
//
// Slots number the voices of the system: all voices of staff 0 in order,
// then those of staff 1, and so on.
#include "model/selection/ScoreAddress.h"
#include "model/time/Duration.h"

#include <cstdint>
#include <vector>

class CScoreSystems;
class CVoice;
class CVoiceItem;

class CPlaybackCursor {
public:
    // On the system named by the address's system index, at its first
    // events (the rest of the address is not used).
    CPlaybackCursor(const CScoreSystems& score, const ScoreAddress& address);

    bool HasEvents() const { return m_voicesLeft > 0; }
    CDuration GetTime() const { return m_now; }
    // The current slot's timed element; null when the score lost it.
    const CVoiceItem* GetElement() const;
    // The current event is the element's end (else its onset).
    bool IsEndEvent() const;
    // System index, staff, voice and element index of the current slot.
    ScoreAddress GetAddress() const;
    int GetSystemIndex() const { return m_systemIndex; }
    // The next event at the same time; false when there is none.
    bool NextEvent();
    // Past every event at the current time to the earliest later events;
    // false when the system has no events left.
    bool NextTime();
    // Calls NextTime while the time is before `time`.
    void SkipTo(CDuration time);

    // Barlines walked over since the flags were last cleared: kind 4 or 5
    // sets the start flag, kind 3 or 5 the end flag.
    bool IsRepeatStartPassed() const { return m_repeatStart != 0; }
    bool IsRepeatEndPassed() const { return m_repeatEnd != 0; }
    void ClearBarlineFlags() { m_repeatStart = m_repeatEnd = 0; }

    // Whether the score still fits the cursor after possible edits.
    enum Fit {
        fitUnchanged,  // go on
        fitChanged,    // the system's voices or elements changed: rebuild at the time
        fitGone,       // the system no longer exists
    };
    Fit Check() const;

private:
    struct Slot {
        int staff = 0;
        int voice = 0;
        bool hasEvents = false;
        int element = 0;
        bool onsetPending = true;
        CDuration nextTime;
    };

    const CVoice* VoiceOf(const Slot& slot) const;
    const CVoiceItem* ElementOf(const Slot& slot) const;
    // Walks from the slot's element index over elements without duration,
    // setting the barline flags; answers the index of the first timed
    // element, or -1.
    int FindTimed(const Slot& slot, int from, bool setFlags);
    void FindEarliest();

    const CScoreSystems& m_score;
    int m_systemIndex = 0;
    std::vector<Slot> m_slots;
    // Voices per staff when the cursor was built.
    std::vector<int> m_layout;
    int m_slot = 0;
    int m_voicesLeft = 0;
    CDuration m_now;
    uint8_t m_repeatStart = 0;
    uint8_t m_repeatEnd = 0;
};
