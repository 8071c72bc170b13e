#include "graphics/WavyLineObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/ObjectDrawing.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/PathBuilder.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <cmath>

namespace {

// Longer than any page holds; only a damaged record asks for more periods.
constexpr int kMaxPeriods = 100000;

int Distance(CPoint a, CPoint b)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    return int(std::min(std::sqrt(dx * dx + dy * dy), 2147483647.0));
}

}  // namespace

CWavyLineObject::CWavyLineObject(CVoiceItem* owner) : CLineObject(owner)
{
    m_start = CPoint(-96, 16);
    m_end = CPoint(16, 16);
}

void CWavyLineObject::Serialize(CArchive& ar)
{
    SerializeLine(ar);
    CArchiveField f;
    f(m_nWavelength).SerializeByte(ar);
    f(m_bKeepShape).SerializeByte(ar);
}

CGraphicObject* CWavyLineObject::Clone() const
{
    return new CWavyLineObject(*this);
}

int CWavyLineObject::GetType() const
{
    return graphicWavyLine;
}

int CWavyLineObject::GetPeriodCount(const CPoint* positionOverride) const
{
    CPoint s = StartPointFor(positionOverride);
    CPoint e = EndPointFor(positionOverride);
    DocToUnits(s);
    DocToUnits(e);
    const int length = Distance(s, e);
    const int wavelength = std::max<int>(m_nWavelength, 1);
    return std::clamp((length + wavelength / 2) / wavelength, 1, kMaxPeriods);
}

CPoint CWavyLineObject::GetDrawnEnd(const CPoint* positionOverride) const
{
    const CPoint start = StartPointFor(positionOverride);
    const CPoint end = EndPointFor(positionOverride);
    if (!m_bKeepShape)
        return end;
    CPoint s = start, e = end;
    DocToUnits(s);
    DocToUnits(e);
    const int length = Distance(s, e);
    if (length == 0)
        return end;  // no direction to lengthen it in
    const int whole = std::max<int>(m_nWavelength, 1) * GetPeriodCount(positionOverride);
    return CPoint(start.x + MulDiv(end.x - start.x, whole, length), start.y + MulDiv(end.y - start.y, whole, length));
}

bool CWavyLineObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    const CPoint start = StartPointFor(positionOverride);
    const CPoint end = GetDrawnEnd(positionOverride);
    const int count = GetPeriodCount(positionOverride);
    const COLORREF color = ObjectInkColor(m_color);
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 1, color));
    const CBrush oldBrush = dc.SelectObject(CBrush(color));
    auto pointAt = [&](int i) {
        return CPoint(int((int64_t(i) * end.x + int64_t(count - i) * start.x) / count),
                      int((int64_t(i) * end.y + int64_t(count - i) * start.y) / count));
    };
    // Periods wholly outside the clip are left out: a wave is no taller
    // than its length.
    CRect clip;
    dc.GetClipBox(clip);
    CPoint from = start;
    for (int i = 1; i <= count; ++i) {
        const CPoint to = pointAt(i);
        CRect box(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y));
        const int reach = std::max(box.Width(), box.Height());
        box.InflateRect(reach, reach);
        mapping.DocToDeviceRect(box);
        box.NormalizeRect();
        if (box.right >= clip.left && box.left <= clip.right && box.bottom >= clip.top && box.top <= clip.bottom)
            DrawWavePeriod(dc, mapping, from, to);
        from = to;
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return true;
}

void DrawWavePeriod(CDC& dc, const CViewMapping& mapping, CPoint a, CPoint b)
{
    const int L = Distance(a, b);
    if (L == 0)
        return;
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int c = (L + 1) / 2;
    const int d = (3 * L + 4) / 8;
    const int e = (L + 8) / 16;
    // (u, v): u along a to b, v across it.
    auto at = [&](int u, int v) {
        CPoint p(a.x + MulDiv(u, dx, L) - MulDiv(v, dy, L), a.y + MulDiv(u, dy, L) + MulDiv(v, dx, L));
        mapping.DocToDevicePoint(p);
        return p;
    };
    CPathBuilder path(&dc);
    const CPoint p0 = at(0, 0);
    path.MoveTo(p0.x, p0.y);
    const CPoint first[3] = {at(c, -c), at(c, c), at(L, 0)};
    path.PolyBezierTo(first, 3);
    const CPoint turn = at(L, e);
    path.LineTo(turn.x, turn.y);
    const CPoint back[3] = {at(d, L + e - d), at(d, e - d), at(0, e)};
    path.PolyBezierTo(back, 3);
    path.CloseFigure();
    path.Fill();
}
