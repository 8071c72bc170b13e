#pragma once
// What a zoom-and-scroll view needs of the splitter window that holds it as
// a pane: the scroll bars it shares with the panes of its row or column, and
// scrolling that carries those panes along. A view without a host uses its
// own scroll bars and scrolls alone.
#include "platform/Geometry.h"

class CMapView;
class QScrollBar;

// Bars: SB_HORZ 0, SB_VERT 1.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

class CViewPaneHost {
public:
    virtual ~CViewPaneHost() = default;
    // The bar the pane scrolls with in that direction, or nullptr when it
    // has none there (that axis then does not scroll).
    virtual QScrollBar* GetPaneScrollBar(const CMapView* pane, int bar) = 0;
    // Scrolls the pane by size document units and the panes that share its
    // bars with it, each from its own old position; answers whether the pane
    // moved.
    virtual bool DoScrollBy(CMapView* pane, CSize size, bool doScroll) = 0;
};
