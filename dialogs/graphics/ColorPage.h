#pragma once
// The colour page of the object sheets, with an optional list of line
// thicknesses. A value holder: the opener sets what it needs, runs the
// sheet and reads thickness, colour and the two flags back after OK.
#include "dialogs/PropertyPageX.h"
#include "platform/Color.h"

#include <cstdint>

inline constexpr int IDD_PAGE_COLOR = 339;

class CDlgPageColor : public CPropertyPageX {
public:
    // Thickness lists.
    static constexpr int NoThicknessList = 0;
    static constexpr int ThicknessFrom0 = 1;  // 0 ("no line") to 5
    static constexpr int ThicknessFrom1 = 2;  // 1 to 5
    static constexpr int FillOrNone = 3;      // no list; no fill offered too

    // captionId: 0 or 105 "Colour", 51452 "Border", 51453 "Filling",
    // 51454 "System bracket colour", 51455 "Stave colour".
    explicit CDlgPageColor(unsigned captionId = 0);

    int m_nThickness = 0;       // list index of the width in 1/10 line distance; -1 mixed
    COLORREF m_color = RGB(0, 0, 0);
    uint8_t m_bMixedColor = 0;  // cleared when the user picks a colour
    uint8_t m_bFilled = 1;
    int m_nListKind = NoThicknessList;
};
