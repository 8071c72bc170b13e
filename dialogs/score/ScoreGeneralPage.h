#pragma once
// "General" of the Format/Score sheet: the system divider, the redundant
// naturals of a key change, the breve form and the vertical justification
// of the pages. The MIDI import sheet shows it too, as "Score Format". A
// value holder: the opener fills the members and reads them after OK.
#include "dialogs/PropertyPageX.h"
#include "resources/StringIds.h"

inline constexpr int IDD_PAGE_SCORE_GENERAL = 144;

class CDlgScore : public CPropertyPageX {
public:
    // captionId 0 keeps the template's "General".
    explicit CDlgScore(unsigned captionId = 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bSystemDivider = 0;     // check 1703
    int m_bRedundantNaturals = 0; // check 1701
    int m_nBreveForm = -1;        // radios 1401-1402: 0 traditional, 1 modern
    int m_nJustify = -1;          // radios 1403-1405: 0 none, 1 all but the last page, 2 all pages
};
