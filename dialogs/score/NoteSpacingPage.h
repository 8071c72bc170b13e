#pragma once
// "Note spacing" of the Format/Score sheet: the space of a note against
// that of the next longer value (50 % proportional to the duration, 100 %
// every note alike), the spacing step from tight to loose, and the three
// spacing options. A value holder.
#include "dialogs/PropertyPageX.h"

inline constexpr int IDD_PAGE_NOTE_SPACING = 183;

class QSlider;

class CDlgPageMetrics : public CPropertyPageX {
public:
    CDlgPageMetrics();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nRelativeSpacing = 0;   // slider 1101, 50..100
    int m_nAbsoluteSpacing = 0;   // slider 1102, 0..32 (16 is 100 %)
    int m_bSpaceForLyrics = 0;    // check 1703
    int m_bSpaceForGraphics = 0;  // check 1701
    int m_bCompression = 0;       // check 1702

    // A slider moved: its position into its member.
    void OnVScroll(QSlider* slider);
};
