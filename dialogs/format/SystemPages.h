#pragma once
// The own pages of the Format system sheet: how the marked systems show
// instrument names, their left margin, beam grouping, tempo, justification
// and page break ("General"), and their bar numbering. Value holders; -1
// marks differing radios and lists, 0x80000000 differing signed numbers and
// 2 differing three-state boxes.
#include "dialogs/PropertyPageX.h"
#include "dialogs/TriStateButton.h"
#include "resources/StringIds.h"

#include <cstdint>

inline constexpr int IDD_PAGE_SYSTEM_GENERAL = 142;
inline constexpr int IDD_PAGE_SYSTEM_BAR_NUMBERS = 341;

class CDlgPageSysGeneral : public CPropertyPageX {
public:
    // captionId 0 keeps the template's caption "General".
    explicit CDlgPageSysGeneral(unsigned captionId = 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nDescriptions = -1;  // 0 full, 1 abbreviated, 2 none
    int m_nMarginMode = -1;    // 0 automatic, 1 fixed
    int m_nBeamGrouping = -1;  // 0 flags only ... 4 whole bar
    int m_nTempo = 0;          // 10..720 crotchets a minute; 0x80000000 mixed
    CTriStateButton m_justify;
    CTriStateButton m_newPage;
    int m_nLeftMargin = 0;     // 0..99 stave line gaps; -1 mixed

    // The margin edit, its up-down and note are enabled with "fixed".
    void EnableMargin(bool fixed);
};

class CDlgPageSysBarNum : public CPropertyPageX {
public:
    CDlgPageSysBarNum();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CTriStateButton m_reset;
    int m_nCorrection = 0;  // -999..999; 0x80000000 mixed
};
