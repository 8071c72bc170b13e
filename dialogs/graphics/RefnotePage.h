#pragma once
// "Reference note": the note whose variant a transposing object shows, one
// of 21 note names in the order of fifths from F flat to B sharp (chromatic
// objects offer only the twelve from A flat to C sharp). A value holder: the
// opener sets the members, runs the sheet and reads the note back after OK.
#include "dialogs/PropertyPageX.h"

#include <cstdint>

inline constexpr int IDD_PAGE_REFNOTE = 206;

class CDlgPageRefnote : public CPropertyPageX {
public:
    CDlgPageRefnote();

    int m_nNote = 8;           // 0 F flat ... 8 C ... 20 B sharp
    uint8_t m_bChromatic = 0;  // only notes 4 (A flat) to 15 (C sharp)
};
