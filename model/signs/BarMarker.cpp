/*
 * Draws the computed bar line as one thin stroke ending at the element's x and derives its extents
 * and spaces from the staff space.
 */
#include "model/signs/BarMarker.h"

#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "model/signs/Barline.h"
#include "model/signs/SignDrawing.h"
#include "model/signs/SignEnvironment.h"
#include "platform/dc/DC.h"

void CBarMarker::Serialize(CArchive&) {}

CVoiceItem* CBarMarker::Clone() const
{
    CBarMarker* copy = new CBarMarker(m_colourChoice);
    CopyBaseTo(*copy);
    return copy;
}

int CBarMarker::GetLeftExtent() const { return GetStaffSpace() / 2; }
int CBarMarker::GetRightExtent() const { return GetStaffSpace() / 2; }
// Multiplying before dividing keeps precision: a staff space of 60 and a setting of 8 give 480 /
// 32 = 15.
int CBarMarker::GetLeftSpace() const { return GetStaffSpace() * GetBarlineNoteSpace(1) / 32; }
int CBarMarker::GetRightSpace() const { return GetStaffSpace() * GetBarlineNoteSpace(2) / 32; }

void CBarMarker::Draw(CDC& dc, const CViewMapping& mapping)
{
    if (!IsMusicPass())
        return;
    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const CSignStaffGeometry staff = GetSignEnvironment().GetStaffGeometry(m_pOwner);
    COLORREF color = RGB(0, 0, 0);
    if (IsItemColorDisplay())
        color = g_DisplayColors[m_colourChoice == 0 ? 2 : 3];
    const int w = SignThinLineWidth(mapping, s);
    // The left edge is moved back by the stroke's width after mapping, so the right edge stays on
    // the element's x at every zoom.
    FillSignStroke(dc, mapping.DocToDeviceX(origin.x + m_x) - w, w, mapping.DocToDeviceY(staff.barlineTop),
                   mapping.DocToDeviceY(staff.barlineBottom), color);
}
