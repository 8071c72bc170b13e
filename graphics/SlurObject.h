#pragma once
// A slur or phrasing curve: a filled crescent between two cubic Bezier
// edges from the owner to the element its anchor offset names. Its start
// point and first control point hang on the owner's anchor, its second
// control point and end point on the end anchor's. It can be dashed, fit
// itself to the notes it spans, and be mirrored between above and below
// the notes.
#include "graphics/GraphicObject.h"
#include "graphics/NoteSpan.h"
#include "graphics/GraphicTracker.h"
#include "platform/Color.h"

#include <climits>
#include <cstdint>
#include <vector>

class CSlurObject : public CGraphicObject {
public:
    static constexpr uint8_t DashLengthMask = 0x7F;
    static constexpr uint8_t NoAdaptBit = 0x80;

    explicit CSlurObject(CVoiceItem* owner = nullptr);

    // Base record, the four points, colour, then end thickness, middle
    // thickness, dash space and dash flags.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // The four points' bounding box, control points included.
    CRect GetRect() const override;
    // A band one handle size each side of the curve, measured across the
    // chord.
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override;
    // The start point.
    CPoint GetOrigin() const override;
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    // The four points from a slur tracker; always a change.
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;
    bool HasEndAnchor() const override { return true; }
    // Fits the four points to the spanned notes, unless adjusting slurs is
    // off or the slur keeps its shape.
    void AdaptToNotes() override;
    void AdaptToChangedNotes() override;
    void ForgetNotesSeen() override { m_notesSeen.Forget(); }

    // Flips the slur between above and below the notes.
    void Mirror();

    // The points in object units: P0, C1 from the start anchor, C2, P3
    // from the end anchor (index 0 to 3).
    CPoint GetPoint(int i) const { return m_points[i & 3]; }
    void SetPoint(int i, CPoint p) { m_points[i & 3] = p; }
    // The four points in document units (anchors added) as a drawing with
    // this override places them.
    void GetDocPoints(const CPoint* positionOverride, CPoint points[4]) const;

    int GetEndThickness() const { return m_nEndThickness; }
    int GetMiddleThickness() const { return m_nMiddleThickness; }
    int GetDashSpace() const { return m_nDashSpace; }
    int GetDashFlags() const { return m_nDashFlags; }
    void SetEndThickness(int t) { m_nEndThickness = uint8_t(t); }
    void SetMiddleThickness(int t) { m_nMiddleThickness = uint8_t(t); }
    void SetDashSpace(int space) { m_nDashSpace = uint8_t(space); }
    void SetDashFlags(int flags) { m_nDashFlags = uint8_t(flags); }
    int GetDashLength() const { return m_nDashFlags & DashLengthMask; }
    bool KeepsShape() const { return (m_nDashFlags & NoAdaptBit) != 0; }
    bool IsDashed() const { return m_nDashSpace != 0 && GetDashLength() != 100; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }

    // Thickness at the ends and at the control points in pixels as drawn.
    int EndThicknessPixels(const CViewMapping& mapping) const;
    int MiddleThicknessPixels(const CViewMapping& mapping) const;

    // The gaps of a dashed slur over a width of w pixels: gap k runs from
    // gaps[2k] to gaps[2k + 1], measured from the left edge; only those
    // that reach into from ... to (the part that can show) when given.
    std::vector<int> DashGaps(const CViewMapping& mapping, int w, int from = 0, int to = INT32_MAX) const;

protected:
    CSlurObject(const CSlurObject& other) = default;

private:
    // The line distance the thicknesses are drawn with.
    int DrawSpace() const;

    CPoint m_points[4] = {{-16, 0}, {64, -96}, {-64, -96}, {16, 0}};
    uint8_t m_nEndThickness = 0;
    uint8_t m_nMiddleThickness = 6;
    uint8_t m_nDashSpace = 0;
    uint8_t m_nDashFlags = 100;
    COLORREF m_color = 0;
    // What the last re-layout saw of the notes (not stored).
    CNoteSpanKey m_notesSeen;
};

// The slur's handles: 1 the start point, 2 and 3 the control points, 4 the
// end point. The control points are kept relative to the chord (an angle
// from its direction and a ratio of its length), so they turn and scale
// with the chord when an end moves. With Alt, dragging one control point
// mirrors the other.
class CSlurTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return 4; }
    CPoint GetHandlePoint(int n) const override;
    bool IsHandleHollow(int n) const override { return n == 3 || n == 4; }
    int GetHandleCursor(int n) const override;
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int) const override { return CSize(0, 0); }
    // The curve and the two control lines.
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;

    // The four points where they show, and where they are stored.
    void GetShownPoints(CPoint points[4]) const;
    void GetStoredPoints(CPoint points[4]) const;
    double GetAngle(int control) const { return control == 1 ? m_angle1 : m_angle2; }
    double GetRatio(int control) const { return control == 1 ? m_ratio1 : m_ratio2; }

private:
    // The control point of a polar pair about from, towards to.
    static CPoint ControlPoint(CPoint from, CPoint to, double angle, double ratio);
    // The polar pair of a control point about from, towards to.
    static void Polar(CPoint from, CPoint to, CPoint control, double& angle, double& ratio);

    CPoint m_p0;
    CPoint m_p3;
    double m_angle1 = 0;
    double m_ratio1 = 1;
    double m_angle2 = 0;
    double m_ratio2 = 1;
};
