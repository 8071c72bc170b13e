#pragma once
// The tracker of an object that has no handles and is only moved as a
// whole: the working copy is its rectangle where it shows, the body drag
// moves it, and the outline is that rectangle, unfilled.
#include "graphics/GraphicTracker.h"

class CMovedRectTracker : public CGraphicTracker {
public:
    // The object's rectangle (GetRect) where it shows.
    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return 0; }
    CPoint GetHandlePoint(int) const override { return CPoint(0, 0); }
    int GetHandleCursor(int n) const override;
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int) const override { return CSize(0, 0); }
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;

    const CRect& GetWorkingRect() const { return m_rect; }

protected:
    CRect m_rect;
};
