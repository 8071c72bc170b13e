#pragma once
// The common pages of every graphic object's property sheet. Each is a value
// holder: the opener sets the members, runs the sheet and reads them back
// after OK. Ints are 0/1 where they stand for a check.
#include "dialogs/PropertyPageX.h"

// Dialog templates of the three pages.
inline constexpr int IDD_PAGE_OFFSET = 189;
inline constexpr int IDD_PAGE_VISIBILITY = 262;
inline constexpr int IDD_PAGE_PAGERANGE = 225;

// "Position": where the object is measured from and its layer. The anchor
// to the stave line and the minimum distance are not shown; they pass
// through unchanged.
class CDlgPageOffset : public CPropertyPageX {
public:
    static constexpr int IDC_HORZ_REF = 1601;
    static constexpr int IDC_VERT_REF = 1602;
    static constexpr int IDC_MIN_DISTANCE = 1603;
    static constexpr int IDC_ANCHOR = 1701;
    static constexpr int IDC_BEHIND = 1702;

    CDlgPageOffset();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nHorzRef = -1;     // 0 notes, 1 stems
    int m_nVertRef = -1;     // stave lines, outer note, inner note, stem end, top, bottom
    int m_nBehindNotes = 0;
    int m_nMinDistance = -1;  // 0 to 8 half line distances from the middle line
    int m_nAnchorToLine = 0;
};

// "Visibility": in which stem directions and voices the object is drawn.
class CDlgPageVisibility : public CPropertyPageX {
public:
    static constexpr int IDC_FIRST = 1701;  // 1701..1705

    CDlgPageVisibility();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nStemUp = 0;
    int m_nStemDown = 0;
    int m_nUpperVoice = 0;
    int m_nMainVoice = 0;
    int m_nLowerVoice = 0;
};

// "Pages": the only common page of page-level objects; six buttons choose
// common page sets.
class CDlgPagePagerange : public CPropertyPageX {
public:
    static constexpr int IDC_FIRST_CHECK = 1701;   // 1701..1704
    static constexpr int IDC_FIRST_PRESET = 1501;  // 1501..1506

    CDlgPagePagerange();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Preset 0 ... 5: "Side 1", "Sides 3, 5, 7, ...", "Even sides", "Odd
    // sides", "From side 2", "All sides"; every control shows its member
    // again.
    void OnPreset(int preset);

    int m_nFirstPage = 0;
    int m_nOddPages = 0;   // odd pages from page 3 on
    int m_nEvenPages = 0;
    int m_nBehindNotes = 0;
};
