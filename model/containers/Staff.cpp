/*
 * Keeps the voices of one staff and owns them: it creates, copies, inserts, splits and joins them,
 * and deletes those it still holds when it is destroyed. Voices of two staves are matched by
 * index, so splitting and joining first make sure that both sides have a voice at each index.
 * Template, line spacing and page position come from the owning system, with defaults when there
 * is none. The geometry methods combine these with the stored offsets to give rectangles, voice
 * bands and margin positions.
 */
#include "model/containers/Staff.h"

#include "model/containers/SignCodes.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/templates/TemplateSystem.h"

#include <algorithm>

CStaff::CStaff(CSystem* owner) : m_pOwner(owner)
{
}

// The first clef is a treble clef whatever the template says; AddVoice is the method that follows
// the template.
CStaff::CStaff(CSystem* owner, bool withClef) : m_pOwner(owner)
{
    CVoice* voice = new CVoice(this);
    if (withClef)
        voice->InsertElement(new CClef(CClefCode::TrebleCode));
    m_voices.push_back(voice);
}

// Takes over colour, template index, extra space and voices, but not the metrics, meter, current
// voice or ink room. Clone is the copy that carries those too.
CStaff::CStaff(CSystem* owner, const CStaff& other)
    : m_color(other.m_color),
      m_nTemplateIndex(other.m_nTemplateIndex),
      m_pOwner(owner),
      m_nExtraAbove(other.m_nExtraAbove),
      m_nExtraBelow(other.m_nExtraBelow)
{
    m_voices.reserve(other.m_voices.size());
    for (const CVoice* voice : other.m_voices)
        m_voices.push_back(new CVoice(this, *voice));
}

CStaff::~CStaff()
{
    DeleteVoices();
}

void CStaff::DeleteVoices()
{
    std::vector<CVoice*> voices;
    // The list is emptied before the first delete, so the staff never lists a voice that is
    // already destroyed.
    voices.swap(m_voices);
    for (CVoice* voice : voices)
        delete voice;
}

// The copy names the same system as its owner but is not inserted there; the caller owns it and
// has to place it.
CStaff* CStaff::Clone() const
{
    CStaff* staff = new CStaff(m_pOwner);
    staff->m_color = m_color;
    staff->m_meter = m_meter;
    staff->m_nTemplateIndex = m_nTemplateIndex;
    staff->SetMetrics(GetMetrics());
    staff->m_nExtraAbove = m_nExtraAbove;
    staff->m_nExtraBelow = m_nExtraBelow;
    staff->m_nCurrentVoice = m_nCurrentVoice;
    staff->m_nInkRoom = m_nInkRoom;
    staff->m_voices.reserve(m_voices.size());
    for (const CVoice* voice : m_voices) {
        CVoice* copy = voice->Clone();
        // Makes the copied voice find its template and position through the new staff.
        copy->SetOwner(staff);
        staff->m_voices.push_back(copy);
    }
    return staff;
}

CStaff::Metrics CStaff::GetMetrics() const
{
    Metrics m;
    m.y = m_nY;
    m.spaceAbove = m_nSpaceAbove;
    m.spaceBelow = m_nSpaceBelow;
    m.barlineTop = m_nBarlineTop;
    m.topLine = m_nTopLine;
    m.barlineBottom = m_nBarlineBottom;
    m.bottomLine = m_nBottomLine;
    m.nextTopLine = m_nNextTopLine;
    return m;
}

void CStaff::SetMetrics(const Metrics& m)
{
    m_nY = m.y;
    m_nSpaceAbove = m.spaceAbove;
    m_nSpaceBelow = m.spaceBelow;
    m_nBarlineTop = m.barlineTop;
    // Metrics carries a single top line, which sets both members.
    m_nTopLine = m_nTopLine2 = m.topLine;
    m_nBarlineBottom = m.barlineBottom;
    m_nBottomLine = m.bottomLine;
    m_nNextTopLine = m.nextTopLine;
}

// Voices.

CVoice* CStaff::GetVoice(int n) const
{
    return n >= 0 && n < GetVoiceCount() ? m_voices[size_t(n)] : nullptr;
}

int CStaff::IndexOfVoice(const CVoice* voice) const
{
    const auto it = std::find(m_voices.begin(), m_voices.end(), voice);
    return it == m_voices.end() ? -1 : int(it - m_voices.begin());
}

