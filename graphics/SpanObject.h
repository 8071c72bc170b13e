#pragma once
// The horizontal span objects (trill line, stave lines, repeat box): a left
// end placed from the start anchor, a right end from the end anchor, and
// one height measured from the start anchor, all in 1/32 line distance;
// and their tracker, two end handles over a working copy of the ends.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "platform/Color.h"

class CSpanObject : public CGraphicObject {
public:
    // The origin: the left end at the height.
    CPoint GetOrigin() const override;
    // Left and right by dx, the height by dy.
    void Offset(int dx, int dy) override;
    // The ends and the height from a span tracker; always a change.
    bool ApplyTracker(CGraphicTracker& tracker) override;
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    bool HasEndAnchor() const override { return true; }

    // Object units.
    int GetLeftOffset() const { return m_nLeft; }
    int GetRightOffset() const { return m_nRight; }
    int GetHeight() const { return m_nHeight; }
    void SetLeftOffset(int x) { m_nLeft = x; }
    void SetRightOffset(int x) { m_nRight = x; }
    void SetHeight(int y) { m_nHeight = y; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }

    // The start and end anchor points a drawing uses: both the override
    // when one is given.
    void GetSpanAnchors(const CPoint* positionOverride, CPoint& start, CPoint& end) const;
    // Document x of the ends and y of the line for those anchors.
    int LeftX(CPoint start) const;
    int RightX(CPoint end) const;
    int LineY(CPoint start) const;
    // Document y of a height in object units below the start anchor.
    int HeightY(CPoint start, int height) const;

protected:
    CSpanObject(CVoiceItem* owner, int left, int right, int height);
    CSpanObject(const CSpanObject& other) = default;
    // Base record, the two ends and the height, the colour.
    void SerializeSpan(CArchive& ar);

    int32_t m_nLeft;
    int32_t m_nRight;
    int32_t m_nHeight;
    COLORREF m_color = 0;
};

// The two end handles of a span object: 1 the left end (filled), 2 the
// right end (hollow), both at the line's height and sitting outside the
// ends. An end cannot come nearer the other than the minimum width; the
// body moves vertically by whole steps (the owner's line distance).
class CSpanTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return 2; }
    CPoint GetHandlePoint(int n) const override;
    bool IsHandleHollow(int n) const override { return n == 2; }
    int GetHandleCursor(int n) const override;
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int n) const override;

    // Set by the creating object once the tracker has attached.
    void SetSteps(int verticalStep, int minimumWidth);
    int GetVerticalStep() const { return m_nStep; }
    int GetMinimumWidth() const { return m_nMinWidth; }

    // Where they show (page offset included) and where they are stored.
    int GetLeftX() const { return m_nLeftX; }
    int GetRightX() const { return m_nRightX; }
    int GetY() const { return m_nY; }
    CPoint StoredLeft() const { return Stored(CPoint(m_nLeftX, m_nY)); }
    CPoint StoredRight() const { return Stored(CPoint(m_nRightX, m_nY)); }

protected:
    int m_nLeftX = 0;
    int m_nRightX = 0;
    int m_nY = 0;
    int m_nStep = CGraphicObject::UnownedLineDistance;
    int m_nMinWidth = CGraphicObject::UnownedLineDistance / 2;
};

// The span tracker of the objects that show it with their own outline
// once the tracker is made by CreateTracker: attaches and sets the steps
// from the object's line distance.
template <class Tracker>
Tracker* MakeSpanTracker(CSpanObject& object)
{
    auto* tracker = new Tracker;
    tracker->Attach(&object);
    const int space = object.GetLineDistance();
    tracker->SetSteps(space, space / 2);
    return tracker;
}
