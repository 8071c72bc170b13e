#include "model/draw/PathBuilder.h"

#include "model/draw/DrawSwitches.h"
#include "platform/dc/DC.h"

#include <cstdlib>

CPathBuilder::CPathBuilder(CDC* dc) : m_dc(dc), m_pathMode(IsGdiPathMode())
{
    if (!m_pathMode) {
        m_points.reserve(kMaxPoints);
        m_points.push_back(CPoint(0, 0));
    }
}

void CPathBuilder::MoveTo(int x, int y)
{
    if (m_pathMode) {
        m_dc->BeginPath();
        m_dc->MoveTo(x, y);
        return;
    }
    m_points.clear();
    m_points.push_back(CPoint(x, y));
}

void CPathBuilder::LineTo(int x, int y)
{
    if (m_pathMode) {
        m_dc->LineTo(x, y);
        return;
    }
    if (int(m_points.size()) < kMaxPoints)
        m_points.push_back(CPoint(x, y));
}

void CPathBuilder::PolyBezierTo(const CPoint* points, int count)
{
    if (m_pathMode) {
        m_dc->PolyBezierTo(points, count);
        return;
    }
    for (int i = 0; i + 2 < count; i += 3) {
        const CPoint start = m_points.empty() ? CPoint(0, 0) : m_points.back();
        AddBezier(start, points[i], points[i + 1], points[i + 2]);
    }
}

void CPathBuilder::CloseFigure()
{
    if (m_pathMode) {
        m_dc->CloseFigure();
        m_dc->EndPath();
        return;
    }
    // Back to the first point, unless the outline already ends there: a
    // repeated point adds nothing to the polygon.
    if (!m_points.empty())
        AddPoint(m_points.front());
}

void CPathBuilder::Fill()
{
    if (m_pathMode)
        m_dc->StrokeAndFillPath();
    else if (m_points.size() >= 2)
        m_dc->Polygon(m_points.data(), int(m_points.size()));
}

void CPathBuilder::AddBezier(CPoint start, CPoint control1, CPoint control2, CPoint end)
{
    auto scaled = [](CPoint p) { return CPoint(p.x * 16, p.y * 16); };
    FlattenBezier(scaled(start), scaled(control1), scaled(control2), scaled(end), 5);
}

void CPathBuilder::FlattenBezier(CPoint p0, CPoint p1, CPoint p2, CPoint p3, int budget)
{
    auto mid = [](CPoint a, CPoint b) { return CPoint((a.x + b.x + 1) / 2, (a.y + b.y + 1) / 2); };
    // Split until the chord is under two pixels or the depth is used up.
    while (budget > 0 && std::abs(p0.x - p3.x) + std::abs(p0.y - p3.y) >= 32) {
        const CPoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
        const CPoint p012 = mid(p01, p12), p123 = mid(p12, p23);
        const CPoint p0123 = mid(p012, p123);
        --budget;
        FlattenBezier(p0, p01, p012, p0123, budget);
        p0 = p0123;
        p1 = p123;
        p2 = p23;
    }
    auto unscaled = [](CPoint p) { return CPoint(p.x / 16, p.y / 16); };
    AddPoint(unscaled(p1));
    AddPoint(unscaled(p2));
    AddPoint(unscaled(p3));
}

void CPathBuilder::AddPoint(CPoint p)
{
    if (int(m_points.size()) >= kMaxPoints)
        return;
    if (!m_points.empty() && m_points.back() == p)
        return;
    m_points.push_back(p);
}
