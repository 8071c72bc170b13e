#pragma once
// A crescendo or decrescendo hairpin: two straight lines that meet at one
// end and open by a set amount at the other, from the owner to the element
// its anchor offset names. The line's two points are the closed end and
// the middle of the open end (which of them is which follows the
// direction); the open end always stands vertical.
#include "graphics/LineObject.h"

class CHairpinObject : public CLineObject {
public:
    static constexpr uint8_t OpeningMask = 0x7F;
    static constexpr uint8_t DecrescendoBit = 0x80;
    static constexpr int DefaultOpening = 32;

    explicit CHairpinObject(CVoiceItem* owner = nullptr, bool decrescendo = false);

    // The line's record, then the shape byte.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    // Two bands along the lines: the empty wedge between them is no hit.
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override;
    // The rectangle grown by the handle size and, vertically, by the half
    // opening.
    CRect GetBoundsRect(const CViewMapping& mapping) const override;

    // Distance of the lines at the open end, 1/32 line distance.
    void SetOpening(int opening) { m_shape = uint8_t((m_shape & DecrescendoBit) | (opening & OpeningMask)); }
    int GetOpening() const { return m_shape & OpeningMask; }
    void SetDecrescendo(bool on) { m_shape = uint8_t(on ? (m_shape | DecrescendoBit) : (m_shape & ~DecrescendoBit)); }
    bool IsDecrescendo() const { return (m_shape & DecrescendoBit) != 0; }

    // Half the opening in pixels, at least 1.
    int GetHalfOpening(const CViewMapping& mapping) const;
    // Document points of the closed end and of the open end's middle, for
    // the override as Draw uses it.
    void GetEnds(const CPoint* positionOverride, CPoint& closed, CPoint& open) const;

protected:
    CHairpinObject(const CHairpinObject& other) = default;

private:
    uint8_t m_shape = DefaultOpening;
};
