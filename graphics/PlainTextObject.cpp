/*
 * Stores, measures, draws and drags a block of text lines. Measure() fills the cached width, line
 * height, ascent and alignment offset that GetRect(), ApplyTracker() and the tracker's rectangle
 * read, so it has to run after a change of text, font, alignment or staff size before those are
 * used. Draw() and the tracker's Attach() call it themselves. The tracker drags a document
 * rectangle shifted by its page offset, and ApplyTracker() turns that rectangle's top left corner
 * back into the stored position.
 */
#include "graphics/PlainTextObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicInk.h"
#include "graphics/TrackerHost.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/DurationItem.h"
#include "platform/MulDiv.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"
#include "platform/ui/PointerShapes.h"

#include <QImage>

#include <algorithm>
#include <memory>

namespace {

// The desktop's context at 100 %: texts measure the same on every screen.
CDC& MeasuringContext()
{
    // The surface is declared before the context drawing on it, and both live until the program
    // ends. All texts share this one context, so a font selected here has to be put back.
    static QImage surface(8, 8, QImage::Format_RGB32);
    static CImageDC dc(surface, DeviceKind::Memory, CViewMapping::kDesktopDpi, CViewMapping::kDesktopDpi);
    return dc;
}

uint32_t AlignFlags(int alignment)
{
    switch (alignment) {
    case CPlainTextObject::alignCenter: return TA_BASELINE | TA_CENTER;
    case CPlainTextObject::alignRight: return TA_BASELINE | TA_RIGHT;
    default: return TA_BASELINE | TA_LEFT;
    }
}

// A breath mark is a comma above and right of its note.
CGraphicObject* MakeBreathMark(CVoiceItem* owner)
{
    auto* mark = new CPlainTextObject(owner, ",");
    mark->SetOffset(CPoint(64, -80));
    return mark;
}

// The comma expression registers the maker during static initialisation; the constant only gives
// that call a place to run.
const bool g_breathMarks = (CDurationItem::SetBreathMarkMaker(&MakeBreathMark), true);

}  // namespace

CPlainTextObject::CPlainTextObject(CVoiceItem* owner, std::string text)
    : CGraphicObject(owner), m_font(CFontRecord::userDefault), m_strText(std::move(text))
{
    Measure();
}

CPlainTextObject::CPlainTextObject() : m_font(CFontRecord::textDefault)
{
    Measure();
}

// An empty text gives one empty line, and a CR at the end gives an empty last line: "a\r\nb\r"
// becomes "a", "b" and "". The views point into the caller's characters, so that text must outlive
// them unchanged.
std::vector<std::string_view> CPlainTextObject::SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
}

void CPlainTextObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_position).SerializePoint(ar);
    f(m_nAlignment).SerializeByte(ar);
    m_font.Serialize(ar);
    f(m_strText).SerializeString(ar);
    if (ar.IsLoading()) {
        // Cleared before measuring, so a text just read is sized as an unowned one; a later
        // Measure() with an owner sees the different font size.
        m_pOwner = nullptr;
        Measure();
    }
}

CGraphicObject* CPlainTextObject::Clone() const
{
    auto* copy = new CPlainTextObject(*this);
    return copy;
}

int CPlainTextObject::GetType() const
{
    return graphicPlainText;
}

// Scales a copy, so the stored record keeps its unscaled size: a staff with twice
// UnownedLineDistance gives a font twice as large, and repeated calls do not add up.
CFontRecord CPlainTextObject::ScaledFont() const
{
    CFontRecord record = *m_font.GetRecord();
    record.SetSize(MulDiv(record.GetSize(), GetLineDistance(), UnownedLineDistance));
    return record;
}

void CPlainTextObject::Measure()
{
    CDC& dc = MeasuringContext();
    CViewMapping mapping;
    mapping.SetZoom(&dc, 10000);
    CFont font;
    ScaledFont().CreateGdiFont(font, mapping);
    // The created font already includes the staff's scaling, so a line distance that changes its
    // size misses this cache just as a new font or text does.
    if (m_bMeasured && font.GetLogFont() == m_measuredFont && m_strText == m_measuredText) {
        // Same font and text: only the alignment may have changed.
        m_nXOffset = m_nAlignment == alignCenter ? m_nWidth / 2 : m_nAlignment == alignRight ? m_nWidth : 0;
        return;
    }
    const CFont old = dc.SelectObject(font);
    TEXTMETRIC metrics;
    dc.GetTextMetrics(metrics);
    int width = 0;
    const std::vector<std::string_view> lines = SplitLines(m_strText);
    // Empty lines add nothing to the width, but they still count in m_nLines and so in the height.
    for (std::string_view line : lines)
        if (!line.empty())
            width = std::max(width, int(dc.GetTextExtent(line).cx));
    dc.SelectObject(old);

    // Pairs two separate measures, the widest line and the height of a single line, so that one
    // call takes both from pixels to document units.
    CSize size(width, metrics.tmHeight);
    mapping.UnscaleSize(size);
    m_nLines = int(lines.size());
    m_nWidth = size.cx;
    m_nLineHeight = size.cy;
    // The ascent is taken as three quarters of the line height, not from the font's metrics: a
    // line height of 40 puts the baseline 30 below the top.
    m_nAscent = m_nLineHeight * 3 / 4;
    m_nXOffset = m_nAlignment == alignCenter ? m_nWidth / 2 : m_nAlignment == alignRight ? m_nWidth : 0;
    m_measuredFont = font.GetLogFont();
    m_measuredText = m_strText;
    m_bMeasured = true;
}

