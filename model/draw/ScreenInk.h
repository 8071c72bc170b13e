#pragma once
// Where a part of a system (CSystemPart: a staff, the joins) has drawn
// itself on the windows that show it, in document units: the union of what
// its drawings on window surfaces covered since its last repaint by hint.
// A repaint by hint clears that area and draws it anew together with the
// part's present place, so that nothing of the old picture stays, however
// far a note, a lyric or a graphic object reached.
#include "platform/Geometry.h"

class CDC;
class CViewMapping;

class CScreenInk {
public:
    // What the windows may still show of the part.
    const CRect& GetShown() const { return m_shown; }
    // What the drawings since BeginRepaint covered.
    const CRect& GetRepainted() const { return m_repainted; }
    // Whether a drawing on a window has measured the part since its layout
    // last changed: only then does the shown area hold all its drawing does
    // now.
    bool IsCurrent() const { return m_bCurrent; }
    void Outdate() { m_bCurrent = false; }

    // A drawing measured on a window (an empty rectangle: it drew nothing).
    void Add(const CRect& doc);
    // Around a repaint by hint in every view: at its end the part shows
    // only what the repaint drew, when it drew anything.
    void BeginRepaint();
    void EndRepaint();
    // Forgets everything: the windows are drawn anew as a whole.
    void Clear() { *this = CScreenInk(); }

private:
    CRect m_shown;
    CRect m_repainted;
    bool m_bRepainting = false;
    bool m_bCurrent = false;
};

// Measures a drawing on a window surface: while it lives, what the context
// draws goes into the ink, in document units, a pixel wider each way for
// the rounding of the mapping. On other contexts it does nothing.
class CInkMeasure {
public:
    CInkMeasure(CDC& dc, const CViewMapping& mapping, CScreenInk& ink);
    ~CInkMeasure();
    CInkMeasure(const CInkMeasure&) = delete;
    CInkMeasure& operator=(const CInkMeasure&) = delete;

private:
    CDC& m_dc;
    const CViewMapping& m_mapping;
    CScreenInk& m_ink;
    bool m_bOn;
    unsigned m_saved = 0;
    CRect m_savedBounds;
};
