#include "dialogs/search/MelodyPattern.h"

#include "model/app/AppState.h"
#include "platform/dc/DC.h"
#include "platform/dc/GdiConstants.h"

#include <algorithm>
#include <cstdlib>

namespace {

CMelodyPattern::Player g_player;

// Half spaces above the middle line (the B above middle C); 0 for a rest.
int StaffPosition(const MelodyNote& note) { return note.IsRest() ? 0 : note.step - 6; }

// The accidental memory is indexed by staff position + 128.
int& Shown(int (&shown)[256], int position) { return shown[(position + 128) & 0xFF]; }

}  // namespace

CMelodyPattern::CMelodyPattern() = default;

CMelodyPattern::Player CMelodyPattern::SetPlayer(Player player)
{
    Player previous = std::move(g_player);
    g_player = std::move(player);
    return previous;
}

void CMelodyPattern::Play() const
{
    if (g_player)
        g_player(Notes());
}

void CMelodyPattern::FromText(const std::string& text)
{
    const int n = std::min<int>(int(text.size() / 2), MaxNotes);
    for (int i = 0; i < MaxNotes; ++i)
        m_notes[i] = MelodyNote{};
    for (int i = 0; i < n; ++i) {
        const auto c0 = static_cast<unsigned char>(text[size_t(2 * i)]);
        const auto c1 = static_cast<unsigned char>(text[size_t(2 * i + 1)]);
        MelodyNote& note = m_notes[i];
        // A value code past the shortest one (a damaged setting) is read
        // as the shortest.
        note.valueCode = int8_t(std::min(c0 & 7, 5));
        note.accidental = int8_t(std::clamp(((c0 >> 3) & 3) - 1, -1, 1));
        note.dot = int8_t((c0 >> 5) & 1);
        note.step = c1 == ' ' ? MelodyNote::RestStep : int8_t((c1 & 0x3F) - 32);
    }
    m_nCount = m_nCursor = m_nAnchor = n;
}

std::string CMelodyPattern::ToText() const
{
    std::string text;
    text.reserve(size_t(2 * m_nCount));
    for (int i = 0; i < m_nCount; ++i) {
        const MelodyNote& note = m_notes[i];
        text += char(0x40 | (note.dot & 1) << 5 | (note.accidental + 1) << 3 | (note.valueCode & 7));
        text += note.IsRest() ? ' ' : char(0x40 | ((note.step + 32) & 0x3F));
    }
    return text;
}

void CMelodyPattern::InsertNote(int step)
{
    if (m_nCount >= MaxNotes)
        return;
    MelodyNote note;
    note.valueCode = int8_t(m_nValueCode);
    note.accidental = int8_t(m_nAccidental);
    note.dot = int8_t(m_nDot);
    note.step = step == MelodyNote::RestStep ? MelodyNote::RestStep : int8_t(step + 7 * m_nOctave);
    for (int i = m_nCount; i > m_nCursor; --i)
        m_notes[i] = m_notes[i - 1];
    m_notes[m_nCursor] = note;
    ++m_nCount;
    m_nAnchor = ++m_nCursor;
    m_nAccidental = 0;
    m_nDot = 0;
}

bool CMelodyPattern::DeleteBackward()
{
    if (m_nCursor == 0)
        return false;
    --m_nCursor;
    return DeleteForward();
}

bool CMelodyPattern::DeleteForward()
{
    if (m_nCursor >= m_nCount) {
        m_nAnchor = m_nCursor;
        return false;
    }
    for (int i = m_nCursor; i + 1 < m_nCount; ++i)
        m_notes[i] = m_notes[i + 1];
    m_notes[--m_nCount] = MelodyNote{};
    m_nAnchor = m_nCursor;
    return true;
}

void CMelodyPattern::Clear() { m_nCount = m_nCursor = m_nAnchor = 0; }
void CMelodyPattern::CursorToStart() { m_nCursor = m_nAnchor = 0; }
void CMelodyPattern::CursorToEnd() { m_nCursor = m_nAnchor = m_nCount; }

bool CMelodyPattern::CursorLeft()
{
    if (m_nCursor == 0)
        return false;
    m_nAnchor = --m_nCursor;
    return true;
}

bool CMelodyPattern::CursorRight()
{
    if (m_nCursor >= m_nCount)
        return false;
    m_nAnchor = ++m_nCursor;
    return true;
}

