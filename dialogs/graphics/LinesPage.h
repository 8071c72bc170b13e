#pragma once
// "Stave lines": which of the eleven line positions of a stave carry a
// line (solid or dashed) and between which positions the barline runs. The
// user picks a tool and clicks the positions in the preview; two buttons
// set the normal five-line stave or a single line. The template-system
// sheet shows it with the barline tool, the stave-lines object's sheet
// without.
#include "dialogs/PropertyPageX.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>

class CDC;

inline constexpr int IDD_PAGE_LINES = 181;

class CDlgPageLines : public CPropertyPageX {
public:
    CDlgPageLines();

    bool OnInitDialog() override;

    // The marked staves differ: the preview shows "Mixed" until the first
    // click.
    bool m_bMixed = false;
    // Index 0 the lowest position, 5 the middle line, 10 the highest: 0 no
    // line, 1 solid, 2 dashed.
    std::array<uint8_t, 11> m_lines{};
    // The barline runs between these positions; none when they are equal.
    int m_nBarlineFrom = 0;
    int m_nBarlineTo = 0;
    bool m_bBarlineDisabled = false;

    // The quick selections: the five middle lines, or the middle line alone.
    void OnNormalStave();
    void OnSingleLine();
    // The mouse in the preview's client pixels.
    void OnPreviewMouse(int kind, CPoint point);
    bool IsBarlineDragging() const { return m_bDragging; }
    // The preview inside the static's client rectangle.
    void DrawPreview(CDC& dc, const CRect& client) const;
    // The position nearest to y within the rectangle, 0..10.
    static int PositionFromY(const CRect& r, int y);

private:
    void Redraw();
    int CheckedTool() const;
    bool m_bDragging = false;
};
