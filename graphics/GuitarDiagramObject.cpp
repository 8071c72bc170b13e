#include "graphics/GuitarDiagramObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicInk.h"
#include "graphics/TrackerHost.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "platform/MulDiv.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "platform/ui/PointerShapes.h"

#include <algorithm>

CGuitarDiagramObject::CGuitarDiagramObject(CVoiceItem* owner) : CGraphicObject(owner) {}

void CGuitarDiagramObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_position).SerializePoint(ar);
    f(m_color).SerializeColor(ar);
    f(m_wLayout).SerializeWord(ar);
    if (ar.IsStoring()) {
        uint32_t packed = 0;
        for (int i = 0; i < FingerCount; ++i)
            packed |= uint32_t(m_fingers[size_t(i)] & 15) << (4 * i);
        ar.WriteDword(packed);
        return;
    }
    const uint32_t packed = ar.ReadDword();
    for (int i = 0; i < FingerCount; ++i)
        m_fingers[size_t(i)] = uint8_t((packed >> (4 * i)) & 15);
    m_pOwner = nullptr;
}

CGraphicObject* CGuitarDiagramObject::Clone() const
{
    auto* copy = new CGuitarDiagramObject(m_pOwner);
    copy->m_attributes = m_attributes;
    copy->m_nStep = m_nStep;
    copy->m_wFlags = m_wFlags;
    copy->m_wLayout = m_wLayout;
    copy->m_fingers = m_fingers;
    copy->m_position = m_position;
    copy->m_color = m_color;
    return copy;
}

int CGuitarDiagramObject::GetType() const
{
    return graphicGuitarDiagram;
}

int CGuitarDiagramObject::DrawnStrings() const
{
    return std::clamp(GetStrings(), 1, MaxLines);
}

int CGuitarDiagramObject::DrawnFrets() const
{
    return std::min(GetFrets(), MaxLines);
}

CSize CGuitarDiagramObject::GetSize() const
{
    const int S = GetStringSpace();
    const int across = (DrawnStrings() - 1) * S;
    const int along = ((m_wLayout & OpenEnds ? 1 : 0) + 2 * GetFretSpacing() + 4) * DrawnFrets() * S / 4;
    return m_wLayout & Vertical ? CSize(across, along) : CSize(along, across);
}

CRect CGuitarDiagramObject::GetRect() const
{
    const CSize size = GetSize();
    const int F = GetFretSpacing();
    CRect r(m_position.x, m_position.y - F, m_position.x + size.cx, m_position.y + size.cy + F);
    UnitsToDoc(r);
    r.OffsetRect(GetAnchorPoint(false));
    return r;
}

void CGuitarDiagramObject::ForEachShape(const CViewMapping& mapping, CPoint origin,
                                        const std::function<void(const Shape&)>& visit, int* penWidth) const
{
    const bool vertical = (m_wLayout & Vertical) != 0;
    const int n = DrawnStrings();
    const int f = DrawnFrets();
    const int S = GetStringSpace();
    const int Fs = MulDiv(S, GetFretSpacing() + 2, 2);

    // Grid point k: the place of string k and of fret line k.
    int stringAt[MaxLines + 1];
    int fretAt[MaxLines + 1];
    for (int k = 0; k <= MaxLines; ++k) {
        CPoint p = vertical ? CPoint(m_position.x + k * S, m_position.y + k * Fs)
                            : CPoint(m_position.x + k * Fs, m_position.y + (n - 1 - k) * S);
        UnitsToDoc(p);
        p.x += origin.x;
        p.y += origin.y;
        mapping.DocToDevicePoint(p);
        stringAt[k] = vertical ? p.x : p.y;
        fretAt[k] = vertical ? p.y : p.x;
    }
    // A point by its place across the strings and along them.
    auto at = [vertical](int across, int along) { return vertical ? CPoint(across, along) : CPoint(along, across); };
    auto box = [&](int across0, int along0, int across1, int along1) {
        const CPoint a = at(across0, along0), b = at(across1, along1);
        CRect r(a.x, a.y, b.x, b.y);
        r.NormalizeRect();
        return r;
    };

    int sDoc = S;
    UnitsToDoc(sDoc);
    const int R = std::max(1, mapping.ScaleX((sDoc + 2) / 3));
    const int H = mapping.ScaleY((sDoc + 1) / 2);
    int nut = 8;
    UnitsToDoc(nut);
    const int T = mapping.ScaleY(nut);
    int pw = 1;
    ThicknessToDevice(pw, mapping);
    if (penWidth)
        *penWidth = pw;

    int end = fretAt[f];
    if (m_wLayout & OpenEnds)
        end += (fretAt[1] - fretAt[0]) / 2;
    for (int i = 0; i < n; ++i)
        visit({Shape::line, at(stringAt[i], fretAt[0]), at(stringAt[i], end)});
    for (int j = 0; j <= f; ++j)
        visit({Shape::line, at(stringAt[0], fretAt[j]), at(stringAt[n - 1], fretAt[j])});

    const bool thickNut = (m_wLayout & ThickNut) != 0;
    if (thickNut) {
        const int lo = std::min(stringAt[0], stringAt[n - 1]) - pw / 2;
        const int hi = std::max(stringAt[0], stringAt[n - 1]) + pw - pw / 2;
        const CRect r = box(lo, fretAt[0] - T, hi, fretAt[0]);
        visit({Shape::fill, r.TopLeft(), r.BottomRight()});
    }
    for (int i = 0; i < n; ++i) {
        const int u = m_fingers[size_t(i)];
        if (u == 0 || u - 1 > f)
            continue;
        const int along = u == 1 ? fretAt[0] - R - (thickNut ? T : 0) : fretAt[u - 1] - H;
        const CPoint c = at(stringAt[i], along);
        visit({u == 1 ? Shape::openCircle : Shape::dot, CPoint(c.x - R, c.y - R), CPoint(c.x + R, c.y + R)});
    }
}

