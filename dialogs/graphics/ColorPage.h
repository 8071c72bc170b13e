#pragma once
// "Colour": the one colour page of the program, with an optional line
// thickness list and an optional "unfilled" choice; in the graphic
// objects' sheets it edits a line colour, a border (with its thickness) or
// a filling. A value holder: the opener sets the members, runs the sheet
// and reads them back after OK.
#include "dialogs/PropertyPageX.h"
#include "platform/Color.h"

inline constexpr int IDD_PAGE_COLOR = 339;

class CDlgPageColor : public CPropertyPageX {
public:
    // What the page offers besides the colour.
    enum Mode {
        modeColourOnly = 0,    // no thickness list
        modeOptionalLine = 1,  // thicknesses 0 ("no line") to 5
        modeLine = 2,          // thicknesses 1 to 5
        modeFilling = 3,       // "unfilled" and white, no thickness list
    };

    // captionId 0 keeps the template's "Colour".
    explicit CDlgPageColor(unsigned captionId = 0);

    int m_nThickness = -1;  // 0 to 5; -1 mixed or not offered
    COLORREF m_color = RGB(0, 0, 0);
    bool m_bMixed = false;
    bool m_bFilled = true;
    int m_nMode = modeColourOnly;
};

// Tab titles the graphic objects give the page.
inline constexpr unsigned IDS_PAGE_COLOUR = 105;   // "Colour"
inline constexpr unsigned IDS_PAGE_BORDER = 51452;  // "Border"
inline constexpr unsigned IDS_PAGE_FILLING = 51453; // "Filling"
