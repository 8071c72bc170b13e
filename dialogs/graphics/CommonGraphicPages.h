#pragma once
// The common pages of every graphic object's property sheet. Each is a value
// holder: the opener sets the members, runs the sheet and reads them back
// after OK. Ints are 0/1 where they stand for a check.
#include "dialogs/PropertyPageX.h"

// Dialog templates of the three pages.
inline constexpr int IDD_PAGE_OFFSET = 189;
inline constexpr int IDD_PAGE_VISIBILITY = 262;
inline constexpr int IDD_PAGE_PAGERANGE = 225;

// "Position": where the object is measured from and its layer.
class CDlgPageOffset : public CPropertyPageX {
public:
    CDlgPageOffset();

    int m_nHorzRef = 0;      // 0 notes, 1 stems
    int m_nVertRef = 0;      // stave lines, outer note, inner note, stem end, top, bottom
    int m_nBehindNotes = 0;
    int m_nMinDistance = 0;  // 0 to 8 half line distances from the middle line
    int m_nAnchorToLine = 0;
};

// "Visibility": in which stem directions and voices the object is drawn.
class CDlgPageVisibility : public CPropertyPageX {
public:
    CDlgPageVisibility();

    int m_nStemUp = 1;
    int m_nStemDown = 1;
    int m_nUpperVoice = 1;
    int m_nMainVoice = 1;
    int m_nLowerVoice = 1;
};

// "Pages": the only common page of page-level objects.
class CDlgPagePagerange : public CPropertyPageX {
public:
    CDlgPagePagerange();

    int m_nFirstPage = 1;
    int m_nOddPages = 1;   // odd pages from page 3 on
    int m_nEvenPages = 1;
    int m_nBehindNotes = 0;
};
