#pragma once
// The elements that take time: rests and chords (and the page anchor, a
// chord). They share the note value, dots, tuplet, rhythm flags, the beam
// bookkeeping of the layout, the horizontal offset, the attached graphic
// objects and the middle part of their records.
#include "model/elements/VoiceItem.h"

#include <cstdint>

class CGraphicObject;
class CGraphicObjectList;

class CDurationItem : public CVoiceItem {
public:
    // Note values.
    static constexpr int Breve = -1;
    static constexpr int Whole = 0;
    static constexpr int Quarter = 2;
    static constexpr int Shortest = 7;  // 1/128
    // The value nibble that stands for a breve in a record.
    static constexpr uint8_t BreveNibble = 9;

    // Flag bits.
    static constexpr uint8_t DotsMask = 0x03;
    static constexpr uint8_t FlagNoValue = 0x04;
    static constexpr uint8_t FlagTurnGrace = 0x08;
    static constexpr uint8_t FlagSmall = 0x10;
    static constexpr uint8_t FlagInvisible = 0x20;
    static constexpr uint8_t StoredFlagsMask = 0x3F;

    // Beam modes.
    enum BeamMode { beamAuto = 0, beamJoin = 1, beamSplit = 2, beamSubgroup = 3 };

    ~CDurationItem() override;

    // The record head, then the duration part.
    void Serialize(CArchive& ar) override;
    bool HasDuration() const override { return true; }
    bool IsNoteOrRest() const override { return true; }
    int GetX(bool withOffset) const override;
    CDuration GetDuration() const override;
    int GetLeftExtent() const override { return m_nLeftExtent; }
    int GetRightExtent() const override;
    int GetLeftSpace() const override;
    int GetRightSpace() const override;
    int GetSortRank() const override { return HasNoValue() ? rankNoValue : rankNoteOrRest; }
    void UpdateGraphics() override;
    // At a re-layout: the attached objects whose spanned notes changed
    // since the last one fit themselves again.
    void UpdateGraphicsForChangedNotes();

    // A new element with the same note value, tuplet and flags, without
    // lyrics and graphics.
    virtual CDurationItem* CloneBare() const = 0;
    // Moves the roots of attached chord names by n semitones.
    virtual void TransposeChordNames(int semitones);
    // A chord-name root (a place on the circle of fifths, -4 ... 7 from C)
    // moved by n semitones.
    static int TransposeChordRoot(int root, int semitones);
    virtual void SetNoteValue(int noteValue) { m_nNoteValue = int8_t(noteValue); }
    virtual int GetNoteValue() const { return m_nNoteValue; }
    virtual int GetBeamShift() const { return 0; }
    virtual void SetBeamShift(int) {}
    virtual int GetBeamSlopeChange() const { return 0; }
    virtual void SetBeamSlopeChange(int) {}

    int GetDots() const { return m_bFlags & DotsMask; }
    void SetDots(int dots) { m_bFlags = uint8_t((m_bFlags & ~DotsMask) | (dots & DotsMask)); }
    CTuplet GetTuplet() const { return m_tuplet; }
    void SetTuplet(CTuplet tuplet) { m_tuplet = tuplet; }
    bool HasNoValue() const { return (m_bFlags & FlagNoValue) != 0; }
    void SetNoValue(bool on) { SetFlag(FlagNoValue, on); }
    bool IsTurnGrace() const { return (m_bFlags & FlagTurnGrace) != 0; }
    void SetTurnGrace(bool on) { SetFlag(FlagTurnGrace, on); }
    bool IsSmall() const { return (m_bFlags & FlagSmall) != 0; }
    void SetSmall(bool on) { SetFlag(FlagSmall, on); }
    bool IsInvisible() const { return (m_bFlags & FlagInvisible) != 0; }
    void SetInvisible(bool on) { SetFlag(FlagInvisible, on); }
    // The whole flags byte (dots and rhythm flags).
    uint8_t GetFlags() const { return m_bFlags; }
    void SetFlags(uint8_t flags) { m_bFlags = flags; }
    // Horizontal shift in quarter staff spaces.
    int GetXOffset() const { return m_nXOffset; }
    void SetXOffset(int offset) { m_nXOffset = int8_t(offset); }
    int GetBeamMode() const { return m_bBeamBits & 0x03; }
    void SetBeamMode(int mode) { m_bBeamBits = uint8_t((m_bBeamBits & ~0x03) | (mode & 0x03)); }
    bool AreDotsHidden() const { return (m_bBeamBits & 0x04) != 0; }
    void SetDotsHidden(bool on) { m_bBeamBits = uint8_t(on ? (m_bBeamBits | 0x04) : (m_bBeamBits & ~0x04)); }

    // Further elements of the beam group that starts here (0: none).
    int GetBeamGroupSize() const { return m_wBeamGroup & 0xFF; }
    void SetBeamGroupSize(int n) { m_wBeamGroup = uint16_t((m_wBeamGroup & ~0xFF) | (n & 0xFF)); }
    // Whether the beam layout fixed the stem direction of this element's beam.
    bool IsBeamStemFixed() const { return (m_wBeamGroup & 0x100) != 0; }
    void SetBeamStemFixed(bool on) { m_wBeamGroup = uint16_t(on ? (m_wBeamGroup | 0x100) : (m_wBeamGroup & ~0x100)); }

