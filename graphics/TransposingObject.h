#pragma once
// A symbol that changes when the music is transposed, typically a chord
// name: one ready-made variant object per note name, the variant of the
// current step shown. Transposing the notes changes the step (the element's
// TransposeChordNames), so a chord symbol on C becomes the one on D without
// any text processing.
//
// Slot i holds the variant of step i - 8, in the order of fifths: slot 0 F
// flat ... slot 8 C ... slot 20 B sharp. Chromatic objects use only slots
// 4-15 (A flat to C sharp).
#include "graphics/GroupObject.h"

#include <array>
#include <limits>
#include <memory>

class CTransposingObject : public CGraphicObject {
public:
    static constexpr int SlotCount = 21;
    static constexpr int StepToSlot = 8;
    static constexpr int ChromaticFirstSlot = 4;
    static constexpr int ChromaticCount = 12;

    explicit CTransposingObject(CVoiceItem* owner = nullptr) : CGraphicObject(owner) {}
    ~CTransposingObject() override = default;

    // The base record, the point, the variant count byte (12 chromatic,
    // else 21), a list of exactly that many variants (from slot 4 when
    // chromatic, else from slot 0), then the step again. A list of another
    // length is a damaged record. An empty slot is written as an empty
    // group, which shows nothing, so the record always holds every slot.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    void SetOwner(CVoiceItem* owner) override;
    // The current variant; nothing when its slot is empty or the step lies
    // outside the slots.
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // The current variant's; the empty rectangle at the anchor point when
    // there is none.
    CRect GetRect() const override;
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;
    int GetTransposeMode() const override { return m_bChromatic ? 1 : 2; }

    bool IsChromatic() const { return m_bChromatic != 0; }
    void SetChromatic(bool on) { m_bChromatic = on ? 1 : 0; }
    // The slot the step shows (step + 8); may lie outside 0 ... 20. A step
    // read from a file may be as large as the int allows: the slot then
    // stays the largest int rather than wrapping.
    int GetCurrentSlot() const
    {
        return m_nStep > std::numeric_limits<int>::max() - StepToSlot ? std::numeric_limits<int>::max()
                                                                       : m_nStep + StepToSlot;
    }
    // The variant of a slot; null for an empty slot or one outside 0 ... 20.
    CGraphicObject* GetVariant(int slot) const;
    CGraphicObject* GetCurrentVariant() const { return GetVariant(GetCurrentSlot()); }
    // Puts an object (owned from now on, with this object's owner) into a
    // slot, deleting what was there; a slot outside 0 ... 20 deletes the
    // object.
    void SetVariant(int slot, CGraphicObject* object);

    CPoint GetPoint() const { return m_point; }
    void SetPoint(CPoint point) { m_point = point; }

private:
    int FirstStoredSlot() const { return m_bChromatic ? ChromaticFirstSlot : 0; }
    int StoredCount() const { return m_bChromatic ? ChromaticCount : SlotCount; }

    uint8_t m_bChromatic = 0;
    std::array<std::unique_ptr<CGraphicObject>, SlotCount> m_variants;
    // Stored and copied with the object; nothing reads it.
    CPoint m_point;
};

// Moves the current variant as a whole, like the group's tracker; it has
// nothing to ungroup.
class CTransposingTracker : public CGroupTracker {
public:
    bool UngroupInstead() override { return false; }
};