CPoint CPlainTextObject::GetPosition() const
{
    CPoint p = m_position;
    UnitsToDoc(p);
    const CPoint a = GetAnchorPoint(false);
    return CPoint(p.x + a.x, p.y + a.y);
}

CRect CPlainTextObject::GetRect() const
{
    const CPoint p = GetPosition();
    const CSize size = GetSize();
    CRect r(p.x - m_nXOffset, p.y - m_nAscent, p.x - m_nXOffset + size.cx, p.y - m_nAscent + size.cy);
    // A music symbol's glyph lies lower than a text's letters.
    if (m_font.GetRecord()->lfFaceName.compare(0, 7, "Melvora") == 0)
        r.top += m_nLineHeight / 2;
    return r;
}

CRect CPlainTextObject::GetBoundsRect(const CViewMapping& /*mapping*/) const
{
    return GetRect();
}

void CPlainTextObject::Offset(int dx, int dy)
{
    OffsetInUnits(m_position, dx, dy);
}

void CPlainTextObject::SetColor(COLORREF color)
{
    CFontRecord record = *m_font.GetRecord();
    record.m_color = color;
    m_font.SetRecord(record);
}

bool CPlainTextObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    Measure();
    CPoint p = GetPosition();
    if (positionOverride) {
        // GetPosition() already contains the anchor, so only the difference is added: with the
        // anchor at x 100 and the override at 130, the text moves by 30.
        const CPoint a = GetAnchorPoint(false);
        p.x += positionOverride->x - a.x;
        p.y += positionOverride->y - a.y;
    }
    const CFontRecord record = ScaledFont();
    CFont font;
    record.CreateGdiFont(font, mapping);
    const CFont oldFont = dc.SelectObject(font);
    const COLORREF oldColor = dc.SetTextColor(GraphicInkColor(record.m_color & 0xFFFFFF));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const uint32_t oldAlign = dc.SetTextAlign(AlignFlags(m_nAlignment));

    // The page number goes into a copy, which leaves the "#" in the stored text for the next page.
    // The line views below point into this copy, so it must not change once it is split.
    std::string text = m_strText;
    if (PageNumberInForce()) {
        const size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.replace(hash, 1, std::to_string(CurrentPageNumber()));
    }
    const std::vector<std::string_view> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        // The x stays at the alignment point because the context's alignment flags already place
        // the line around it; subtracting m_nXOffset as well would shift it twice.
        CPoint q(p.x, p.y + int(i) * m_nLineHeight);
        mapping.DocToDevicePoint(q);
        dc.TextOut(q.x, q.y, lines[i]);
    }

    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
    return true;
}

CGraphicTracker* CPlainTextObject::CreateTracker()
{
    auto* tracker = new CPlainTextTracker;
    tracker->Attach(this);
    return tracker;
}

bool CPlainTextObject::ApplyTracker(CGraphicTracker& tracker)
{
    auto& t = static_cast<CPlainTextTracker&>(tracker);
    const CRect& r = t.GetWorkingRect();
    const CPoint a = GetAnchorPoint(false);
    const CPoint page = t.PageOffset();
    // Reverses Attach(): without the page offset, the corner plus the alignment offset and ascent
    // is the first baseline point, and taking off the anchor leaves the stored offset.
    CPoint p(r.left - page.x + m_nXOffset - a.x, r.top - page.y + m_nAscent - a.y);
    DocToUnits(p);
    m_position = p;
    return true;
}

// ---------------------------------------------------------------- tracker

void CPlainTextTracker::Attach(CGraphicObject* object)
{
    TakeObject(object);
    auto* text = static_cast<CPlainTextObject*>(object);
    if (!text) {
        m_rect = CRect();
        return;
    }
    text->Measure();
    const CPoint p = text->GetPosition();
    const CSize size = text->GetSize();
    const int left = p.x + m_pageOffset.x - text->GetXOffset();
    const int top = p.y + m_pageOffset.y - text->GetAscent();
    // Unlike GetRect(), this does not lower the top for a music font. ApplyTracker() adds exactly
    // one ascent to the top, so a lowered top would make the text sink with each drag.
    m_rect = CRect(left, top, left + size.cx, top + size.cy);
}

void CPlainTextTracker::DrawOutline(CDC& dc, const CViewMapping& mapping)
{
    CMovedRectTracker::DrawOutline(dc, mapping);
    CRect r = m_rect;
    mapping.DocToDeviceRect(r);
    const auto* text = static_cast<const CPlainTextObject*>(m_pObject);
    if (text && text->GetAlignment() == CPlainTextObject::alignCenter) {
        // The ticks are placed after the conversion to pixels, so they stay 4 pixels long at every
        // zoom.
        const int xm = Midway(r.left, r.right);
        dc.MoveTo(xm, r.top - 4);
        dc.LineTo(xm, r.top);
        dc.MoveTo(xm, r.bottom);
        dc.LineTo(xm, r.bottom + 4);
    }
}