    // Whether the last bar and beam pass put this element into a beam group
    // (known before the spacing, unlike the stem bit of the beam layout).
    bool IsBeamGrouped() const { return (m_wBeamGroup & 0x200) != 0; }
    void SetBeamGrouped(bool on) { m_wBeamGroup = uint16_t(on ? (m_wBeamGroup | 0x200) : (m_wBeamGroup & ~0x200)); }

    // Member of a beam group the beam layout laid out: no flag, and the
    // stem ends at the stem end.
    bool IsInBeamGroup() const { return IsBeamStemFixed(); }

    // Stem end under the beam, from the staff origin; set by the beam layout.
    int GetStemEnd() const { return m_nStemEnd; }
    void SetStemEnd(int y) { m_nStemEnd = y; }
    // The extents the class's layout pass computes.
    void SetExtents(int left, int right) { m_nLeftExtent = int16_t(left); m_nRightExtent = int16_t(right); }
    int GetStoredRightExtent() const { return m_nRightExtent; }

    // The attached graphic objects (null when there are none).
    CGraphicObjectList* GetGraphics() const { return m_pGraphics; }
    // Makes the element the object's owner and inserts the object at index
    // (-1 or past the end: appends); the list is made for the first one.
    void AddGraphic(CGraphicObject* object, int index = -1);
    // Takes the object out without deleting it; the list goes with its
    // last object. False when the object is not attached here.
    bool RemoveGraphic(CGraphicObject* object);
    int FindGraphic(const CGraphicObject* object) const;
    CGraphicObject* GetGraphicAt(int n) const;
    // The neighbour of an attached object: the one after it (forward) or
    // before it; with no object, the first (forward) or last one. Null at
    // either end and for an object that is not attached here. count, when
    // given, receives the number of attached objects.
    CGraphicObject* GetAdjacentGraphic(const CGraphicObject* object, bool forward, int* count = nullptr) const;
    // Replaces an attached group by its members: the first takes the
    // group's place, the others go to the end of the list; the emptied
    // group is deleted. False (and nothing changes) when the object is not
    // an attached group.
    bool UngroupGraphic(CGraphicObject* group);

    // A breath mark: a plain text "," at (64, -80) object units, attached at
    // the end of the list. The plain-text kind supplies the object through
    // the maker; without one nothing is attached and the answer is false.
    bool AddBreathMark();
    using BreathMarkMaker = CGraphicObject* (*)(CVoiceItem* owner);
    static BreathMarkMaker SetBreathMarkMaker(BreathMarkMaker maker);
    static bool CanAddBreathMark();

    // Whether one step of the note value is possible (1 one dot step
    // longer, 2 double, -1 one dot step shorter, -2 halve), and with apply
    // set performs it.
    bool ChangeNoteValue(int step, bool apply);

    // The computed stem direction, for the beams; rests have none (up).
    virtual bool IsStemUpForBeams() const { return true; }
    // The stem's x offset from the element's x (layout units) for the
    // direction; 0 for rests.
    virtual int GetStemXOffsetForBeams(bool /*up*/) const { return 0; }
    // Draws the beams of the group that starts at this element.
    void DrawBeams(CDC& dc, const CViewMapping& mapping) const;
    // The next member of this element's beam group where a short beam
    // (hook) of this element points right at it, null otherwise; length
    // is the hook's length in layout units. Known before the spacing.
    const CDurationItem* GetRightHookTarget(int& length) const;

protected:
    CDurationItem() = default;
    // Copies the duration part (and the base).
    void CopyDurationPartTo(CDurationItem& target) const;
    // The staff space the element's symbols use: two thirds for a small one.
    int GetSymbolSpace() const;

    void SetFlag(uint8_t bit, bool on) { m_bFlags = uint8_t(on ? (m_bFlags | bit) : (m_bFlags & ~bit)); }

    int m_nStemEnd = 0;
    int16_t m_nLeftExtent = 0;
    int16_t m_nRightExtent = 0;
    uint16_t m_wBeamGroup = 0;
    int8_t m_nNoteValue = 0;
    int8_t m_nXOffset = 0;
    uint8_t m_bFlags = 0;
    uint8_t m_bBeamBits = 0;
    CTuplet m_tuplet;
    // Owned (the list owns its objects); null while none is attached.
    CGraphicObjectList* m_pGraphics = nullptr;
};

// The element as a rest or chord, else null. Only rests and chords take
// time, so their own answer stands for the type test: the layout asks it of
// every element, and a run-time type look-up there cost a tenth of a format.
inline CDurationItem* AsDurationItem(CVoiceItem* element)
{
    return element && element->HasDuration() ? static_cast<CDurationItem*>(element) : nullptr;
}
inline const CDurationItem* AsDurationItem(const CVoiceItem* element)
{
    return element && element->HasDuration() ? static_cast<const CDurationItem*>(element) : nullptr;
}
