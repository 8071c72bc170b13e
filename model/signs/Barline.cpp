/*
 * Stores, measures and draws a written barline from two small codes, its kind and its extent. The
 * kind indexes the reach tables and picks the strokes and dots in Draw, while the extent picks the
 * staff lines between which the strokes run. Both codes pass through the range-checking setters,
 * from the constructor as from the archive, so the table lookups need no check of their own. The
 * stroke sizes and the reach tables describe the same shapes and have to change together.
 */
#include "model/signs/Barline.h"

#include "model/app/AppState.h"
#include "model/codings/ArchiveField.h"
#include "model/draw/ViewMapping.h"
#include "model/font/MusicGlyphs.h"
#include "model/signs/SignDrawing.h"
#include "model/signs/SignEnvironment.h"
#include "platform/dc/DC.h"

namespace {

// Reach left and right of x in 1/32 staff space, by kind.
constexpr int LeftReach[CBarline::KindCount] = {3, 16, 27, 46, 14, 46};
// The left reach adds up the strokes: 3 + 10 + 3 = 16 for the double bar, 14 + 10 + 3 = 27 for the
// final one.
constexpr int RightReach[CBarline::KindCount] = {0, 0, 0, 0, 32, 32};

// Stroke and gap sizes in 1/32 staff space.
constexpr int ThickLine = 14;
constexpr int LineGap = 10;
// Where the repeat dots' glyph origin lies from the thin line: left of an
// end repeat's thin line, and left of the end of a start repeat's thin line.
constexpr int EndRepeatDots = 68;
constexpr int StartRepeatDots = 40;

}  // namespace

int GetBarlineNoteSpace(int field)
{
    return GetAppState().m_nNoteSpace[field == 1 ? 1 : 2];
}

CBarline::CBarline(int kind, int extent)
{
    SetKind(kind);
    SetExtent(extent);
}

void CBarline::SetKind(int kind)
{
    // The check runs before the narrowing, so 257 becomes single instead of wrapping round to
    // doubleBar.
    m_kind = uint8_t(kind >= 0 && kind < KindCount ? kind : single);
}

void CBarline::SetExtent(int extent)
{
    m_extent = uint8_t(extent >= 0 && extent < ExtentCount ? extent : byJoins);
}

void CBarline::Serialize(CArchive& ar)
{
    CVoiceItem::Serialize(ar);
    CArchiveField f;
    f(m_color).SerializeColor(ar);
    if (ar.IsStoring()) {
        // An end repeat reaching to the next staff is stored as 3 | 2 << 4 = 0x23.
        ar.WriteByte(uint8_t(m_kind | (m_extent << 4)));
    } else {
        const uint8_t byte = ar.ReadByte();
        SetKind(byte & 0x0F);
        SetExtent(byte >> 4);
    }
}

CVoiceItem* CBarline::Clone() const
{
    CBarline* copy = new CBarline(m_kind, m_extent);
    CopyBaseTo(*copy);
    return copy;
}

int CBarline::GetLeftExtent() const { return GetStaffSpace() * LeftReach[m_kind] / 32; }
int CBarline::GetRightExtent() const { return GetStaffSpace() * RightReach[m_kind] / 32; }
int CBarline::GetLeftSpace() const { return GetStaffSpace() * GetBarlineNoteSpace(1) / 32; }
int CBarline::GetRightSpace() const { return GetStaffSpace() * GetBarlineNoteSpace(2) / 32; }

int CBarline::GetSortRank() const
{
    return m_start.IsZero() ? 5 : rankBarMarker;
}

void CBarline::Draw(CDC& dc, const CViewMapping& mapping)
{
    if (!IsMusicPass())
        return;
    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const CSignStaffGeometry staff = GetSignEnvironment().GetStaffGeometry(m_pOwner);
    int topY = staff.barlineTop;
    int bottomY = staff.barlineBottom;
    if (m_extent == ownLines) {
        topY = staff.topLine;
        bottomY = staff.bottomLine;
    } else if (m_extent == toNextStaff) {
        topY = staff.topLine;
        bottomY = staff.nextTopLine;
    }
    const int top = mapping.DocToDeviceY(topY);
    const int bottom = mapping.DocToDeviceY(bottomY);
    const int X = mapping.DocToDeviceX(origin.x + m_x);
    const int w = SignThinLineWidth(mapping, s);
    const int T = SignScaleX32(mapping, s, ThickLine);
    const int g = SignScaleX32(mapping, s, LineGap);
    const COLORREF color = SignStrokeColor(m_color);

    auto stroke = [&](int left, int width) { FillSignStroke(dc, left, width, top, bottom, color); };
    auto dots = [&](int left) {
        // TextOut paints in the text colour of dc, so the dots borrow it and put the previous one
        // back.
        const COLORREF previous = dc.SetTextColor(color);
        const char dot = char(MusicGlyph::Dot);
        dc.TextOut(left, mapping.DocToDeviceY(origin.y - s / 2), std::string_view(&dot, 1));
        dc.TextOut(left, mapping.DocToDeviceY(origin.y + s / 2), std::string_view(&dot, 1));
        dc.SetTextColor(previous);
    };
    auto drawStartRepeat = [&] {
        stroke(X - T, T);
        stroke(X + g, w);
        dots(X + g + w - SignScaleX32(mapping, s, StartRepeatDots));
    };

    switch (m_kind) {
    case single:
        stroke(X - w, w);
        break;
    case doubleBar:
        stroke(X - 2 * w - g, w);
        stroke(X - w, w);
        break;
    case final:
    case endRepeat:
        stroke(X - T, T);
        // At one pixel per 1/32 staff space the thick line covers X - 14 to X and the thin one X -
        // 27 to X - 24.
        stroke(X - g - T - w, w);
        if (m_kind == endRepeat)
            dots(X - g - T - w - SignScaleX32(mapping, s, EndRepeatDots));
        break;
    case startRepeat:
        drawStartRepeat();
        break;
    case endStartRepeat: {
        // The thin line and dots stand where an end repeat has them; the thick line that
        // drawStartRepeat adds serves both halves.
        const int t = X - g - T - w;
        stroke(t, w);
        dots(t - SignScaleX32(mapping, s, EndRepeatDots));
        drawStartRepeat();
        break;
    }
    default:
        break;
    }
}
