#pragma once
// A closed polygon of any number of corners on one element (no end
// anchor), outlined and optionally filled. Its sheet can make it a regular
// polygon or a star and mirror, rotate and scale it about its centroid.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "platform/Color.h"

#include <cstdint>
#include <vector>

class CPolygonObject : public CGraphicObject {
public:
    // With an owner the corners start as the regular polygon; the factory's
    // object (no owner) leaves them at the origin for its record to fill.
    explicit CPolygonObject(CVoiceItem* owner = nullptr, int corners = 3);

    // Base record, corner count, the corners, filled byte, outline width
    // byte, fill colour, outline colour. The count is checked against the
    // bytes left, so a damaged file cannot make a huge array.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // The corners' bounding box; the empty rectangle at the anchor for a
    // polygon without corners.
    CRect GetRect() const override;
    // The inside of the polygon (alternate filling); nothing without
    // corners.
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override;
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;

    int GetCornerCount() const { return int(m_corners.size()); }
    const std::vector<CPoint>& GetCorners() const { return m_corners; }
    void SetCorners(std::vector<CPoint> corners) { m_corners = std::move(corners); }
    bool IsFilled() const { return m_bFilled != 0; }
    void SetFilled(bool filled) { m_bFilled = filled ? 1 : 0; }
    COLORREF GetFillColor() const { return m_fillColor; }
    void SetFillColor(COLORREF color) { m_fillColor = color; }
    // 1/10 line distance; 0 no outline.
    int GetWidth() const { return m_nWidth; }
    void SetWidth(int width) { m_nWidth = uint8_t(width); }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }

    // n corners on a circle of two line distances, the first straight above
    // the anchor, clockwise on screen.
    void MakeRegular(int n);
    // Outer corners 100/32 line distances from the anchor and inner ones
    // (100 - notch)/32, alternating, the first outer one straight above;
    // with an odd count the last corner stays where it was.
    void MakeStar(int notchPercent);
    // Integer means of the corners; (0, 0) without corners.
    CPoint GetCentroid() const;
    // About the centroid: mirror (1 up-down, 2 left-right), rotation by an
    // angle in degrees anticlockwise on screen, then the two scales (each
    // only when numerator and denominator differ). Nothing without corners.
    void Transform(int mirror, int degrees, int widthNum, int widthDen, int heightNum, int heightDen);

protected:
    CPolygonObject(const CPolygonObject& other) = default;

private:
    std::vector<CPoint> m_corners;
    uint8_t m_bFilled = 1;
    COLORREF m_fillColor = RGB(255, 255, 255);
    uint8_t m_nWidth = 1;
    COLORREF m_color = 0;
};

// One handle per corner, each sitting outside the polygon (away from the
// centroid); the body moves every corner.
class CPolygonTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return int(m_corners.size()); }
    CPoint GetHandlePoint(int n) const override;
    int GetHandleCursor(int n) const override;
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int n) const override;
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;

    // Where the corners show, and where they are stored.
    const std::vector<CPoint>& GetCorners() const { return m_corners; }
    std::vector<CPoint> StoredCorners() const;

private:
    std::vector<CPoint> m_corners;
    std::vector<CSize> m_offsets;
};
