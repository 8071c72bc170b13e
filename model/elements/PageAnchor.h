#pragma once
// The element that carries the graphic objects placed on pages. The score
// keeps exactly one, in the only voice of a one-stave pseudo-system; the
// document sets the page index before it draws each page's graphics.
#include "model/elements/Chord.h"

class CPageAnchor : public CChord {
public:
    // The side of the marker square, twice the graphic handle size, pixels.
    static constexpr int MarkerSize = 8;

    CPageAnchor() = default;

    int GetType() const override { return typePageAnchor; }
    CVoiceItem* Clone() const override;
    // The chord record without its extension block (the stream's skip flag
    // is set around it); anchor point and page index are not stored.
    void Serialize(CArchive& ar) override;
    int GetX(bool withOffset) const override;
    void Draw(CDC& dc, const CViewMapping& mapping) override;

    CPoint GetAnchorPoint() const { return CPoint(m_nAnchorX, m_nAnchorY); }
    void SetAnchorPoint(CPoint p) { m_nAnchorX = p.x; m_nAnchorY = p.y; }
    int GetPageIndex() const { return m_nPageIndex; }
    void SetPageIndex(int page) { m_nPageIndex = page; }

private:
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    int m_nPageIndex = 0;
};
