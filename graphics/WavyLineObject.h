#pragma once
// A freely sloped wavy line between two anchors, drawn as a chain of filled
// wave periods; a two-point object with the line's geometry and tracker.
#include "graphics/LineObject.h"

class CWavyLineObject : public CLineObject {
public:
    static constexpr int DefaultWavelength = 32;

    explicit CWavyLineObject(CVoiceItem* owner = nullptr);

    // The line's record, then the wavelength and keep-shape bytes.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;

    // One wave period, 1/32 line distance. A stored 0 (only a damaged file
    // has it; the page allows 8 to 240) is kept but drawn as 1.
    int GetWavelength() const { return m_nWavelength; }
    void SetWavelength(int wavelength) { m_nWavelength = uint8_t(wavelength); }
    // Set: the drawn length is cut to whole wavelengths; clear: the waves
    // stretch to fill it.
    bool KeepsWaveShape() const { return m_bKeepShape != 0; }
    void SetKeepWaveShape(bool keep) { m_bKeepShape = keep ? 1 : 0; }

    // How many periods the line draws, and the point its last one ends at
    // (document units, anchors as in Draw).
    int GetPeriodCount(const CPoint* positionOverride) const;
    CPoint GetDrawnEnd(const CPoint* positionOverride) const;

protected:
    CWavyLineObject(const CWavyLineObject& other) = default;

private:
    uint8_t m_nWavelength = DefaultWavelength;
    uint8_t m_bKeepShape = 1;
};

// One filled wave period from document point a to b, mapped to pixels: an
// S-curve whose second edge lies about a sixteenth of its length away.
void DrawWavePeriod(CDC& dc, const CViewMapping& mapping, CPoint a, CPoint b);