// Takes ownership of the voice. An index out of range appends, which is why callers pass -1 for
// "at the end".
void CStaff::InsertVoiceAt(int index, CVoice* voice)
{
    if (index < 0 || index > GetVoiceCount())
        index = GetVoiceCount();
    voice->SetOwner(this);
    m_voices.insert(m_voices.begin() + index, voice);
}

// Hands ownership to the caller. The voice's owner pointer is not touched here.
CVoice* CStaff::RemoveVoiceAt(int index)
{
    if (index < 0 || index >= GetVoiceCount())
        return nullptr;
    CVoice* voice = m_voices[size_t(index)];
    m_voices.erase(m_voices.begin() + index);
    return voice;
}

// Adds a voice with a clef and returns the index it really got. With withSignatures, the clef, key
// and meter that open the first voice are repeated in the new one; otherwise it gets just the
// template's clef.
int CStaff::AddVoice(int index, bool withSignatures)
{
    CClefCode clef = GetTemplateClef();
    const CVoiceItem* key = nullptr;
    const CVoiceItem* meter = nullptr;
    if (withSignatures && !m_voices.empty()) {
        for (const CVoiceItem* element : m_voices.front()->GetElements()) {
            // Only signatures ahead of the first element with a duration count, so a later key
            // change is ignored. If several of a kind stand there, the last one wins.
            if (element->HasDuration())
                break;
            switch (element->GetType()) {
            case CVoiceItem::typeClef: clef = ClefCodeOf(element); break;
            case CVoiceItem::typeKeySig: key = element; break;
            case CVoiceItem::typeTimeSig: meter = element; break;
            default: break;
            }
        }
    }
    CVoice* voice = new CVoice(this);
    // New elements are built from the codes, because the first voice keeps its own.
    voice->InsertElement(new CClef(clef.GetCode()));
    if (key)
        voice->InsertElement(new CKeySig(uint8_t(KeyCodeOf(key).GetCode())));
    if (meter)
        voice->InsertElement(new CTimeSig(MeterCodeOf(meter).GetWord()));
    // Resolved before the insertion so that the returned value is exact: -1 on a staff of two
    // voices returns 2.
    if (index < 0 || index > GetVoiceCount())
        index = GetVoiceCount();
    m_voices.insert(m_voices.begin() + index, voice);
    return index;
}

void CStaff::SplitAt(CDuration time, int rank, CStaff& other)
{
    for (int i = 0; i < GetVoiceCount(); ++i) {
        // A voice missing in other is built from its counterpart here. As i rises by one, each
        // pass needs at most one new voice, and the index used below always exists.
        if (i >= other.GetVoiceCount())
            other.InsertVoiceAt(-1, new CVoice(&other, *m_voices[size_t(i)]));
        m_voices[size_t(i)]->SplitAt(time, rank, *other.m_voices[size_t(i)]);
    }
}

// Evens out the voice counts, then joins the voices pairwise. At most one of the two loops runs:
// with 1 voice here and 3 in other, this staff gains two. Note that other may gain voices as well.
void CStaff::Append(CStaff& other)
{
    while (GetVoiceCount() < other.GetVoiceCount())
        AddVoice(-1, true);
    while (other.GetVoiceCount() < GetVoiceCount())
        other.AddVoice(-1, true);
    for (int i = 0; i < GetVoiceCount(); ++i)
        m_voices[size_t(i)]->Append(*other.m_voices[size_t(i)]);
}

// Template and geometry.

const CTemplateSystem& CStaff::GetTemplateSystem() const
{
    return m_pOwner ? m_pOwner->GetTemplateSystem() : GetDefaultTemplateSystem();
}

const CStaveTemplate& CStaff::GetTemplate() const
{
    const CTemplateSystem& templates = GetTemplateSystem();
    // Readers refuse indexes past the count; an index left stale by an edit
    // still names a template.
    const int n = std::clamp(int(m_nTemplateIndex), 0, std::max(templates.GetCount() - 1, 0));
    // An index of 7 among 3 templates becomes 2. With no templates the std::max keeps the upper
    // bound at 0, as std::clamp needs bounds in order.
    const CStaveTemplate* stave = templates.GetTemplate(n);
    if (stave)
        return *stave;
    // Static, since the method returns a reference that must outlive the call.
    static const CStaveTemplate fallback;
    return fallback;
}

CClefCode CStaff::GetTemplateClef() const
{
    return GetTemplate().m_clef;
}

