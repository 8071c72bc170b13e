#pragma once
// "Stave lines": which of the eleven line positions of a stave carry a
// line (solid or dashed) and between which positions the barline runs. The
// stave-lines object's sheet shows it with the barline tool disabled.
#include "dialogs/PropertyPageX.h"

#include <array>
#include <cstdint>

inline constexpr int IDD_PAGE_LINES = 181;

class CDlgPageLines : public CPropertyPageX {
public:
    CDlgPageLines();

    bool m_bMixed = false;
    // Index 0 the lowest position, 5 the middle line, 10 the highest: 0 no
    // line, 1 solid, 2 dashed.
    std::array<uint8_t, 11> m_lines{};
    int m_nBarlineFrom = 0;
    int m_nBarlineTo = 0;
    bool m_bBarlineDisabled = false;
};
