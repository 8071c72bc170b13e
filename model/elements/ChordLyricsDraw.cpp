// The chord's lyric syllables under (or above) the staff, one line per
// verse, with verse labels, hyphens and extender lines to the next chord.
#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/LyricMeasure.h"
#include "model/fonts/FontRecord.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <algorithm>

namespace {

// The syllable as drawn: a hyphen after the last chord of the voice
// follows the text.
std::string DrawnText(const CLyricSyllable& syllable, bool lastChord)
{
    // Without a next chord there is no midpoint to put the hyphen at, so it joins the text and its
    // measured width.
    if (syllable.m_bHyphen && lastChord)
        return syllable.m_strSyllable + " -";
    return syllable.m_strSyllable;
}

}  // namespace

// Finds the syllable's left edge in device pixels. The width is measured with the font selected in
// dc, so the lyrics font must be selected before the call. With the head's centre at pixel 200 and
// a text 60 wide, the result is 170.
int CChord::GetSyllableDeviceX(CDC& dc, const CViewMapping& mapping, const CLyricSyllable& syllable, int X) const
{
    if (syllable.m_bAlignLeft)
        return mapping.DocToDeviceX(X);
    const std::string text = DrawnText(syllable, FindNextChord() == nullptr);
    return mapping.DocToDeviceX(X + GetHeadWidth() / 2) - dc.GetTextExtent(text).cx / 2;
}

// Returns the verse count, which includes verses where this chord has no syllable. With erase set,
// syllables and labels are covered by boxes in the window colour, and connecting hyphens and
// extenders are skipped.
int CChord::DrawLyrics(CDC& dc, const CViewMapping& mapping, bool erase)
{
    const int verses = GetVerseCount();
    if (verses == 0)
        return 0;
    const CChordEnvironment& chordEnv = GetChordEnvironment();
    const CFontRecord& record = chordEnv.GetLyricsFont(m_pOwner);
    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const int X = origin.x + GetX(true);
    const CChord* next = FindNextChord();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF textColor =
        IsItemColorDisplay() && !IsItemCurrentVoice() ? g_DisplayColors[1] : COLORREF(record.m_color & 0xFFFFFF);

    CFont font;
    record.CreateGdiFont(font, mapping);
    const CFont oldFont = dc.SelectObject(font);
    const COLORREF oldText = dc.SetTextColor(textColor);
    const COLORREF oldBk = dc.SetBkColor(window);
    const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    TEXTMETRIC metrics;
    dc.GetTextMetrics(metrics);

    // y is the baseline, so the box to erase starts one ascent above it: baseline 100, ascent 12
    // and height 16 clear the rows from 88 up to 104.
    auto put = [&](int x, int y, const std::string& text) {
        if (text.empty())
            return;
        if (erase) {
            const CSize size = dc.GetTextExtent(text);
            const int top = y - metrics.tmAscent;
            dc.FillSolidRect(CRect(x, top, x + size.cx, top + std::max<int>(size.cy, metrics.tmHeight)), window);
        } else {
            dc.TextOut(x, y, text);
        }
    };

    for (int v = 0; v < verses; ++v) {
        CLyricSyllable syllable;
        if (!GetSyllable(v, syllable))
            continue;
        const int y = mapping.DocToDeviceY(LyricBaselineY(m_pOwner, origin.y, s, v));
        const std::string text = DrawnText(syllable, next == nullptr);
        const int x = GetSyllableDeviceX(dc, mapping, syllable, X);
        put(x, y, text);
        // The label starts about four staff spaces left of the chord: s = 32 gives 8 * 16 = 128
        // units.
        if (!syllable.m_strLabel.empty())
            put(mapping.DocToDeviceX(X - 8 * ((s + 1) / 2)), y, syllable.m_strLabel);
        if (!next || erase)
            continue;
        const int end = x + (text.empty() ? 0 : dc.GetTextExtent(text).cx);
        const int nextX = origin.x + next->GetX(true);
        if (syllable.m_bHyphen) {
            CLyricSyllable following;
            // If the next chord has no syllable in this verse, the centre of its head stands in
            // for the left edge of the following text.
            int start = mapping.DocToDeviceX(nextX + next->GetHeadWidth() / 2);
            if (next->GetSyllable(v, following))
                start = next->GetSyllableDeviceX(dc, mapping, following, nextX);
            dc.SetTextAlign(TA_CENTER | TA_BASELINE);
            dc.TextOut(Midway(end, start), y, "-");
            // The next verse's text and label rely on left alignment again.
            dc.SetTextAlign(TA_BASELINE | TA_LEFT);
        } else if (syllable.m_bExtender) {
            // With s = 32 the line is 2 layout units thick, and never less than one pixel.
            const CPen pen(PS_SOLID, std::max(1, mapping.ScaleY((s + 1) / 16)), RGB(0, 0, 0));
            const CPen oldPen = dc.SelectObject(pen);
            dc.MoveTo(end + mapping.ScaleX((s + 1) / 4), y);
            dc.LineTo(mapping.DocToDeviceX(nextX + next->GetHeadWidth()), y);
            dc.SelectObject(oldPen);
        }
    }

    dc.SetTextAlign(oldAlign);
    dc.SetBkColor(oldBk);
    dc.SetTextColor(oldText);
    // The font has to leave the DC before it is destroyed at the end of this function.
    dc.SelectObject(oldFont);
    return verses;
}

// Gives the caret position after the first n bytes of the drawn text. It works in layout units
// without a DC and maps to device pixels only at the end.
CRect CChord::GetLyricCaretRect(const CViewMapping& mapping, int verse, int n) const
{
    CLyricSyllable syllable;
    GetSyllable(verse, syllable);
    const CFontRecord& record = GetChordEnvironment().GetLyricsFont(m_pOwner);
    const int s = GetStaffSpace();
    const CPoint origin = GetStaffOrigin();
    const int X = origin.x + GetX(true);
    // Measured at 1:1, so the caret lands where the spacing expects it.
    const std::string text = DrawnText(syllable, FindNextChord() == nullptr);
    // An n outside the text moves to the nearer end: for a text of 5 bytes, -1 becomes 0 and 9
    // becomes 5.
    const size_t count = size_t(std::clamp(n, 0, int(text.size())));
    int x = X;
    if (!syllable.m_bAlignLeft)
        x = X + GetHeadWidth() / 2 - MeasureLyricText(record, text).cx / 2;
    x += MeasureLyricText(record, std::string_view(text).substr(0, count)).cx;
    int ascent = 0;
    int height = 0;
    GetLyricFontMetrics(record, ascent, height);
    const int top = LyricBaselineY(m_pOwner, origin.y, s, verse) - ascent;
    CRect r(x, top, x, top + height);
    mapping.DocToDeviceRect(r);
    // Set after the mapping, so the caret is one pixel wide at every zoom.
    r.right = r.left + 1;
    return r;
}
