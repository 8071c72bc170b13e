#pragma once
// A horizontal trill line from the start anchor to the end anchor, drawn
// with the music font's wave characters, optionally after the trill sign.
#include "graphics/SpanObject.h"

class CTrillLineObject : public CSpanObject {
public:
    explicit CTrillLineObject(CVoiceItem* owner = nullptr);

    // Base record, ends, height, colour, with-sign byte.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // From the left end one line distance above the baseline to the right
    // end on it.
    CRect GetRect() const override;

    bool HasTrillSign() const { return m_bWithSign != 0; }
    void SetTrillSign(bool on) { m_bWithSign = on ? 1 : 0; }

    // The device x where the wave starts: 48/32 line distance after the
    // left end, after the sign's 24/32 more when it is drawn.
    int WaveStartX(const CViewMapping& mapping, int leftX) const;

protected:
    CTrillLineObject(const CTrillLineObject& other) = default;

private:
    uint8_t m_bWithSign = 1;
};

// Its outline: the rectangle one step high above the line.
class CTrillLineTracker : public CSpanTracker {
public:
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;
};
