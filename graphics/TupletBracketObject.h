#pragma once
// The bracket over or under a group of notes with the tuplet number in its
// middle, from the owner to the element its anchor offset names. A
// two-point object with the line's geometry and tracker; it can place
// itself at the notes it spans.
#include "graphics/LineObject.h"
#include "graphics/NoteSpan.h"

class CTupletBracketObject : public CLineObject {
public:
    enum Placement { placeAbove = 0, placeBelow = 1, placeNone = 2 };
    // The number byte's value for "no number".
    static constexpr int NoNumber = 1;

    explicit CTupletBracketObject(CVoiceItem* owner = nullptr);

    // The line's record, then the placement and number bytes.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    // Two thick segments with a gap for the number (one without a number),
    // hooks of one line distance at the ends, the number in the music font
    // at the midpoint; only the number when there is no bracket.
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    // Puts the ends two line distances beyond the stem side of the first
    // and the last spanned note, above or below as the first stem points,
    // while adjusting tuplet brackets is on.
    void AdaptToNotes() override;
    void AdaptToChangedNotes() override;
    void ForgetNotesSeen() override { m_notesSeen.Forget(); }

    int GetPlacement() const { return m_nPlacement; }
    void SetPlacement(int placement) { m_nPlacement = uint8_t(placement); }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = uint8_t(number); }

    // The music-font text of the number: each digit's glyph ("0" to "9"
    // become 0xF6 to 0xFF).
    std::string GetNumberGlyphs() const;

protected:
    CTupletBracketObject(const CTupletBracketObject& other) = default;

private:
    void Fit(const NoteFitInput& input);

    uint8_t m_nPlacement = placeAbove;
    uint8_t m_nNumber = 3;
    // What the last re-layout saw of the notes (not stored).
    CNoteSpanKey m_notesSeen;
};
