#pragma once
// A barline the user wrote: single, double, final or one of the repeat
// barlines, reaching over its own staff, as the staff's joins give it, or on
// to the next staff.
#include "model/elements/VoiceItem.h"

#include <cstdint>

class CBarline : public CVoiceItem {
public:
    enum Kind : uint8_t {
        single = 0,
        doubleBar = 1,
        final = 2,        // thin, thick
        endRepeat = 3,    // dots, thin, thick
        startRepeat = 4,  // thick, thin, dots
        endStartRepeat = 5,
    };
    static constexpr int KindCount = 6;
    enum Extent : uint8_t {
        byJoins = 0,       // the staff's barline top to its barline bottom
        ownLines = 1,      // the staff's top line to its bottom line
        toNextStaff = 2,   // the staff's top line to the next staff's top line
    };
    static constexpr int ExtentCount = 3;

    // Kinds and extents outside their tables are taken as 0.
    explicit CBarline(int kind = single, int extent = byJoins);

    // Record: the record head, the colour, then kind | extent << 4.
    void Serialize(CArchive& ar) override;
    CVoiceItem* Clone() const override;
    int GetType() const override { return typeBarline; }
    int GetLeftExtent() const override;
    int GetRightExtent() const override;
    int GetLeftSpace() const override;
    int GetRightSpace() const override;
    // After the other signatures when the barline opens its voice (a start
    // repeat at time 0), else with the bar markers.
    int GetSortRank() const override;
    void Draw(CDC& dc, const CViewMapping& mapping) override;

    int GetKind() const { return m_kind; }
    void SetKind(int kind);
    int GetExtent() const { return m_extent; }
    void SetExtent(int extent);

private:
    uint8_t m_kind = single;
    uint8_t m_extent = byJoins;
};

// The space barlines and bar markers want before (field 1) and after
// (field 2) them, in 1/32 staff space, from the music-symbol style.
int GetBarlineNoteSpace(int field);
