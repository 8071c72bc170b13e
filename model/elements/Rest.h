#pragma once
// The rest of a voice, of any note value, or a multi-bar rest: a count of
// whole bars drawn with the traditional rest symbols or as a thick bar with
// the count above or below it. Its vertical place is a whole number of staff
// spaces from the middle line and follows the voice's fixed stem direction
// unless it is marked as fixed.
#include "model/elements/DurationItem.h"

class CRest : public CDurationItem {
public:
    // Multi-bar style bits, kept in the note value byte while the bar count
    // is not 0.
    static constexpr uint8_t StyleBeamRest = 0x08;
    static constexpr uint8_t StylePlacementMask = 0x03;

    explicit CRest(int noteValue = Quarter, int dots = 0);

    int GetType() const override { return typeRest; }
    CVoiceItem* Clone() const override;
    CDurationItem* CloneBare() const override;
    void Serialize(CArchive& ar) override;
    CDuration GetDuration() const override;
    int GetRightSpace() const override;
    void LayoutPass() override;
    void Draw(CDC& dc, const CViewMapping& mapping) override;
    // The music pass: the symbols, dots, count and ledger line.
    void DrawRestSymbols(CDC& dc, const CViewMapping& mapping);

    // A multi-bar rest answers 0 and keeps its style bits.
    void SetNoteValue(int noteValue) override;
    int GetNoteValue() const override;

    // 0: an ordinary rest; n: a multi-bar rest of n bars.
    int GetBarCount() const { return m_nBarCount; }
    void SetBarCount(int n) { m_nBarCount = uint8_t(n); }
    bool IsMultiBar() const { return m_nBarCount != 0; }
    bool IsTraditionalForm() const { return (m_nNoteValue & StyleBeamRest) == 0; }
    void SetTraditionalForm(bool traditional);
    // Where the bar count is printed: -1 below, +1 above, 0 not at all.
    int GetNumberPlacement() const;
    void SetNumberPlacement(int placement);
    // The raw note value byte (a multi-bar rest's style).
    int GetStoredNoteValue() const { return m_nNoteValue; }

    // Whole staff spaces above the middle line (-64 ... 63).
    int GetVerticalOffset() const { return (m_bVertical & 0x7F) - 64; }
    void SetVerticalOffset(int offset);
    // Fixed: not moved by the voice's stem direction.
    bool IsPositionFixed() const { return (m_bVertical & 0x80) != 0; }
    void SetPositionFixed(bool fixed) { m_bVertical = uint8_t(fixed ? (m_bVertical | 0x80) : (m_bVertical & 0x7F)); }

    // Whole spaces the spacing moved the rest up (negative: down) so that it
    // keeps off the heads and stems of another voice at the same time; 0
    // for a rest alone in its column, fixed or moved by the user.
    int GetVoiceClearance() const { return m_nVoiceClearance; }
    void SetVoiceClearance(int spaces) { m_nVoiceClearance = int8_t(spaces); }
    // The ink of an ordinary rest of the note value, in 1/256 staff space
    // above (negative) and below its line position.
    static void GetInkRows(int noteValue, int& top, int& bottom);
    // The line position the rest is drawn at, whole spaces above the
    // middle line: its offset, the voice's fixed stem direction (unless
    // the place is fixed) and the voice clearance.
    int GetDrawnPosition() const;
    // How far the rest's ink reaches above and below its staff's middle
    // line (layout units, outward); a multi-bar rest's keeps within a
    // space of it.
    void GetInkReach(int& above, int& below) const;

    // Width units of a traditional multi-bar rest of 3 bars or more: three
    // per symbol after the first, plus 2 when the last symbol is the one-bar
    // rest, else 1.
    static int GetMultiBarUnits(int barCount);

private:
    void CopyRestPartTo(CRest& target) const;

    uint8_t m_nBarCount = 0;
    uint8_t m_bVertical = 64;
    int8_t m_nVoiceClearance = 0;
};
