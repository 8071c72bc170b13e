#pragma once
// The group: several objects of one owner bound into one. They are drawn,
// hit, moved, copied and stored together, and the ungroup command gives
// them back to the owner's list. With the members' visibility bits a group
// makes symbols that look different with stems up or down or in other
// voices.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/MovedRectTracker.h"

class CGroupObject : public CGraphicObject {
public:
    explicit CGroupObject(CVoiceItem* owner = nullptr) : CGraphicObject(owner) {}
    // The members go with the group.
    ~CGroupObject() override = default;

    // The base record, the point, then the member list (read without owner;
    // the group passes its owner on).
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    void SetOwner(CVoiceItem* owner) override;
    // Every member in list order, whatever its own layer.
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    // A group has no property sheet.
    bool EditProperties() override { return false; }
    CGraphicTracker* CreateTracker() override;
    // The members' rectangles together (a member of no width or height, a
    // level line, counts too); a group without members has the empty
    // rectangle at its anchor point.
    CRect GetRect() const override;
    // The members' regions together; none without members.
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override;
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    // Moves the members by the drag offset; true.
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;
    bool IsGroup() const override { return true; }
    // The owner replaces the group by its members and deletes the group:
    // after true, this object is gone. False when the group is in no
    // owner's list.
    bool Ungroup() override;
    // The first member that transposes answers for the group.
    int GetTransposeMode() const override;
    int GetStep() const override;
    bool SetStep(int step) override;

    // Appends an object (owned from now on) with the group's owner.
    void AddMember(CGraphicObject* object);
    const CGraphicObjectList& GetMembers() const { return m_members; }
    // Takes every member out, in order, without deleting them.
    std::vector<CGraphicObject*> TakeMembers();

    CPoint GetPoint() const { return m_point; }
    void SetPoint(CPoint point) { m_point = point; }

private:
    CGraphicObject* TransposingMember() const;

    CGraphicObjectList m_members;
    // Stored and copied with the group; nothing reads it.
    CPoint m_point;
};

// The tracker of objects that move only as a whole: the group and the
// transposing object. The working rectangle is the object's rectangle where
// it shows; the drag offset, a difference, needs no page offset.
class CGroupTracker : public CMovedRectTracker {
public:
    // The arrow, not the cross.
    int GetHandleCursor(int n) const override;
    // The group ungroups itself.
    bool UngroupInstead() override;
    // The rectangle in the brush selected.
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;
};
