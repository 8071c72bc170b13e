#pragma once
// The bar line the program computes: the bar grouping hangs one on the
// element after which a bar ends without a written barline. On screen with
// colour display its colour tells whether the notes of the bar fit it.
// Never stored.
#include "model/elements/VoiceItem.h"

#include <cstdint>

class CBarMarker : public CVoiceItem {
public:
    // colourChoice 0: the bar was complete; any other value: it was not.
    explicit CBarMarker(uint8_t colourChoice = 0) : m_colourChoice(colourChoice) {}

    // Writes and reads nothing: bar markers are rebuilt by every reformat.
    void Serialize(CArchive& ar) override;
    CVoiceItem* Clone() const override;
    int GetType() const override { return typeBarMarker; }
    int GetLeftExtent() const override;
    int GetRightExtent() const override;
    int GetLeftSpace() const override;
    int GetRightSpace() const override;
    int GetSortRank() const override { return rankBarMarker; }
    void Draw(CDC& dc, const CViewMapping& mapping) override;

    uint8_t GetColourChoice() const { return m_colourChoice; }
    void SetColourChoice(uint8_t choice) { m_colourChoice = choice; }

private:
    uint8_t m_colourChoice = 0;
};