int CStaff::GetSpace() const
{
    return GetTemplate().GetLineSpacing(GetTemplateSystem());
}

CPoint CStaff::GetOrigin() const
{
    const CPoint origin = m_pOwner ? m_pOwner->GetOrigin() : CPoint(0, 0);
    return CPoint(origin.x, origin.y + m_nY);
}

int CStaff::IndexInSystem() const
{
    return m_pOwner ? m_pOwner->IndexOfStaff(this) : -1;
}

// The area belonging to the staff, starting at x = 0 rather than at the system's left edge. The
// outer staves also take half the system distance: origin 3000, space above 400 and distance 1000
// give a top of 2100. In the score's first system the top staff reaches up to 0.
CRect CStaff::GetRect() const
{
    const CPoint origin = GetOrigin();
    const int right = origin.x + (m_pOwner ? m_pOwner->GetLineWidth() : 0);
    CRect rect(0, origin.y - m_nSpaceAbove, right, origin.y + m_nSpaceBelow);
    const int index = IndexInSystem();
    // An index of 0 or more also proves that m_pOwner is not null.
    if (index >= 0) {
        const int half = GetTemplateSystem().GetSystemDistance() / 2;
        if (index == 0)
            rect.top = m_pOwner->IsFirstOfScore() ? 0 : rect.top - half;
        if (index == m_pOwner->GetStaffCount() - 1)
            rect.bottom += half;
    }
    return rect;
}

// Gives the band of voice n as offsets from the staff origin. The outer bands run to the staff's
// full space; boundary(k) separates voice k from k + 1. With s = 100, four voices meet at -200, 0
// and 200, and six voices, packed twice as tightly, at -200, -100, 0, 100 and 200.
void CStaff::GetVoiceBand(int n, int& top, int& bottom) const
{
    const int s = GetSpace();
    const int c = GetVoiceCount();
    auto boundary = [&](int k) { return c == 6 ? -2 * s + s * k : s * (2 - c) + 2 * s * k; };
    top = n <= 0 ? -m_nSpaceAbove : boundary(n - 1);
    bottom = n >= c - 1 ? m_nSpaceBelow : boundary(n);
}

// The inverse of GetVoiceBand, with y measured from the staff origin. Four voices with s = 100
// turn y = 50 into 450 / 200 = 2. The two methods must change together.
int CStaff::VoiceFromY(int y) const
{
    const int c = GetVoiceCount();
    if (c <= 1)
        return 0;
    const int s = SafeLineDivisor(GetSpace());
    int v;
    if (c == 2)
        v = y > 0 ? 1 : 0;
    else if (c == 6)
        v = (y + 3 * s) / s;
    else
        v = (y + c * s) / (2 * s);
    // Positions beyond the outer bands go to the nearest voice.
    return std::clamp(v, 0, c - 1);
}

void CStaff::GetMarginMetrics(const CViewMapping& mapping, const CStaffViewFlags& flags, int& x0, int& x1, int& top,
                              int& templateTop, int& templateBottom, int& bottom) const
{
    // The left edge of the page content: the system origin less its indent.
    const int contentLeft = m_pOwner ? m_pOwner->GetOrigin().x - m_pOwner->GetIndent() : 0;
    x0 = mapping.DocToDeviceX(contentLeft);
    // The strip scales with the zoom but is never wider than 12 device units.
    const int width = std::min(mapping.ScaleX(240), 12);
    // In page view the strip moves outside the content: with the content at 100 and width 12 it
    // spans 87 to 99 instead of 100 to 112.
    if (flags.pageView)
        x0 -= width + 1;
    x1 = x0 + width;

    const CStaveTemplate& stave = GetTemplate();
    // Template spaces are counted in units of nl, while m_nSpaceAbove is already in document
    // units. With nl = 200, a template space below of 3 and 2 extra, templateBottom lies 600 below
    // the origin and bottom 1000.
    const int nl = GetTemplateSystem().m_nNormalLine;
    const int ref = GetOrigin().y;
    top = mapping.DocToDeviceY(ref - m_nSpaceAbove);
    templateTop = mapping.DocToDeviceY(ref - nl * stave.m_nSpaceAbove);
    templateBottom = mapping.DocToDeviceY(ref + nl * stave.m_nSpaceBelow);
    bottom = mapping.DocToDeviceY(ref + nl * (stave.m_nSpaceBelow + m_nExtraBelow));
}
