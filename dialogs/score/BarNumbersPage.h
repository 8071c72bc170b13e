#pragma once
// "Bar numbering" of the Format/Score sheet: whether bar numbers are
// printed, their frame, their place in half stave spaces and their font.
// With numbering off every control but its check box is disabled. A value
// holder.
#include "dialogs/PropertyPageX.h"
#include "model/fonts/FontRecord.h"

inline constexpr int IDD_PAGE_BAR_NUMBERS = 283;

class CDlgBarNumbers : public CPropertyPageX {
public:
    static constexpr int MaxPosition = 25;

    CDlgBarNumbers();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Check 1701: the page's values are taken first (a range message may
    // come), then the other controls follow the box.
    void OnShowClicked();
    // Button 1501: the font dialog into the combo.
    void OnChangeFont();

    int m_bShow = 0;           // check 1701
    int m_nFrame = -1;         // radios 1403-1405: none, rectangle, oval
    int m_nFromLeft = 0;       // edit 1301, 0..25
    int m_nVertically = 0;     // edit 1302, 0..25
    CFontRecord m_font;        // combo 1601

private:
    void EnableByShow();
};
