/*
 * Chooses the signs' colours from the process-wide display state and turns staff-space fractions
 * into device pixels for their strokes.
 */
#include "model/signs/SignDrawing.h"

#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/VoiceItem.h"
#include "platform/dc/DC.h"

#include <algorithm>

bool SignUsesInactiveColor()
{
    return IsItemColorDisplay() && !IsItemCurrentVoice();
}

COLORREF SignStrokeColor(COLORREF elementColor)
{
    return SignUsesInactiveColor() ? g_DisplayColors[1] : elementColor;
}

CSignTextColor::CSignTextColor(CDC& dc, COLORREF elementColor) : m_dc(dc), m_previous(dc.GetTextColor())
{
    if (SignUsesInactiveColor())
        dc.SetTextColor(g_DisplayColors[1]);
    else if (elementColor != 0)
        dc.SetTextColor(elementColor);
}

CSignTextColor::~CSignTextColor()
{
    // Destruction ends the borrowed colour, so the object must go before the dc it refers to.
    m_dc.SetTextColor(m_previous);
}

int SignThinLineWidth(const CViewMapping& mapping, int staffSpace)
{
    // The floor of one pixel keeps the line visible when a small zoom scales it to 0.
    return std::max(1, mapping.ScaleX(3 * staffSpace / 32));
}

int SignScaleX32(const CViewMapping& mapping, int staffSpace, int n32)
{
    return mapping.ScaleX(n32 * staffSpace / 32);
}

void FillSignStroke(CDC& dc, int left, int width, int top, int bottom, COLORREF color)
{
    // Swapping accepts the ends in either order.
    if (bottom < top)
        std::swap(top, bottom);
    dc.FillSolidRect(CRect(left, top, left + width, bottom), color);
}
