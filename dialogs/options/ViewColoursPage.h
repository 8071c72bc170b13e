#pragma once
// "View, Colours" of the Options sheet: how thin lines, beams and slurs
// show on screen, the automatic refresh, and the seven display colours
// (margins, inactive voices, automatic barlines right and wrong, irregular
// divisions, invisible notes and the cross hair). Its "Settings..." button
// opens the beam smoothing dialog. A value holder; the opener gives the
// screen's colour depth, below 16 bits of which there is no smoothing.
#include "dialogs/PropertyPageX.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

inline constexpr int IDD_OPTIONS_VIEW_COLOURS = 396;

class CDC;

class CDlgPageOptionsColor : public CPropertyPageX {
public:
    static constexpr int ColorCount = 7;

    // captionId 0 keeps the template's "View, Colours".
    explicit CDlgPageOptionsColor(unsigned captionId = 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bBrightLines = 0;      // check 1701
    int m_bSmoothBeams = 0;      // check 1702
    int m_bSmoothSlurs = 0;      // check 1703
    int m_bAutoRefresh = 0;      // check 1704
    int m_nRefreshInterval = 0;  // edit 1302, 5..100 tenths of a second
    COLORREF m_colors[ColorCount] = {};  // buttons 1501-1507
    int m_nScreenBitsPerPixel = 32;

    // Check 1704: the interval follows it.
    void OnAutoRefreshClicked();
    // A colour button (0..6): the colour dialog, starting at black.
    void OnColorButton(int index);
    // "Settings...": the beam smoothing dialog; its changes stay only on OK.
    void OnSmoothingSettings();

    // The face of colour button index in the given state.
    void DrawColorButton(CDC& dc, const CRect& rect, unsigned state, int index) const;
};
