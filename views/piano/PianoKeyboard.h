#pragma once
// The keyboard of the mouse piano: eight octaves (MIDI keys 12 to 107)
// laid out in the window below its toolbar, with middle C left of the
// centre. In zebra mode a band across the keys chooses the note value: a
// click above it enters a note twice as long as the current value, below
// it half as long. Geometry, hit testing and drawing; the window is the
// shell's.
#include "platform/Geometry.h"

class CDC;

class CPianoKeyboard {
public:
    // The keyboard rectangle: the client rectangle less the toolbar's
    // height at its top.
    void Layout(const CRect& client, int toolbarHeight);

    bool IsVisible() const { return m_bVisible; }
    const CRect& Rect() const { return m_rect; }
    int WhiteWidth() const { return m_nWhite; }
    int OctaveWidth() const { return m_nOctave; }
    int BlackWidth() const { return m_nBlack; }
    int BlackHeight() const { return m_nBlackHeight; }
    int BlackOffset(int i) const { return m_nOffsets[i]; }
    int MiddleC() const { return m_nMiddleC; }
    int RegionTop() const { return m_nRegionTop; }
    int BandHeight() const { return m_nBand; }

    // The pitch under a point (client coordinates) and, in zebra mode,
    // the value shift: +1 longer, -1 shorter, 0 the current value.
    bool HitTest(CPoint point, bool zebra, int& pitch, int& shift) const;
    void Paint(CDC& dc, bool zebra) const;

private:
    CRect m_rect;
    bool m_bVisible = false;
    int m_nWhite = 0, m_nOctave = 0, m_nBlack = 0, m_nBlackHeight = 0;
    int m_nOffsets[5] = {};
    int m_nMiddleC = 0;
    int m_nRegionTop = 0, m_nBand = 0;
};
