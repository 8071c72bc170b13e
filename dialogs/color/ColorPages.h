#pragma once
// The colour pages: CDlgPageColor picks one colour (sixteen standard
// colours, black, white, the colour dialog), in some sheets also "unfilled"
// or a line thickness; CDlgPageColorRange chooses which kinds of the marked
// objects take the colour (the "Apply to" page of the Format/Colour sheet).
// Both are value holders: the opener fills the members, runs the sheet and
// reads them back after OK.
#include "dialogs/PropertyPageX.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

class CDC;

inline constexpr int IDD_PAGE_COLOR = 339;
inline constexpr int IDD_PAGE_COLOR_RANGE = 340;

// Tab titles of the colour page in the sheets that hold it, and the caption
// of the Format/Colour sheet.
constexpr unsigned IDS_TAB_COLOUR = 105;
constexpr unsigned IDS_TAB_LINE = 51451;
constexpr unsigned IDS_TAB_BORDER = 51452;
constexpr unsigned IDS_TAB_FILLING = 51453;
constexpr unsigned IDS_TAB_SYSTEM_BRACKET_COLOUR = 51454;
constexpr unsigned IDS_TAB_STAVE_COLOUR = 51455;
constexpr unsigned IDS_COLOUR_SHEET = 50454;
constexpr unsigned IDS_THICKNESS_FIRST = 33184;  // 33184..33189: "0 = no line" .. "5 = ..."
constexpr unsigned IDS_COLOUR_MIXED = 50468;
constexpr unsigned IDS_COLOUR_NOT_FILLED = 50472;

// The sixteen colours of the standard palette, in the order of the colour
// buttons 1504-1519.
constexpr int StandardColorCount = 16;
extern const COLORREF StandardColors[StandardColorCount];

class CDlgPageColor : public CPropertyPageX {
public:
    // What the page offers besides the colours.
    enum Mode {
        plainColor = 0,      // notes, staves, brackets, single-colour objects
        optionalLine = 1,    // thickness 0 (no line) to 5: borders
        alwaysLine = 2,      // thickness 1 to 5: lines that are always drawn
        filling = 3,         // white and "unfilled": fillings
    };

    // captionId 0 keeps the template's title "Colour".
    explicit CDlgPageColor(unsigned captionId = 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nThickness = -1;   // 0..5; -1 mixed or not offered
    COLORREF m_color = RGB(0, 0, 0);
    bool m_bMixed = false;   // the marked objects differ; the sample reads "Mixed"
    bool m_bFilled = true;   // false: "Not filled" (filling mode only)
    int m_nMode = plainColor;

    // The command handlers, as the buttons call them.
    void OnColorButton(int index);  // 0..15: buttons 1504-1519
    void OnBlack();
    void OnWhite();
    void OnUnfilled();
    // The colour dialog, starting at black; on OK its colour.
    void OnChangeColor();

    // The sample (button 1501) as it is drawn now, and its RGB text (static
    // 1871).
    void DrawSample(CDC& dc, const CRect& rect) const;
    std::string SampleText() const;

private:
    void SetColor(COLORREF color);
    void Redraw();
};

class CDlgPageColorRange : public CPropertyPageX {
public:
    CDlgPageColorRange();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Checks 1701-1711, 0 or 1; all 0 at construction.
    int m_nNotes = 0;            // 1701 the marked notes, rests and signs
    int m_nSlurs = 0;            // 1702 slurs
    int m_nHairpins = 0;         // 1703 crescendo and decrescendo hairpins
    int m_nRepeatBoxes = 0;      // 1704
    int m_nTupletBrackets = 0;   // 1705
    int m_nStaveLines = 0;       // 1706
    int m_nWavyLines = 0;        // 1707
    int m_nFillings = 0;         // 1708 the filling of rectangles and polygons
    int m_nLines = 0;            // 1709 the line colour of rectangles, lines and polygons
    int m_nPlainTexts = 0;       // 1710 unformatted text
    int m_nGuitarDiagrams = 0;   // 1711

    // Whether a graphic object of the type takes the colour as its colour
    // (its line colour, for rectangles, lines and polygons), and whether a
    // rectangle or polygon takes it as its filling.
    bool AppliesToObject(int typeCode) const;
    bool AppliesToFilling(int typeCode) const;

    // "&All" and "&None": every object check on or off; "&Notes etc."
    // keeps its state.
    void OnAll();
    void OnNone();
};
