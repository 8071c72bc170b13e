#pragma once
// The base of every free drawing object of a score: texts, lines, slurs,
// hairpins, pictures and the rest. An object hangs on one note or rest
// element (its owner), on the page anchor (a page-level object), or on
// nothing while it sits in the gallery or on the clipboard.
//
// Geometry is stored relative to the anchor point in 1/32 of the owner
// staff's line distance (line thicknesses in 1/10 of it), so an object
// follows its note through re-layout and scales with the staff. Without an
// owner a line distance of 160 (1.6 mm) is used.
//
// The object does not own its owner: the owner's object list holds the
// object, and the owner pointer is a back reference.
#include "graphics/GraphicAttributes.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <string>

class CArchive;
class CDC;
class CGraphicObjectList;
class CGraphicTracker;
class CRgn;
class CViewMapping;
class CVoiceItem;

class CGraphicObject {
public:
    // Thickness of hit frames, half the side of edit handles and anchor
    // marks, margin of bounding rectangles; pixels.
    static constexpr int HandleSize = 4;
    // The line distance of an object without owner, 1/100 mm.
    static constexpr int UnownedLineDistance = 160;

    // Flags word.
    static constexpr uint16_t AnchorOffsetMask = 0x0FFF;
    static constexpr uint16_t FlagBehindNotes = 0x1000;
    static constexpr uint16_t FlagFirstPage = 0x2000;
    static constexpr uint16_t FlagOddPages = 0x4000;
    static constexpr uint16_t FlagEvenPages = 0x8000;
    static constexpr uint16_t PageMask = 0xE000;
    static constexpr uint16_t DefaultFlags = PageMask;
    static constexpr int MaxAnchorOffset = AnchorOffsetMask;

    // Owner type of the page anchor (its element type code).
    static constexpr int PageAnchorType = 7;

    explicit CGraphicObject(CVoiceItem* owner = nullptr) : m_pOwner(owner) {}
    virtual ~CGraphicObject() = default;
    CGraphicObject& operator=(const CGraphicObject&) = delete;

