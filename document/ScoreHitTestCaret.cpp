// Where the caret of a score address stands.
#include "document/Score.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/templates/TemplateSystem.h"

// Places the caret for a score address, first as a document point and then as a device rectangle.
// The rectangle is built on the point at the element's left edge, except on a chord, which
// supplies its own lyric caret from the verse and character. An address that leads to no voice
// gives the point (0, 0), and an empty voice gives the system's left edge at the staff's y.
CPoint Score::GetCursorPoint(const ScoreAddress& address, int mode) const
{
    const CSystem* system = GetSystem(address.system);
    const CStaff* staff = system ? system->GetStaff(address.staff) : nullptr;
    const CVoice* voice = staff ? staff->GetVoice(address.voice) : nullptr;
    if (!voice)
        return CPoint(0, 0);
    const CPoint origin = system->GetOrigin();
    const int y = origin.y + staff->GetY();
    if (voice->IsEmpty())
        return CPoint(origin.x, y);
    const bool atEnd = address.element >= voice->GetCount();
    // An index past the end uses the last element and a negative one the first: with three
    // elements, index 3 reads element 2.
    const CVoiceItem* element = voice->GetAt(atEnd ? voice->GetCount() - 1 : std::max(address.element, 0));
    if (mode == 2)
        return CPoint(system->GetXAtTime(element->GetStart()), y);
    const int x = origin.x + element->GetX(false);
    // Tested before mode -1, so a caret past the end stands behind the last element whatever side
    // was asked for; only mode 2 has returned earlier.
    if (atEnd || mode == 1)
        return CPoint(x + element->GetRightSpace(), y);
    if (mode == -1)
        return CPoint(x - element->GetLeftExtent(), y);
    return CPoint(x, y);
}

CSize Score::GetCaretSize() const
{
    return CSize(50, 4 * m_pTemplate->m_nNormalLine);
}

CRect Score::GetCaretRect(const CViewMapping& mapping, const ScoreAddress& address, int verse, int character) const
{
    const CVoice* voice = GetVoice(address);
    const CVoiceItem* element = voice ? voice->GetAt(address.element) : nullptr;
    if (element && element->IsChord())
        return static_cast<const CChord*>(element)->GetLyricCaretRect(mapping, verse, character);
    const CPoint point = GetCursorPoint(address, -1);
    const CStaff* staff = GetStaff(address.system, address.staff);
    const int space = staff ? staff->GetSpace() : m_pTemplate->m_nNormalLine;
    const CSize size = GetCaretSize();
    // The staff's y is its middle line and y grows downwards: a caret four
    // spaces high covers the five lines from the top one.
    const int top = point.y - 2 * space;
    // With a space and m_nNormalLine of 100 and the point at y 1000, the caret runs from 800 to
    // 1200 before the conversion to device units.
    CRect caret(point.x, top, point.x + size.cx, top + size.cy);
    mapping.DocToDeviceRect(caret);
    return caret;
}
