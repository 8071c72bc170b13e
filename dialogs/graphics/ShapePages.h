#pragma once
// The first pages of the sheets of the line-like objects, each editing one
// kind's shape: slur, rectangle, wavy line, trill line, hairpin, repeat
// box, tuplet bracket and the polygon's transform. Value holders: the
// object's editor sets the members, runs the sheet and writes them back
// into the object after OK. Lengths are in 1/32 line distance; ints stand
// for checks (0/1), radio indexes and combo indexes.
#include "dialogs/PropertyPageX.h"

inline constexpr int IDD_PAGE_SLUR = 207;
inline constexpr int IDD_PAGE_RECTFORM = 208;
inline constexpr int IDD_PAGE_SCALE = 212;
inline constexpr int IDD_PAGE_BRACKET = 243;
inline constexpr int IDD_PAGE_WEDGE = 249;
inline constexpr int IDD_PAGE_VOLTA = 253;
inline constexpr int IDD_PAGE_TRILL = 255;
inline constexpr int IDD_PAGE_WAVYLINE = 378;

// "Shape" of a slur.
class CDlgPageSlur : public CPropertyPageX {
public:
    CDlgPageSlur();

    int m_nEndThickness = 0;     // 0..255
    int m_nMiddleThickness = 0;  // 1..255
    int m_nDashSpace = 0;        // 0..255, 0 solid
    int m_nLineLength = 0;       // drawn part of each dash, percent
    int m_nKeepDirection = 0;    // the slur keeps its shape under transposition
};

// "Shape" of a rectangle: rectangle, ellipse or rounded rectangle.
class CDlgPageRectForm : public CPropertyPageX {
public:
    CDlgPageRectForm();

    int m_nRadius = 0;  // rounding, 0..1000
    int m_nShape = -1;  // 0 rectangle, 1 ellipse, 2 rounded
};

// "Form" of a wavy line.
class CDlgPageWavyLine : public CPropertyPageX {
public:
    CDlgPageWavyLine();

    int m_nFit = -1;        // 0 the waves fit the length, 1 the length fits whole waves
    int m_nWavelength = 0;  // 8..240
};

// "Form" of a trill line.
class CDlgPageTrill : public CPropertyPageX {
public:
    CDlgPageTrill();

    int m_nSign = -1;  // 0 with "tr", 1 without
};

// "Hairpin".
class DlgPageWedge : public CPropertyPageX {
public:
    DlgPageWedge();

    int m_nOpening = 0;     // 8..96
    int m_nDirection = -1;  // 0 crescendo, 1 decrescendo
};

// "Shape" of a repeat box.
class CDlgPageVolta : public CPropertyPageX {
public:
    CDlgPageVolta();

    int m_nLeftClosing = 0;
    int m_nRightClosing = 0;
    int m_nBroken = 0;
    int m_nIndividually = 0;
    int m_nOpenUpward = 0;
    int m_nSingleNumber = -1;  // combo index 0..8 = number 1..9
    int m_nFirstNumber = -1;
    int m_nLastNumber = -1;
    int m_nNumbering = -1;     // 0 none, 1 one, 2 multiple
};

// "General" of a tuplet bracket.
class CDlgPageBracket : public CPropertyPageX {
public:
    CDlgPageBracket();

    int m_nPlacement = -1;  // 0 above facing down, 1 below facing up, 2 no bracket
    int m_nNumber = -1;     // 0 "none", k the number k + 1
};

// "Transform" of a polygon.
class CDlgPageScale : public CPropertyPageX {
public:
    CDlgPageScale();

    int m_nMirror = -1;  // 0 not, 1 up-down, 2 left-right
    int m_nRotation = 0;  // degrees anticlockwise
    int m_nWidthNum = 0;
    int m_nWidthDen = 0;
    int m_nHeightNum = 0;
    int m_nHeightDen = 0;
    int m_nCorners = 0;
    int m_nForm = -1;     // 0 unmodified, 1 regular, 2 star
    int m_nNotch = 0;     // star's notch depth, percent
};
