#pragma once
// "General" of the guitar diagram: the grid's strings and frets, their
// spacing, the nut, the string ends, the view and the eight finger values
// (0 nothing, 1 open string, u >= 2 a dot in fret space u - 1). A value
// holder: set before the sheet runs, read back after OK. The finger values
// change by clicks into the chord grid the page draws; values of strings
// beyond the chosen number, and values beyond the frets, stay as they are.
#include "dialogs/PropertyPageX.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>

class CDC;
class CDrawnFrame;

inline constexpr int IDD_PAGE_GUITAR = 374;

class CDlgPageGuitar : public CPropertyPageX {
public:
    static constexpr int IDC_STRINGS = 1601;
    static constexpr int IDC_FRETS = 1602;
    static constexpr int IDC_FRET_SPACING = 1603;
    static constexpr int IDC_STRING_SPACING = 1604;
    static constexpr int IDC_THICK_NUT = 1701;
    static constexpr int IDC_OPEN_ENDS = 1702;
    static constexpr int IDC_VERTICAL = 1703;
    static constexpr int IDC_GRID = 1801;
    // The string distance a drawing starts from.
    static constexpr int StartDistance = 16;

    CDlgPageGuitar();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nStrings = 3;        // strings - 3: 0 ... 5 for 3 ... 8 strings
    int m_nFrets = 1;          // frets - 3
    int m_nFretSpacing = 0;    // "1 string space", "1,5 string space", "2 string space"
    int m_nStringSpacing = -1; // "1/2 stave size", "3/4 stave size", "1  stave size"
    int m_nThickNut = 0;
    int m_nOpenEnds = 0;
    int m_nVertical = 1;
    std::array<uint8_t, 8> m_fingers{};

    // The grid as the last drawing laid it out, in pixels of the grid
    // frame: origin, string and fret distance.
    CPoint GridOrigin() const { return m_origin; }
    int StringDistance() const { return m_nStringDistance; }
    int FretDistance() const { return m_nFretDistance; }
    // Draws the grid into the frame's client rectangle (reading the
    // controls first).
    void DrawGrid(CDC& dc, const CRect& client);
    // A press at a point of the grid frame's pixels: the finger mark of
    // the string and band under it is set or cleared. The grid is drawn
    // again in any case.
    void HitGrid(CPoint point);
    // The frame the grid is drawn in.
    CDrawnFrame* GridFrame() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Redraw();

    CPoint m_origin;
    int m_nStringDistance = 8;
    int m_nFretDistance = 8;
};