bool CGuitarDiagramObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    const CPoint origin = positionOverride ? *positionOverride : GetAnchorPoint(false);
    const COLORREF ink = GraphicInkColor(m_color);
    int pw = 1;
    ThicknessToDevice(pw, mapping);
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, pw, ink));
    const CBrush own(ink);
    const CBrush oldBrush = dc.SelectObject(own);
    ForEachShape(
        mapping, origin,
        [&](const Shape& s) {
            switch (s.kind) {
            case Shape::line:
                dc.MoveTo(s.from);
                dc.LineTo(s.to);
                break;
            case Shape::fill:
                dc.FillSolidRect(CRect(s.from.x, s.from.y, s.to.x, s.to.y), ink);
                break;
            case Shape::openCircle:
                dc.SelectObject(GetStockBrush(WHITE_BRUSH));
                dc.Ellipse(s.from.x, s.from.y, s.to.x, s.to.y);
                dc.SelectObject(own);
                break;
            case Shape::dot:
                dc.Ellipse(s.from.x, s.from.y, s.to.x, s.to.y);
                break;
            }
        },
        nullptr);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    return true;
}

CRect CGuitarDiagramObject::GetBoundsRect(const CViewMapping& mapping) const
{
    CRect pixels = GetRect();
    mapping.DocToDeviceRect(pixels);
    pixels.NormalizeRect();
    int pw = 1;
    ForEachShape(
        mapping, GetAnchorPoint(false),
        [&](const Shape& s) {
            pixels = CRect(std::min({pixels.left, s.from.x, s.to.x}), std::min({pixels.top, s.from.y, s.to.y}),
                           std::max({pixels.right, s.from.x, s.to.x}), std::max({pixels.bottom, s.from.y, s.to.y}));
        },
        &pw);
    // The pen reaches half its width past a line, and GDI's rounding one
    // pixel more.
    pixels.InflateRect(pw + 1, pw + 1);
    mapping.DeviceToDocRect(pixels);
    return pixels;
}

bool CGuitarDiagramObject::ApplyTracker(CGraphicTracker& tracker)
{
    const CRect r = static_cast<CGuitarTracker&>(tracker).StoredRect();
    const CPoint a = GetAnchorPoint(false);
    CPoint p(r.left - a.x, r.top - a.y);
    DocToUnits(p);
    p.y += GetFretSpacing();
    m_position = p;
    return true;
}

void CGuitarDiagramObject::Offset(int dx, int dy)
{
    OffsetInUnits(m_position, dx, dy);
}

CGraphicTracker* CGuitarDiagramObject::CreateTracker()
{
    auto* tracker = new CGuitarTracker;
    tracker->Attach(this);
    return tracker;
}

// ---------------------------------------------------------------- tracker