    // The record. This base body codes the base record (attributes, step,
    // flags word); every class calls it first, then codes its own fields.
    // Loading leaves the owner alone: the list that loads the object sets
    // the real owner afterwards.
    virtual void Serialize(CArchive& ar) = 0;
    // Same class, owner, attributes, step, flags word and class fields.
    virtual CGraphicObject* Clone() const = 0;
    // Type code 0-15, the factory key.
    virtual int GetType() const = 0;
    // Display name from the string table, loaded at every call; the base
    // gives the name of the type code.
    virtual std::string GetTypeName() const;
    // Document point the object hangs on; with end set and a non-zero
    // anchor offset, that of the end anchor element. (0, 0) without owner.
    virtual CPoint GetAnchorPoint(bool end) const;
    virtual CVoiceItem* GetOwner() const { return m_pOwner; }
    virtual void SetOwner(CVoiceItem* owner) { m_pOwner = owner; }
    virtual void SetAttributes(const CGraphicAttributes& attributes) { m_attributes = attributes; }
    virtual void GetAttributes(CGraphicAttributes& attributes) const { attributes = m_attributes; }
    // Document rectangle of the start (or end) anchor mark.
    virtual CRect GetAnchorMarkRect(const CViewMapping& mapping, bool end) const;
    // Document rectangle to repaint: the bounds and the start anchor mark.
    virtual CRect GetUpdateRect(const CViewMapping& mapping) const;
    // Draws the object; a non-null override is a document point used in
    // place of the anchor point(s).
    virtual bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) = 0;
    // Runs the object's property sheet; true when OK was pressed. The base
    // runs the editor registered for the type (GraphicEditors.h), false
    // without one.
    virtual bool EditProperties();
    // Whether the device point hits the object.
    virtual bool HitTest(CPoint devicePoint, const CViewMapping& mapping) const;
    // A new edit-handle tracker, owned by the caller.
    virtual CGraphicTracker* CreateTracker() = 0;
    // Document rectangle of the object.
    virtual CRect GetRect() const = 0;
    // Device region for hit testing: the rectangle, reduced to a frame one
    // handle thick for an object behind the notes so notes inside it stay
    // reachable.
    virtual void GetRegion(const CViewMapping& mapping, CRgn& region) const;
    // Top-left corner of GetRect.
    virtual CPoint GetOrigin() const;
    // Document rectangle covering the drawing and its handles.
    virtual CRect GetBoundsRect(const CViewMapping& mapping) const = 0;
    // Takes the geometry of a finished drag; true when something changed.
    virtual bool ApplyTracker(CGraphicTracker& tracker) = 0;
    // Moves by a document offset (1/100 mm).
    virtual void Offset(int dx, int dy) = 0;
    // Image index of the kind in the graphics image list; the base gives
    // that of the type code.
    virtual int GetIconIndex() const;
    virtual bool IsGroup() const { return false; }
    // Group only: replaces the group by its members.
    virtual bool Ungroup() { return false; }
    // 0 none; 1 twelve chromatic variants; 2 twenty-one spelled variants.
    virtual int GetTransposeMode() const { return 0; }
    // Whether the object spans from its owner to a later element.
    virtual bool HasEndAnchor() const { return false; }
    virtual int GetStep() const { return m_nStep; }
    virtual bool SetStep(int step)
    {
        m_nStep = step;
        return true;
    }
    // Fits the object to the notes it spans.
    virtual void AdaptToNotes() {}
    // At a re-layout of its voice: fits the object again when the notes it
    // spans changed since the last re-layout (slurs, tuplet brackets).
    virtual void AdaptToChangedNotes() {}
    // Before the voice is laid out for another page: its next re-layout
    // only looks at the notes, as the first after reading does, so that the
    // points stay as they are (a file's stay as the file has them).
    virtual void ForgetNotesSeen() {}

    // Flags word.
    uint16_t GetFlags() const { return m_wFlags; }
    void SetFlags(uint16_t flags) { m_wFlags = flags; }
    int GetAnchorOffset() const { return m_wFlags & AnchorOffsetMask; }
    // Clamped to 0 ... 4095; the other bits are kept.
    void SetAnchorOffset(int offset);
    bool IsBehindNotes() const { return (m_wFlags & FlagBehindNotes) != 0; }
    void SetBehindNotes(bool on);
    // 0 in front of the notes, 1 behind them.
    int GetLayer() const { return IsBehindNotes() ? 1 : 0; }
    // Page 1-based: page 1, the odd pages from 3 on, the even pages.
    bool IsVisibleOnPage(int page) const;
    // Whether the owner is the page anchor.
    bool IsPageLevel() const;

    // Unit conversions with the owner staff's line distance.
    int GetLineDistance() const;
    void UnitsToDoc(int& value) const;
    void UnitsToDoc(CPoint& point) const;
    void UnitsToDoc(CRect& rect) const;
    int DocToUnits(int& value) const;
    void DocToUnits(CPoint& point) const;
    void DocToUnits(CRect& rect) const;
    // Moves a point in object units by a document offset (1/100 mm), as
    // Offset moves the object.
    void OffsetInUnits(CPoint& point, int dx, int dy) const;
    // A thickness in 1/10 line distance to pixels, at least 1.
    int ThicknessToDevice(int& thickness, const CViewMapping& mapping) const;

    // Draws the object scaled to fit a device rectangle (the gallery's
    // preview) with the unowned line distance; answers Draw's result.
    bool DrawPreview(CDC& dc, const CRect& deviceRect);

    // Stacking among the objects of the same layer in the owner's list.
    // Code 1 the next object of the layer, 2 the last, -1 the previous, -2
    // the first; any other code this object's index. Where no next or
    // previous one exists, this object's index; -1 when the object is in no
    // owner list.
    int IndexInOwnerList(int code) const;
    bool IsInFront() const;
    bool IsAtBack() const;
    // Swaps with the object at IndexInOwnerList(2, -2, 1, -1); false when
    // that is this object's own place.
    bool MoveToFront();
    bool MoveToBack();
    bool MoveForward();
    bool MoveBackward();
    // The list of the owner element (null when it has none).
    CGraphicObjectList* GetOwnerList() const;

protected:
    // Copies attributes, step, flags and owner (for Clone).
    CGraphicObject(const CGraphicObject& other) = default;

    CGraphicAttributes m_attributes;
    int m_nStep = 0;
    CVoiceItem* m_pOwner = nullptr;
    uint16_t m_wFlags = DefaultFlags;

private:
    bool MoveTo(int code);
    // Set while an anchor mark is being placed: the marks of the voices of
    // one staff are then spread vertically.
    mutable bool m_bPlacingMark = false;
};

// The note or rest element offset notes or rests after owner in its voice
// (the last one reached when the voice ends first): where the end of a
// spanning object hangs. Owner itself outside a voice or for no offset.
const CVoiceItem* FindEndAnchor(const CVoiceItem* owner, int offset);
