#pragma once
// The first pages of the sheets of the line-like objects, each editing one
// kind's shape: slur, rectangle, wavy line, trill line, hairpin, repeat
// box, tuplet bracket and the polygon's transform. Value holders: the
// object's editor sets the members, runs the sheet and writes them back
// into the object after OK. Lengths are in 1/32 line distance; ints stand
// for checks (0/1), radio indexes and combo indexes. Integer fields refuse
// what is no integer and what lies outside their range, and the page stays
// open with the field focused.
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
    static constexpr int IDC_END = 1301;
    static constexpr int IDC_MIDDLE = 1302;
    static constexpr int IDC_SPACE = 1303;
    static constexpr int IDC_LENGTH = 1304;
    static constexpr int IDC_KEEP = 1701;
    static constexpr int IDC_NORMAL = 1501;
    static constexpr int IDC_BROKEN = 1502;
    static constexpr int IDC_DOTTED = 1503;

    CDlgPageSlur();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The short cuts: 0 normal, 1 broken, 2 dotted.
    void OnShortCut(int which);

    int m_nEndThickness = 0;     // 0..255
    int m_nMiddleThickness = 0;  // 1..255
    int m_nDashSpace = 0;        // 0..255, 0 solid
    int m_nLineLength = 0;       // drawn part of each dash, percent
    int m_nKeepDirection = 0;    // the slur keeps its shape under transposition
};

// "Shape" of a rectangle: rectangle, ellipse or rounded rectangle.
class CDlgPageRectForm : public CPropertyPageX {
public:
    static constexpr int IDC_RADIUS = 1301;
    static constexpr int IDC_RECTANGLE = 1401;
    static constexpr int IDC_ELLIPSE = 1402;
    static constexpr int IDC_ROUNDED = 1403;
    static constexpr int IDC_RADIUS_LABEL = 1801;
    static constexpr int IDC_RADIUS_UNIT = 1802;

    CDlgPageRectForm();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A shape radio was clicked (0 rectangle, 1 ellipse, 2 rounded).
    void OnShape(int shape, bool focusRadius);

    int m_nRadius = 0;  // rounding, 0..1000
    int m_nShape = -1;  // 0 rectangle, 1 ellipse, 2 rounded
};

// "Form" of a wavy line.
class CDlgPageWavyLine : public CPropertyPageX {
public:
    static constexpr int IDC_WAVELENGTH = 1301;
    static constexpr int IDC_FIT = 1401;

    CDlgPageWavyLine();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nFit = -1;        // 0 the waves fit the length, 1 the length fits whole waves
    int m_nWavelength = 0;  // 8..240
};

// "Form" of a trill line.
class CDlgPageTrill : public CPropertyPageX {
public:
    static constexpr int IDC_WITH = 1401;

    CDlgPageTrill();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nSign = -1;  // 0 with "tr", 1 without
};

// "Hairpin".
class DlgPageWedge : public CPropertyPageX {
public:
    static constexpr int IDC_OPENING = 1301;
    static constexpr int IDC_CRESCENDO = 1401;
    static constexpr int IDC_FIRST_PRESET = 1501;  // narrow, normal, wide

    DlgPageWedge();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // 0 narrow (24), 1 normal (32), 2 wide (48).
    void OnPreset(int which);

    int m_nOpening = 0;     // 8..96
    int m_nDirection = -1;  // 0 crescendo, 1 decrescendo
};

// "Shape" of a repeat box.
class CDlgPageVolta : public CPropertyPageX {
public:
    static constexpr int IDC_LEFT = 1701;
    static constexpr int IDC_RIGHT = 1702;
    static constexpr int IDC_INDIVIDUALLY = 1703;
    static constexpr int IDC_BROKEN = 1704;
    static constexpr int IDC_UPWARD = 1705;
    static constexpr int IDC_SINGLE = 1601;
    static constexpr int IDC_FIRST = 1602;
    static constexpr int IDC_LAST = 1603;
    static constexpr int IDC_NONE = 1401;
    static constexpr int IDC_TO = 1802;
    static constexpr int IDC_LEFT_STROKE = 1803;
    static constexpr int IDC_RIGHT_STROKE = 1804;

    CDlgPageVolta();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The numbering radio (0 none, 1 one, 2 multiple) was clicked.
    void OnNumbering(int numbering, bool moveFocus);
    // A closing box was clicked: the picture's strokes follow the boxes.
    void OnClosing();

    int m_nLeftClosing = 0;
    int m_nRightClosing = 0;
    int m_nBroken = 0;
    int m_nIndividually = 0;
    int m_nOpenUpward = 0;
    int m_nSingleNumber = -1;  // combo index 0..8 = number 1..9
    int m_nFirstNumber = -1;
    int m_nLastNumber = -1;
    int m_nNumbering = -1;     // 0 none, 1 one, 2 multiple

private:
    bool m_bOrdering = false;
};

// "General" of a tuplet bracket.
class CDlgPageBracket : public CPropertyPageX {
public:
    static constexpr int IDC_ABOVE = 1401;
    static constexpr int IDC_NO_BRACKET = 1403;
    static constexpr int IDC_NUMBER = 1601;
    static constexpr int IDC_NOTE = 1801;

    CDlgPageBracket();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    COLORREF OnCtlColor(int id, QLabel* label) override;

    int m_nPlacement = -1;  // 0 above facing down, 1 below facing up, 2 no bracket
    int m_nNumber = -1;     // 0 "none", k the number k + 1
};

// "Transform" of a polygon.
class CDlgPageScale : public CPropertyPageX {
public:
    static constexpr int IDC_MIRROR = 1401;
    static constexpr int IDC_FORM = 1404;
    static constexpr int IDC_STAR = 1406;
    static constexpr int IDC_ROTATION = 1301;
    static constexpr int IDC_WIDTH_NUM = 1302;
    static constexpr int IDC_WIDTH_DEN = 1303;
    static constexpr int IDC_HEIGHT_NUM = 1304;
    static constexpr int IDC_HEIGHT_DEN = 1305;
    static constexpr int IDC_CORNERS = 1306;
    static constexpr int IDC_NOTCH = 1307;
    static constexpr int IDC_PROPORTIONAL = 1701;
    static constexpr int IDC_STAR_HINT = 1801;

    CDlgPageScale();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A form radio was clicked.
    void OnForm();

    int m_nMirror = -1;  // 0 not, 1 up-down, 2 left-right
    int m_nRotation = 0;  // degrees anticlockwise
    int m_nWidthNum = 0;
    int m_nWidthDen = 0;
    int m_nHeightNum = 0;
    int m_nHeightDen = 0;
    int m_nCorners = 0;
    int m_nForm = -1;     // 0 unmodified, 1 regular, 2 star
    int m_nNotch = 0;     // star's notch depth, percent

private:
    void CopyToPartner(int id);
    bool m_bCoupling = false;
};
