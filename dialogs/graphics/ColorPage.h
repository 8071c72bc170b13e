#pragma once
// "Colour": the one colour page of the program. It picks a colour (sixteen
// standard colours, black, white, the colour dialog), in some sheets also
// "unfilled" or a line thickness: in the graphic objects' sheets it edits a
// line colour, a border (with its thickness) or a filling; the stave and
// system sheets and the Format/Colour sheet hold it too. A value holder: the
// opener sets the members, runs the sheet and reads them back after OK
// (only the thickness is exchanged with a control; the colour members
// change through the page's buttons).
#include "dialogs/PropertyPageX.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "resources/StringIds.h"

class CDC;

inline constexpr int IDD_PAGE_COLOR = 339;

// The sixteen colours of the standard palette, in the order of the colour
// buttons 1504-1519.
constexpr int StandardColorCount = 16;
extern const COLORREF StandardColors[StandardColorCount];

class CDlgPageColor : public CPropertyPageX {
public:
    // What the page offers besides the colours.
    enum Mode {
        modeColourOnly = 0,    // notes, staves, brackets, single-colour objects
        modeOptionalLine = 1,  // thicknesses 0 ("no line") to 5: borders
        modeLine = 2,          // thicknesses 1 to 5: lines that are always drawn
        modeFilling = 3,       // white and "unfilled", no thickness list
    };

    // captionId 0 keeps the template's title "Colour".
    explicit CDlgPageColor(unsigned captionId = 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nThickness = -1;   // 0..5; -1 mixed or not offered
    COLORREF m_color = RGB(0, 0, 0);
    bool m_bMixed = false;   // the marked objects differ; the sample reads "Mixed"
    bool m_bFilled = true;   // false: "Not filled" (filling mode only)
    int m_nMode = modeColourOnly;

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
