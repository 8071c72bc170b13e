#pragma once
// The time-signature element: sets the meter in force from its place on.
// The bar-line flag is set by the bar grouping (not stored) when the
// signature stands at the end of a bar that has no written barline: it then
// draws that bar line itself.
#include "model/elements/VoiceItem.h"

#include <cstdint>

class CTimeSig : public CVoiceItem {
public:
    enum Flags : uint8_t { flagBarline = 0x01 };

    explicit CTimeSig(uint32_t meter = CMeter::DefaultWord) : m_code(CMeter::FromWord(meter)) {}

    // Record: the record head, the colour, the numerator's low byte, then
    // log2 of the denominator + 1 with bit 7 for the symbol form.
    void Serialize(CArchive& ar) override;
    CVoiceItem* Clone() const override;
    int GetType() const override { return typeTimeSig; }
    int GetLeftExtent() const override;
    int GetRightExtent() const override;
    int GetLeftSpace() const override;
    int GetRightSpace() const override;
    int GetSortRank() const override { return rankTimeSig; }
    void Draw(CDC& dc, const CViewMapping& mapping) override;

    CMeter GetCode() const { return m_code; }
    void SetCode(CMeter meter) { m_code = meter; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    bool DrawsBarline() const { return (m_flags & flagBarline) != 0; }

    // The glyph of the symbol form (common time, alla breve), or 0 when the
    // meter is drawn as numbers (or not at all).
    static unsigned char GetSymbolGlyph(CMeter meter);

private:
    uint8_t m_flags = 0;
    CMeter m_code;
};
