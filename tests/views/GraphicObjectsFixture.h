#pragma once
// A score view with graphic objects on its notes, driven with real mouse
// and key events. The objects are a small kind of the tests' own: a box
// hanging at a document offset from its note's anchor point, with a
// tracker that has a handle at each of two corners and moves the whole box
// by its body.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/GraphicTracker.h"
#include "graphics/TrackerHost.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "platform/ui/PointerShapes.h"
#include "tests/views/NoteEntryFixture.h"

#include <QMouseEvent>

#include <string>

namespace objecttest {

class CBoxTracker;

class CBox : public CGraphicObject {
public:
    // offset: the box in document units from the anchor point.
    explicit CBox(const CRect& offset, int type = 6) : m_offset(offset), m_nType(type) {}

    void Serialize(CArchive& ar) override { CGraphicObject::Serialize(ar); }
    CGraphicObject* Clone() const override { return new CBox(*this); }
    int GetType() const override { return m_nType; }
    std::string GetTypeName() const override { return "Box"; }
    bool IsGroup() const override { return m_bGroup; }
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint*) override
    {
        CRect r = GetRect();
        mapping.DocToDeviceRect(r);
        r.NormalizeRect();
        dc.FillSolidRect(r, RGB(255, 160, 160));
        return true;
    }
    CGraphicTracker* CreateTracker() override;
    CRect GetRect() const override
    {
        CRect r = m_offset;
        if (!m_bAbsolute)
            r.OffsetRect(GetAnchorPoint(false));
        return r;
    }
    CRect GetBoundsRect(const CViewMapping& mapping) const override
    {
        CRect r = GetRect();
        mapping.DocToDeviceRect(r);
        r.NormalizeRect();
        r.InflateRect(HandleSize + 1, HandleSize + 1);
        mapping.DeviceToDocRect(r);
        return r;
    }
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override { m_offset.OffsetRect(dx, dy); }
    int GetIconIndex() const override { return 6; }

    CRect m_offset;
    bool m_bGroup = false;
    // The box stands where its offset says, whatever the anchor (a
    // page-level box in the first page's geometry).
    bool m_bAbsolute = false;

private:
    CBox(const CBox&) = default;
    int m_nType;
};

// The working copy is the box where it shows (document units).
class CBoxTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override
    {
        TakeObject(object);
        m_box = Shown(object->GetRect());
    }
    int GetHandleCount() const override { return 2; }
    CPoint GetHandlePoint(int n) const override { return n == 1 ? m_box.TopLeft() : m_box.BottomRight(); }
    int GetHandleCursor(int) const override { return pointer::Cross; }
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override
    {
        CPoint p = devicePoint;
        view.TrackerMapping().DeviceToDocPoint(p);
        if (n == HitBody) {
            m_box.OffsetRect(p.x - m_current.x, p.y - m_current.y);
        } else {
            const CPoint corner(p.x - m_grabOffset.cx, p.y - m_grabOffset.cy);
            if (n == 1) {
                m_box.left = corner.x;
                m_box.top = corner.y;
            } else {
                m_box.right = corner.x;
                m_box.bottom = corner.y;
            }
        }
        m_current = p;
    }
    CSize GetHandleOffset(int) const override { return CSize(0, 0); }
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override
    {
        CRect r = m_box;
        mapping.DocToDeviceRect(r);
        dc.Rectangle(r);
    }
    CRect StoredBox() const { return Stored(m_box); }

    CRect m_box;
};

inline CGraphicTracker* CBox::CreateTracker()
{
    auto* tracker = new CBoxTracker;
    tracker->Attach(this);
    return tracker;
}

inline bool CBox::ApplyTracker(CGraphicTracker& tracker)
{
    CRect r = static_cast<CBoxTracker&>(tracker).StoredBox();
    r.NormalizeRect();
    if (!m_bAbsolute)
        r.OffsetRect(-GetAnchorPoint(false).x, -GetAnchorPoint(false).y);
    const bool changed = r != m_offset;
    m_offset = r;
    return changed;
}

}  // namespace objecttest

class GraphicObjectsTest : public NoteEntryTest {
protected:
    void SetUp() override
    {
        NoteEntryTest::SetUp();
        m_savedDraw = GetMainApp().m_nDraw;
    }
    void TearDown() override
    {
        GetMainApp().m_nDraw = m_savedDraw;
        ScoreView::SetContextMenuRunner({});
        NoteEntryTest::TearDown();
    }

    // Four quarter notes after the signatures (elements 2-5), laid out; the
    // first mouse release lets moves count.
    void FourNotes()
    {
        AddNotes({0, 2, 4, 6});
        view->OnLButtonUp(0, CPoint(0, 0));
    }

    void Reformat()
    {
        score->GetSystem(0)->Format();
        score->LayoutPages(false);
        score->UpdateAllViews(nullptr);
    }

    // A box above the note at element index, offset from its anchor point.
    objecttest::CBox* AddBox(int element, CRect offset = CRect(-300, -1400, 300, -900), int type = 6)
    {
        auto* box = new objecttest::CBox(offset, type);
        ChordAt(element)->AddGraphic(box);
        view->Invalidate(true);
        return box;
    }

    // Window pixels of a document point or rectangle.
    CPoint Pixel(CPoint doc) const
    {
        view->GetMapping().DocToDevicePoint(doc);
        return doc;
    }
    CRect Pixels(CRect doc) const
    {
        view->GetMapping().DocToDeviceRect(doc);
        doc.NormalizeRect();
        return doc;
    }
    int DocX(CPoint pixel) const
    {
        view->GetMapping().DeviceToDocPoint(pixel);
        return pixel.x;
    }
    CPoint Centre(const CGraphicObject* object) const { return Pixels(object->GetRect()).CenterPoint(); }

    // Mouse messages at window pixels.
    QPoint Logical(CPoint device) const
    {
        const double ratio = view->GetDevicePixelRatio();
        return QPoint(int(device.x / ratio), int(device.y / ratio));
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, CPoint at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local(Logical(at));
        QMouseEvent event(type, local, view->viewport()->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void Click(CPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, modifiers);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, modifiers);
    }
    void MoveTo(CPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        Mouse(QEvent::MouseMove, Qt::NoButton, buttons, at);
    }
    // Press at from, move in steps to to, release there.
    void Drag(CPoint from, CPoint to, int steps = 4)
    {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
        for (int i = 1; i <= steps; ++i)
            MoveTo(CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps),
                   Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    }
    void RightClick(CPoint at)
    {
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
        Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
    }

    QRgb PixelAt(CPoint p) { return Surface(view).pixel(p.x, p.y); }

private:
    int m_savedDraw = 16;
};
