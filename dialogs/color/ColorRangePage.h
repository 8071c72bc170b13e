#pragma once
// "Apply to", the second page of the Format/Colour sheet: which kinds of
// the marked objects take the colour of the colour page. A value holder.
#include "dialogs/PropertyPageX.h"

inline constexpr int IDD_PAGE_COLOR_RANGE = 340;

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
