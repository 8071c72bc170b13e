#pragma once
// A rectangle, rounded rectangle or ellipse between two corners: the first
// placed from the owner's anchor point, the second from the end anchor's,
// like a line's two points. The line's width is the outline (0 for none)
// and its colour the outline's; the inside may be filled.
#include "graphics/LineObject.h"

class CRectangleObject : public CLineObject {
public:
    // Shape: 0 rectangle, negative ellipse, positive a rounded rectangle
    // whose corner ellipse is shape / 32 line distances wide and high.
    explicit CRectangleObject(CVoiceItem* owner = nullptr, int shape = 0);

    // The line's record, then shape, filled byte and fill colour.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    // "Rectangle" (also when rounded) or "ellipse".
    std::string GetTypeName() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // The shape's area, reduced to a frame behind the notes.
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override;
    // The corners, normalised; false when none of them moved.
    bool ApplyTracker(CGraphicTracker& tracker) override;
    int GetIconIndex() const override;

    virtual bool IsEllipse() const { return m_nShape < 0; }
    // 0 rectangle, 1 ellipse, 2 rounded rectangle.
    virtual int GetShapeKind() const;

    // From the first corner to the second, normalised (document units).
    CRect GetDrawRect() const;
    // The corner ellipse's size in document units as drawn: the owner's
    // line distance times shape / 32, or 100 / 32 of it without owner (as
    // the gallery shows it).
    int GetDrawCornerSize() const;

    int GetShape() const { return m_nShape; }
    void SetShape(int shape) { m_nShape = shape; }
    bool IsFilled() const { return m_bFilled != 0; }
    void SetFilled(bool filled) { m_bFilled = filled ? 1 : 0; }
    COLORREF GetFillColor() const { return m_fillColor; }
    void SetFillColor(COLORREF color) { m_fillColor = color; }

protected:
    CRectangleObject(const CRectangleObject& other) = default;

private:
    int32_t m_nShape = 0;
    uint8_t m_bFilled = 1;
    COLORREF m_fillColor = RGB(255, 255, 255);
};

// Four corner handles that sit diagonally outside the corners: 1 top-left
// of the first corner, 2 and 3 the mixed corners, 4 the second corner.
class CRectangleTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return 4; }
    CPoint GetHandlePoint(int n) const override;
    bool IsHandleHollow(int n) const override { return n == 3 || n == 4; }
    int GetHandleCursor(int n) const override;
    // Each handle moves its corner's coordinates, the body all four; with
    // Alt a corner handle makes a square about the opposite corner.
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int n) const override;
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;

    CPoint GetStartPoint() const { return m_startPoint; }
    CPoint GetEndPoint() const { return m_endPoint; }
    CPoint StoredStart() const { return Stored(m_startPoint); }
    CPoint StoredEnd() const { return Stored(m_endPoint); }

private:
    CPoint m_startPoint;
    CPoint m_endPoint;
};