int CMelodyPattern::Advance(const MelodyNote& note, int unit, int (&shown)[256]) const
{
    int dx = 0;
    if (!note.IsRest()) {
        int& remembered = Shown(shown, StaffPosition(note));
        if (remembered != note.accidental) {
            remembered = note.accidental;
            dx += 2 * unit;
        }
    }
    if (note.valueCode == 0)
        dx += unit;
    if (note.dot)
        dx += unit;
    return dx + 6 * unit;
}

void CMelodyPattern::Draw(CDC& dc, const CRect& r)
{
    m_drawn = r;
    dc.FillSolidRect(r, RGB(255, 255, 255));
    const int L = std::max(1, r.Height() / 30);
    m_nUnit = L;
    const int y = (r.top + r.bottom) / 2 + r.Height() / 60;
    m_nMiddleY = y;
    for (int i = -2; i <= 2; ++i) {
        dc.MoveTo(r.left + 2 * L, y + i * 2 * L);
        dc.LineTo(r.right - 2 * L, y + i * 2 * L);
    }

    CFont font;
    font.CreateFont(-8 * L, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, GetAppState().m_strMusicFont);
    const CFont oldFont = dc.SelectObject(font);
    const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(r.left + 4 * L, y + 2 * L, "A");

    static constexpr unsigned char rests[6] = {'I', 'J', 'K', 'L', 'M', 'N'};
    static constexpr unsigned char accidentals[3] = {81, 82, 83};
    static constexpr unsigned char headsDown[6] = {227, 174, 162, 164, 166, 168};
    static constexpr unsigned char headsUp[6] = {227, 161, 163, 165, 167, 169};
    int shown[256] = {};
    int x = r.left + 12 * L;
    for (int i = 0; i < m_nCount; ++i) {
        const MelodyNote& note = m_notes[i];
        if (i == m_nCursor)
            m_nCursorX = x - L;
        const int code = std::clamp<int>(note.valueCode, 0, 5);
        const int p = StaffPosition(note);
        if (note.IsRest()) {
            dc.TextOut(x, y, std::string(1, char(rests[code])));
        } else {
            int& remembered = Shown(shown, p);
            if (remembered != note.accidental) {
                remembered = note.accidental;
                dc.TextOut(x, y - p * L, std::string(1, char(accidentals[note.accidental + 1])));
                x += 2 * L;
            }
            dc.TextOut(x, y - p * L, std::string(1, char(p < 0 ? headsDown[code] : headsUp[code])));
            for (int k = 3; k <= 9; ++k) {
                if (p >= 2 * k) {
                    dc.MoveTo(x - L, y - 2 * k * L);
                    dc.LineTo(x + 4 * L, y - 2 * k * L);
                }
                if (p <= -2 * k) {
                    dc.MoveTo(x - L, y + 2 * k * L);
                    dc.LineTo(x + 4 * L, y + 2 * k * L);
                }
            }
        }
        if (code == 0)
            x += L;
        if (note.dot) {
            const bool onLine = p % 2 == 0;
            dc.TextOut(x, y - (onLine ? p + 1 : p) * L, ".");
            x += L;
        }
        x += 6 * L;
    }
    if (m_nCursor >= m_nCount)
        m_nCursorX = x - L;
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
    DrawCursor(dc, false);
}

void CMelodyPattern::DrawCursor(CDC& dc, bool erase)
{
    const int L = m_nUnit;
    const CRect bar(m_nCursorX - 1, m_nMiddleY - 6 * L, m_nCursorX + 1, m_nMiddleY + 6 * L);
    if (!erase) {
        dc.FillSolidRect(bar, RGB(0, 0, 0));
        return;
    }
    dc.FillSolidRect(bar, RGB(255, 255, 255));
    for (int i = -2; i <= 2; ++i) {
        const int ly = m_nMiddleY + i * 2 * L;
        if (ly >= bar.top && ly < bar.bottom) {
            dc.MoveTo(bar.left, ly);
            dc.LineTo(bar.right, ly);
        }
    }
}

void CMelodyPattern::SetCursorFromX(int height, int x)
{
    const int L = std::max(1, height / 30);
    int shown[256] = {};
    int candidate = 11 * L;
    int best = 0;
    int bestDistance = std::abs(x - candidate);
    for (int i = 0; i < m_nCount; ++i) {
        candidate += Advance(m_notes[i], L, shown);
        const int distance = std::abs(x - candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i + 1;
        }
    }
    m_nCursor = m_nAnchor = best;
}
