#pragma once
// The clef element: sets the clef in force from its place in the voice on.
// A clef after the start of the voice is drawn in the narrow form; the bar
// grouping sets that flag on every reformat, so it is not stored.
#include "model/codes/StaffLineSet.h"
#include "model/elements/VoiceItem.h"

#include <cstdint>

class CClef : public CVoiceItem {
public:
    enum Flags : uint8_t { flagNarrow = 0x01 };

    explicit CClef(uint8_t clef = CClefCode::TrebleCode) : m_code(clef) {}

    // Record: the record head, the colour, the clef byte.
    void Serialize(CArchive& ar) override;
    CVoiceItem* Clone() const override;
    int GetType() const override { return typeClef; }
    int GetLeftExtent() const override;
    int GetRightExtent() const override;
    int GetLeftSpace() const override;
    int GetRightSpace() const override;
    int GetSortRank() const override { return rankClef; }
    void Draw(CDC& dc, const CViewMapping& mapping) override;

    CClefCode GetCode() const { return m_code; }
    void SetCode(CClefCode code) { m_code = code; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    bool IsNarrow() const { return (m_flags & flagNarrow) != 0; }
    void SetNarrow(bool on) { m_flags = uint8_t(on ? (m_flags | flagNarrow) : (m_flags & ~flagNarrow)); }

private:
    uint8_t m_flags = 0;
    CClefCode m_code;
};

// Draws a clef with the music font selected in dc (baseline alignment): its
// glyph on the clef's line of a staff whose middle line is at document y,
// starting 360/256 staff space left of document x, and the octave sign
// above or below it for the octave codes 0 and 2, clear of the staff's
// lines (five unless given). s is the staff space in document units. Draws
// nothing for "no clef". Also serves clefs drawn outside a voice (the
// stave templates).
void DrawClefSymbol(CDC& dc, int s, int x, int y, const CViewMapping& mapping, uint8_t clef, bool narrow,
                    const CStaffLineSet& lines = CStaffLineSet());
