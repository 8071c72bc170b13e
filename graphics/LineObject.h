#pragma once
// The line: the simplest object that spans from its owner to a later note.
// Its start is placed relative to the owner's anchor point and its end
// relative to the end anchor's (the element the anchor offset counts to),
// so a line between two notes follows both when the music moves.
//
// The rectangle, the wavy line, the tuplet bracket and the hairpin derive
// from it and share its two points, rectangle, moving and (all but the
// rectangle) its two-point tracker; the slur, the stave lines, the repeat
// box and the trill line keep their own geometry.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "platform/Color.h"

#include <cstdint>

class CLineObject : public CGraphicObject {
public:
    static constexpr CPoint DefaultStart{-16, -128};
    static constexpr CPoint DefaultEnd{48, -64};

    explicit CLineObject(CVoiceItem* owner = nullptr);

    // Base record, start, end, colour, width byte.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // From the start point to the end point, normalised.
    CRect GetRect() const override;
    // A band one handle size wide around the segment.
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override;
    CPoint GetOrigin() const override { return GetStartPoint(); }
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    // Both points from the two-point tracker; always a change.
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;
    bool HasEndAnchor() const override { return true; }

    // Document points: start from the owner's anchor, end from the end
    // anchor's.
    CPoint GetStartPoint() const;
    CPoint GetEndPoint() const;
    // The two points where a drawing with this override puts them.
    CPoint StartPointFor(const CPoint* positionOverride) const;
    CPoint EndPointFor(const CPoint* positionOverride) const;

    // Object units (1/32 line distance), each relative to its anchor.
    CPoint GetStart() const { return m_start; }
    CPoint GetEnd() const { return m_end; }
    void SetStart(CPoint start) { m_start = start; }
    void SetEnd(CPoint end) { m_end = end; }
    // 1/10 line distance.
    int GetWidth() const { return m_nWidth; }
    void SetWidth(int width) { m_nWidth = uint8_t(width); }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }

protected:
    CLineObject(const CLineObject& other) = default;
    // The line's part of the record (base record first), shared by the kinds
    // that store a line record before their own fields.
    void SerializeLine(CArchive& ar);
    // Takes both points from a two-point tracker; false for another tracker.
    bool TakeTwoPoints(CGraphicTracker& tracker);

    CPoint m_start = DefaultStart;
    CPoint m_end = DefaultEnd;
    uint8_t m_nWidth = 1;
    COLORREF m_color = 0;
};

// The two handles of a line-like object, start (filled) and end (hollow),
// over a working copy of both points in document units where they show.
class CTwoPointTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return 2; }
    CPoint GetHandlePoint(int n) const override { return n == 1 ? m_startPoint : m_endPoint; }
    bool IsHandleHollow(int n) const override { return n == 2; }
    int GetHandleCursor(int n) const override;
    // Handle 1 moves the start, 2 the end, the body both; with Alt an end
    // handle snaps the line to the nearer axis.
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int) const override { return CSize(0, 0); }
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;

    // Where they show (page offset included) and where they are stored.
    CPoint GetStartPoint() const { return m_startPoint; }
    CPoint GetEndPoint() const { return m_endPoint; }
    CPoint StoredStart() const { return Stored(m_startPoint); }
    CPoint StoredEnd() const { return Stored(m_endPoint); }

private:
    CPoint m_startPoint;
    CPoint m_endPoint;
};
