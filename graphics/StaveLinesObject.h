#pragma once
// A piece of stave between two anchors with its own choice of the eleven
// line positions (none, solid or dotted each): an ossia, a one-line stave
// for a few bars, lines extended or taken away locally.
#include "graphics/SpanObject.h"
#include "model/codes/StaffLineSet.h"

class CStaveLinesObject : public CSpanObject {
public:
    explicit CStaveLinesObject(CVoiceItem* owner = nullptr);

    // Base record, ends, height, colour, the line set's record.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    // Every line at the start anchor's height: position p lies p line
    // distances above the middle line.
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // The band of the five middle positions only: lines set further out are
    // drawn but not hit.
    CRect GetRect() const override;

    const CStaffLineSet& GetLineSet() const { return m_lines; }
    CStaffLineSet& GetLineSet() { return m_lines; }

protected:
    CStaveLinesObject(const CStaveLinesObject& other) = default;

private:
    CStaffLineSet m_lines;
};

// Its outline is the object itself drawn with the tracker's geometry in
// the outline colour.
class CStaveLinesTracker : public CSpanTracker {
public:
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;
};
