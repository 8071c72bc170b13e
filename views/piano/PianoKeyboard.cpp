#include "views/piano/PianoKeyboard.h"

#include "platform/dc/DC.h"

#include <algorithm>

namespace {

constexpr int BlackSemitones[5] = {1, 3, 6, 8, 10};
constexpr int WhiteSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

void Rounded(CDC& dc, int left, int right, int bottom)
{
    // The 2 x 2 pixels at each lower corner: the innermost grey, the
    // others white.
    for (int x : {left, right - 2}) {
        dc.FillSolidRect(CRect(x, bottom - 2, x + 2, bottom), RGB(255, 255, 255));
        const int inner = x == left ? left + 1 : right - 2;
        dc.FillSolidRect(CRect(inner, bottom - 2, inner + 1, bottom - 1), RGB(128, 128, 128));
    }
}

void Edge3d(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    dc.FillSolidRect(CRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
    dc.FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
    dc.FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
    dc.FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
}

}  // namespace

void CPianoKeyboard::Layout(const CRect& client, int toolbarHeight)
{
    m_rect = client;
    m_rect.top += toolbarHeight;
    const int h = m_rect.Height();
    m_bVisible = h > 10;
    if (!m_bVisible)
        return;
    m_nWhite = (h + 2) / 4;
    m_nOctave = 7 * m_nWhite;
    m_nBlack = 7 * m_nWhite / 11;
    m_nBlackHeight = 3 * h / 5;
    const int w = m_nWhite, b = m_nBlack;
    const int l = (3 * b + 4) / 8;
    const int o = (b + 2) / 4;
    m_nOffsets[0] = w - b + l;
    m_nOffsets[1] = 2 * w - l;
    m_nOffsets[2] = 4 * w - b + o;
    m_nOffsets[3] = 5 * w - (b + 1) / 2;
    m_nOffsets[4] = 6 * w - o;
    m_nMiddleC = m_rect.left + (m_rect.right - m_rect.left) / 2 - 4 * w;
    m_nRegionTop = m_rect.top + 3 * h / 5;
    m_nBand = (m_rect.bottom - m_nRegionTop) / 3;
}

bool CPianoKeyboard::HitTest(CPoint point, bool zebra, int& pitch, int& shift) const
{
    shift = 0;
    if (!m_bVisible || m_nOctave <= 0 || !m_rect.PtInRect(point))
        return false;
    int octave = -5;
    for (int i = -4; i <= 3; ++i)
        if (m_nMiddleC + i * m_nOctave <= point.x && point.x < m_nMiddleC + (i + 1) * m_nOctave)
            octave = i;
    if (octave < -4)
        return false;
    const int x = point.x - m_nMiddleC - octave * m_nOctave;
    for (int k = 0; k < 5; ++k)
        if (x >= m_nOffsets[k] && x < m_nOffsets[k] + m_nBlack && point.y < m_nRegionTop) {
            pitch = 60 + 12 * octave + BlackSemitones[k];
            if (zebra) {
                // The band one band above the black keys' end is neutral.
                if (point.y > m_nRegionTop - m_nBand)
                    shift = -1;
                else if (point.y < m_nRegionTop - 2 * m_nBand)
                    shift = +1;
            }
            return true;
        }
    const int index = std::clamp(x / std::max(1, m_nWhite), 0, 6);
    pitch = 60 + 12 * octave + WhiteSemitones[index];
    if (zebra) {
        if (point.y > m_nRegionTop + 2 * m_nBand)
            shift = -1;
        else if (point.y < m_nRegionTop + m_nBand)
            shift = +1;
    }
    return true;
}

void CPianoKeyboard::Paint(CDC& dc, bool zebra) const
{
    dc.FillSolidRect(m_rect, RGB(255, 255, 255));
    if (!m_bVisible)
        return;
    const int w = m_nWhite;
    const int top = m_rect.top, bottom = m_rect.bottom;
    if (zebra)
        dc.FillSolidRect(CRect(m_rect.left, m_nRegionTop + m_nBand, m_rect.right, m_nRegionTop + 2 * m_nBand),
                         RGB(192, 192, 192));
    for (int i = -28; i <= 28; ++i) {
        const int x = m_nMiddleC + i * w;
        if (x < m_rect.left - w || x > m_rect.right)
            continue;
        if (w >= 8) {
            Edge3d(dc, CRect(x, top, x + w, bottom - 1), RGB(192, 192, 192), RGB(64, 64, 64));
            Rounded(dc, x, x + w, bottom);
        } else {
            dc.FillSolidRect(CRect(x, top, x + 1, bottom), RGB(0, 0, 0));
        }
    }
    for (int octave = -4; octave <= 3; ++octave)
        for (int k = 0; k < 5; ++k) {
            const int x = m_nMiddleC + octave * m_nOctave + m_nOffsets[k];
            if (x + m_nBlack <= m_rect.left || x >= m_rect.right)
                continue;
            const CRect key(x, top, x + m_nBlack, top + m_nBlackHeight);
            dc.FillSolidRect(key, RGB(0, 0, 0));
            if (zebra)
                // The grey band marks where a click keeps the current
                // value, as the hit test has it.
                dc.FillSolidRect(CRect(x, m_nRegionTop - 2 * m_nBand, x + m_nBlack, m_nRegionTop - m_nBand),
                                 RGB(128, 128, 128));
            if (w >= 8)
                Edge3d(dc, key, RGB(192, 192, 192), RGB(128, 128, 128));
            if (w < 24) {
                dc.FillSolidRect(CRect(key.left, key.bottom - 1, key.left + 1, key.bottom), RGB(255, 255, 255));
                dc.FillSolidRect(CRect(key.right - 1, key.bottom - 1, key.right, key.bottom), RGB(255, 255, 255));
            } else {
                Rounded(dc, key.left, key.right, key.bottom);
            }
        }
    static constexpr COLORREF marks[5] = {RGB(0, 0, 0), RGB(128, 0, 0), RGB(255, 0, 0), RGB(255, 128, 0),
                                          RGB(255, 255, 0)};
    const int r = w / 8 + 1;
    for (int k = -2; k <= 2; ++k) {
        const int cx = m_nMiddleC + w / 2 + k * m_nOctave;
        const int cy = bottom - 2 * (w / 8) - 2;
        dc.FillSolidRect(CRect(cx - r, cy - r, cx + r + 1, cy + r + 1), marks[k + 2]);
    }
}
