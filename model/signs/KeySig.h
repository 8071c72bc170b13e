#pragma once
// The key-signature element: sets the key in force from its place on. The
// key in force recorded in its base part is the key before it, so that a
// key change can cancel the accidentals it drops. The bar-line flag is set
// by the bar grouping (not stored) when the signature stands at the end of
// a bar that has no written barline: it then draws that bar line itself, a
// double bar line.
#include "model/elements/VoiceItem.h"

#include <cstdint>
#include <vector>

class CKeySig : public CVoiceItem {
public:
    enum Flags : uint8_t { flagBarline = 0x01 };

    explicit CKeySig(uint8_t key = CKey::CMajor) : m_code(key) {}

    // Record: the record head, the colour, the key byte.
    void Serialize(CArchive& ar) override;
    CVoiceItem* Clone() const override;
    int GetType() const override { return typeKeySig; }
    int GetLeftExtent() const override;
    // One staff space per accidental drawn.
    int GetRightExtent() const override;
    int GetLeftSpace() const override;
    int GetRightSpace() const override { return GetRightExtent(); }
    int GetSortRank() const override { return rankKeySig; }
    void Draw(CDC& dc, const CViewMapping& mapping) override;

    CKey GetCode() const { return m_code; }
    void SetCode(CKey key) { m_code = key; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    bool DrawsBarline() const { return (m_flags & flagBarline) != 0; }

    // One symbol of a key change, left to right one staff space apart: the
    // glyph and the number n of the accidental it stands for (n > 0 the n-th
    // sharp, n < 0 the (-n)-th flat), which gives its height under the clef.
    struct Symbol {
        unsigned char glyph;
        int accidental;
    };
    // The symbols of a change from key oldKey to newKey.
    static std::vector<Symbol> GetSymbols(CKey oldKey, CKey newKey, bool redundantKeys);
    // The count of symbols the change draws.
    static int GetSymbolCount(CKey oldKey, CKey newKey, bool redundantKeys);

private:
    uint8_t m_flags = 0;
    CKey m_code;
};
