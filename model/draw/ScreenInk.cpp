#include "model/draw/ScreenInk.h"

#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

namespace {

void Unite(CRect& into, const CRect& r)
{
    if (r.IsRectEmpty())
        return;
    if (into.IsRectEmpty())
        into = r;
    else
        into.UnionRect(into, r);
}

}  // namespace

void CScreenInk::Add(const CRect& doc)
{
    m_bCurrent = true;
    Unite(m_shown, doc);
    if (m_bRepainting)
        Unite(m_repainted, doc);
}

void CScreenInk::BeginRepaint()
{
    m_bRepainting = true;
    m_repainted = CRect();
}

void CScreenInk::EndRepaint()
{
    m_bRepainting = false;
    if (!m_repainted.IsRectEmpty())
        m_shown = m_repainted;
    m_repainted = CRect();
}

CInkMeasure::CInkMeasure(CDC& dc, const CViewMapping& mapping, CScreenInk& ink)
    : m_dc(dc), m_mapping(mapping), m_ink(ink), m_bOn(dc.GetDeviceKind() == DeviceKind::WindowSurface)
{
    if (!m_bOn)
        return;
    // An enclosing measure goes on with what it had.
    m_saved = m_dc.GetBoundsRect(m_savedBounds, DCB_RESET);
    m_dc.SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE);
}

CInkMeasure::~CInkMeasure()
{
    if (!m_bOn)
        return;
    CRect drawn;
    m_dc.GetBoundsRect(drawn, DCB_RESET);
    // The context goes on as it was, an enclosing accumulation with this
    // drawing in it.
    const bool enclosing = (m_saved & DCB_ENABLE) != 0;
    m_dc.SetBoundsRect(&m_savedBounds, DCB_ACCUMULATE | (enclosing ? DCB_ENABLE : DCB_DISABLE));
    if (drawn.IsRectEmpty()) {
        // Measured, and nothing drawn: the part reaches nowhere now.
        m_ink.Add(CRect());
        return;
    }
    if (enclosing)
        m_dc.SetBoundsRect(&drawn, DCB_ACCUMULATE);
    drawn.InflateRect(1, 1);
    m_mapping.DeviceToDocRect(drawn);
    drawn.NormalizeRect();
    m_ink.Add(drawn);
}
