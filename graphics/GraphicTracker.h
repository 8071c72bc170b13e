#pragma once
// The edit handles of one marked graphic object in the score view. A
// tracker shows the object's outline, its handles and its anchor marks,
// finds which of them the mouse hits, follows a drag with exclusive-or
// feedback and at the end writes the new geometry into the object as one
// undo step. Dragging the anchor mark moves the object to another note or
// rest at once; dragging the end mark of a spanning object changes how many
// notes it spans.
//
// Each kind derives its own tracker with a working copy of its geometry in
// document units. Trackers take window pixels and convert them with the
// host's mapping. A page-level object picked on a later page is edited
// where it shows: derived trackers add PageOffset() to the stored geometry
// in Attach (Shown) and take it off again when the object applies it
// (Stored); trackers that apply a drag offset add it only for drawing and
// hit testing.
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "resources/StringIds.h"

class CDC;
class CGraphicObject;
class CTrackerHost;
class CViewMapping;
class CVoiceItem;

class CGraphicTracker {
public:
    // Hit codes; handles are numbered from 1.
    static constexpr int HitNothing = 0;
    static constexpr int HitBody = -1;
    static constexpr int HitAnchorMark = -2;
    static constexpr int HitEndMark = -3;

    static constexpr COLORREF HandleColor = RGB(255, 255, 0);      // yellow
    static constexpr COLORREF MarkColor = RGB(0, 255, 255);        // cyan
    static constexpr COLORREF OutlineColor = RGB(128, 128, 255);

    CGraphicTracker() = default;
    virtual ~CGraphicTracker() = default;
    CGraphicTracker(const CGraphicTracker&) = delete;
    CGraphicTracker& operator=(const CGraphicTracker&) = delete;

    // Takes the object (not owned) and copies its geometry into the working
    // copy; called again after a finished anchor drag. Begins with
    // TakeObject.
    virtual void Attach(CGraphicObject* object) = 0;
    virtual int GetHandleCount() const = 0;
    // Document point of handle n (1-based).
    virtual CPoint GetHandlePoint(int n) const = 0;
    // Handle n is drawn as a hollow square.
    virtual bool IsHandleHollow(int /*n*/) const { return false; }
    // Pointer id shown over handle n (platform/ui/PointerShapes.h).
    virtual int GetHandleCursor(int n) const = 0;
    // Moves handle n, or the whole body for n = HitBody, to the window
    // point (converted with the host's mapping); changes only the working
    // copy.
    virtual void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) = 0;
    // Offset in pixels of handle n's square from its point.
    virtual CSize GetHandleOffset(int n) const = 0;
    // The group's tracker ungroups its group here instead; nothing calls it
    // in the editing protocol.
    virtual bool UngroupInstead() { return false; }
    // Draws the working copy's outline with the pen and mix already
    // selected.
    virtual void DrawOutline(CDC& dc, const CViewMapping& mapping) = 0;

    // What a document point hits: the anchor mark, the end mark (objects
    // with an end anchor), the handles from the highest number down, the
    // object's body, or nothing.
    int HitTest(CPoint docPoint, const CViewMapping& mapping) const;
    // Document rectangle of handle n: a square of twice the handle size
    // around its point in pixels, moved by its offset.
    CRect GetHandleRect(int n, const CViewMapping& mapping) const;
    // The handles and marks, then the outline; in exclusive-or mode drawing
    // twice erases. The context's pen, brush and mix are restored.
    void Draw(CDC& dc, const CViewMapping& mapping, bool xorMode);
    // One handle square of window pixels in the selected brush: inverted on
    // the screen in exclusive-or mode, else in the inverted brush colour
    // (the same colour on white); hollow: four bars (handle size + 1) / 2
    // thick.
    static void PaintHandle(CDC& dc, const CRect& pixels, bool hollow, bool xorMode);

    // The mouse, in window pixels. Down answers whether the press hit
    // something (and starts the drag); move whether a drag is in progress;
    // up whether the object changed.
    bool OnMouseDown(CTrackerHost& view, unsigned flags, CPoint devicePoint);
    bool OnMouseMove(CTrackerHost& view, unsigned flags, CPoint devicePoint);
    bool OnMouseUp(CTrackerHost& view, unsigned flags, CPoint devicePoint);

    // Current point minus drag start, for objects that move as a whole.
    CSize GetDragOffset() const { return m_current - m_dragStart; }

    CGraphicObject* GetObject() const { return m_pObject; }
    int GetActiveHandle() const { return m_nActiveHandle; }
    bool IsDragging() const { return m_bDragging; }
    CPoint GetDragStart() const { return m_dragStart; }
    CPoint GetCurrentPoint() const { return m_current; }
    CSize GetGrabOffset() const { return m_grabOffset; }
    // The element that became the owner in the last anchor drag.
    CVoiceItem* GetNewAnchor() const { return m_pNewAnchor; }
    // Where the edited page-level object shows relative to the first page.
    CPoint PageOffset() const { return m_pageOffset; }

protected:
    // Takes the object and its page offset: the one the score's graphic hit
    // test left for a page-level object, kept while the same object is
    // attached again; (0, 0) for any other object.
    void TakeObject(CGraphicObject* object);
    CPoint Shown(CPoint stored) const { return CPoint(stored.x + m_pageOffset.x, stored.y + m_pageOffset.y); }
    CPoint Stored(CPoint shown) const { return CPoint(shown.x - m_pageOffset.x, shown.y - m_pageOffset.y); }
    CRect Shown(CRect stored) const
    {
        stored.OffsetRect(m_pageOffset);
        return stored;
    }
    CRect Stored(CRect shown) const
    {
        shown.OffsetRect(-m_pageOffset.x, -m_pageOffset.y);
        return shown;
    }

    CPoint m_pageOffset;
    CPoint m_dragStart;
    CSize m_grabOffset;
    CPoint m_current;
    CGraphicObject* m_pObject = nullptr;
    int m_nActiveHandle = HitNothing;
    CVoiceItem* m_pNewAnchor = nullptr;
    bool m_bDragging = false;

private:
    void MoveAnchor(CTrackerHost& view, CPoint docPoint);
    void MoveEndAnchor(CTrackerHost& view, CPoint docPoint);
    // The anchor mark (or end mark) in pixels, painted in the mark colour
    // in exclusive-or mode.
    void PaintMark(CDC& dc, const CViewMapping& mapping, bool end);
};

// While an ungroup command replaces a group, trackers ignore mouse moves.
void SetGraphicUngroupActive(bool active);
bool IsGraphicUngroupActive();

// The view whose document holds an anchor drag's records in its open step,
// until the drag's mouse up closes it; null when none. A view that goes away
// forgets itself.
CTrackerHost* GetPendingAnchorChange();
void ForgetPendingAnchorChange(const CTrackerHost* view);
