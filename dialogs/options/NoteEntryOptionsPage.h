#pragma once
// "Note Entry" of the Options sheet: the letters that enter pitches, the
// keys that choose note values and what the shift keys do. A value holder;
// the rest of the page is a legend of the keys.
#include "dialogs/PropertyPageX.h"
#include "resources/StringIds.h"

inline constexpr int IDD_OPTIONS_NOTE_ENTRY = 335;

class CDlgPageNoteInput : public CPropertyPageX {
public:
    static constexpr int PitchNameCount = 6;
    static constexpr int ShiftKeyCount = 2;

    CDlgPageNoteInput();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nPitchNames = -1;   // combo 1601
    int m_nValueKeys = -1;    // radios 1401-1402: normal, alternative
    int m_nShiftKey = -1;     // combo 1602
};
