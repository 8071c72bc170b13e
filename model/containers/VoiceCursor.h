#pragma once
// Walks the elements of one voice in order, keeping the running start time
// and the clef, key and meter in force, so that layout, drawing, hit
// testing and note entry can ask what is in force at an element without
// the elements' computed fields. In chain mode the computed items hung on
// an element (bar markers) are visited right after it.
//
// While an element is current the cursor reports the context before it;
// after Next past a signature the context includes it.
#include "model/codes/ClefCode.h"
#include "model/codes/Key.h"
#include "model/codes/Meter.h"
#include "model/time/Duration.h"

#include <cstdint>

class CVoice;
class CVoiceItem;

class CVoiceCursor {
public:
    CVoiceCursor() = default;

    // Binds the cursor to the voice (its index in the staff is recorded;
    // the voice count when it is not found) and resets.
    void Attach(const CVoice* voice, int chainMode = 0);
    // Back to the first element; chain mode -1 keeps the mode. Answers
    // whether the cursor is at the end (an empty voice); false without a
    // voice.
    bool Reset(int chainMode = -1);
    void Next();
    // Walks to element n (resetting first when n lies behind); false when
    // the end came first.
    bool SeekIndex(int n);
    // Walks to the element, switching to its voice when it belongs to
    // another one; false when it is not found.
    bool SeekElement(const CVoiceItem* element);

    CVoiceItem* GetElement() const { return m_pCurrent; }
    bool IsAtEnd() const { return m_bAtEnd != 0; }
    int GetIndex() const { return m_nIndex; }
    int GetVoiceIndex() const { return m_nVoiceIndex; }
    const CVoice* GetVoice() const { return m_pVoice; }
    CDuration GetTime() const { return m_time; }
    CClefCode GetClef() const { return m_clef; }
    CKey GetKey() const { return m_key; }
    CMeter GetMeter() const { return m_meter; }
    bool IsChainMode() const { return m_nChainMode != 0; }

    // Zeroed on every reset, for the user's per-step bookkeeping.
    uint8_t m_scratch[256] = {};

private:
    int m_nChainMode = 0;
    int m_nVoiceIndex = 0;
    const CVoice* m_pVoice = nullptr;
    int m_nIndex = 0;
    CDuration m_time;
    CVoiceItem* m_pCurrent = nullptr;
    uint8_t m_bAtEnd = 1;
    CClefCode m_clef{CClefCode::TrebleCode};
    CKey m_key{CKey::CMajor};
    CMeter m_meter;
};

// Element lookups by the element's place in its voice.
// The nearest chord before the element, or null.
CVoiceItem* GetPreviousChord(const CVoiceItem* element);
// The nearest chord after it, or null.
CVoiceItem* GetNextChord(const CVoiceItem* element);
// Its attached item when it has one, else the next element of the voice.
CVoiceItem* GetNextElement(const CVoiceItem* element);
