/*
 * Drawing helpers that pick the ink colour, grow a document rectangle by device pixels, and keep a
 * staff's music font selected on a device context for the life of a scoped object.
 */
#include "graphics/ObjectDrawing.h"

#include "graphics/GraphicObject.h"
#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/VoiceItem.h"
#include "model/fonts/StaffMusicFont.h"
#include "platform/dc/DC.h"

COLORREF ObjectInkColor(COLORREF color)
{
    // Display colour 1 is the one of inactive voices.
    return IsItemColorDisplay() && !IsItemCurrentVoice() ? g_DisplayColors[1] : color;
}

CRect InflateInPixels(const CRect& rect, const CViewMapping& mapping, int dx, int dy)
{
    CRect r = rect;
    mapping.DocToDeviceRect(r);
    // Ordered before growing: with left greater than right, InflateRect() would bring the sides
    // together instead of moving them apart.
    r.NormalizeRect();
    r.InflateRect(dx, dy);
    mapping.DeviceToDocRect(r);
    return r;
}

CObjectMusicFont::CObjectMusicFont(CDC& dc, const CViewMapping& mapping, const CGraphicObject& object) : m_dc(dc)
{
    CFont font;
    StaffMusicFontRecord(object.GetLineDistance()).CreateGdiFont(font, mapping);
    m_oldFont = dc.SelectObject(font);
    m_oldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    m_oldMode = dc.SetBkMode(TRANSPARENT);
}

CObjectMusicFont::~CObjectMusicFont()
{
    m_dc.SetBkMode(m_oldMode);
    m_dc.SetTextAlign(m_oldAlign);
    m_dc.SelectObject(m_oldFont);
}
