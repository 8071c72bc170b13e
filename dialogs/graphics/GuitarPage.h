#pragma once
// "General" of the guitar diagram: the grid's strings and frets, their
// spacing, the nut, the string ends, the view and the eight finger values
// (0 nothing, 1 open string, u >= 2 a dot in fret space u - 1). A value
// holder: set before the sheet runs, read back after OK.
#include "dialogs/PropertyPageX.h"

#include <array>
#include <cstdint>

inline constexpr int IDD_PAGE_GUITAR = 374;

class CDlgPageGuitar : public CPropertyPageX {
public:
    CDlgPageGuitar();

    int m_nStrings = 3;        // strings - 3: 0 ... 5 for 3 ... 8 strings
    int m_nFrets = 1;          // frets - 3
    int m_nFretSpacing = 0;    // "1 string space", "1,5 string space", "2 string space"
    int m_nStringSpacing = 1;  // "1/2 stave size", "3/4 stave size", "1  stave size"
    int m_nThickNut = 0;
    int m_nOpenEnds = 0;
    int m_nVertical = 1;
    std::array<uint8_t, 8> m_fingers{};
};
