#include "sound/pages/PianoRoll.h"

#include "platform/MulDiv.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <array>

namespace {

QImage Surface(int w, int h)
{
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void Line(CDC& dc, COLORREF color, int x1, int y1, int x2, int y2)
{
    CPen pen(PS_SOLID, 1, color);
    CPen old = dc.SelectObject(pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectObject(old);
}

}  // namespace

CPianoRoll::CPianoRoll(const RecordedTake& take, const QuantizedVoice& voice1, const QuantizedVoice& voice2,
                       MetronomeShared& shared, int keyboardWidth, int keyboardHeight, int rollWidth,
                       int rollHeight)
    : m_take(take), m_voice1(voice1), m_voice2(voice2), m_shared(shared), m_nKeyboardWidth(keyboardWidth),
      m_nRollWidth(rollWidth), m_nRollHeight(rollHeight)
{
    (void)keyboardHeight;  // the keyboard shares the roll's rows
    m_nRows = rollHeight / RowHeight;
    m_nLowestVisible = 60 - m_nRows / 2;
    m_nBeatWidth = std::max(1, rollWidth / BeatsPerView);
    m_keyboard = Surface(keyboardWidth, rollHeight);
    m_roll = Surface(rollWidth, rollHeight);
    SetTempo(72, 4);
}

void CPianoRoll::SetTempo(int tempo, int beatsPerBar, bool keepBeat)
{
    m_nTempo = std::max(1, tempo);
    m_shared.beatLength = 60000 / m_nTempo;
    if (beatsPerBar != m_shared.beatsPerBar || !keepBeat) {
        const bool changed = beatsPerBar != m_shared.beatsPerBar;
        m_shared.beatsPerBar = std::clamp(beatsPerBar, 1, 12);
        if (changed && !keepBeat)
            m_shared.beat = m_shared.beatsPerBar - 1;
    }
}

void CPianoRoll::SetLowestVisible(int pitch)
{
    m_nLowestVisible = pitch;
}

int CPianoRoll::XOfMs(int32_t ms) const
{
    return MulDiv(m_nBeatWidth, ms, std::max(1, int(m_shared.beatLength))) - m_nScroll * m_nBeatWidth;
}

int CPianoRoll::XOfTicks(uint32_t ticks) const
{
    return int(int64_t(m_nBeatWidth) * ticks / TicksPerBeat) - m_nScroll * m_nBeatWidth;
}

void CPianoRoll::NoteBar(CDC& dc, int pitch, int x1, int x2, COLORREF color) const
{
    const int upper = RowUpper(pitch);
    const int lower = RowLower(pitch);
    if (upper < 0 || upper >= m_nRollHeight)
        return;
    x1 = std::clamp(x1, 0, m_nRollWidth - 1);
    x2 = std::clamp(x2, 0, m_nRollWidth - 1);
    if (x1 >= x2)
        return;
    dc.FillSolidRect(CRect(x1, upper + 1, x2, lower), color);
}

int CPianoRoll::PressBefore(size_t release) const
{
    const int key = m_take[release].pitch;
    for (size_t i = release; i-- > 0;)
        if (m_take[i].pitch == key && m_take[i].noteOn)
            return int(i);
    return -1;
}

void CPianoRoll::NotePressed()
{
    if (m_take.empty())
        return;
    const RecordedNoteEvent& event = m_take.back();
    m_nLowestPlayed = std::min<int>(m_nLowestPlayed, event.pitch);
    m_nHighestPlayed = std::max<int>(m_nHighestPlayed, event.pitch);
    const int x = XOfMs(event.time);
    CImageDC dc(m_roll, DeviceKind::WindowSurface);
    NoteBar(dc, event.pitch, x, x + m_nBeatWidth / 2, Green);
    dc.Flush();
    if (int(m_held.size()) < MaxHeldNotes)
        m_held.push_back({event.pitch, x + m_nBeatWidth / 2});
}

void CPianoRoll::NoteReleased()
{
    if (m_take.empty())
        return;
    const size_t release = m_take.size() - 1;
    const int press = PressBefore(release);
    if (press < 0)
        return;  // the key was down before the take began
    const RecordedNoteEvent& on = m_take[size_t(press)];
    const RecordedNoteEvent& off = m_take[release];
    const int x1 = XOfMs(on.time);
    const int x2 = XOfMs(off.time);
    CImageDC dc(m_roll, DeviceKind::WindowSurface);
    if (x2 > x1)
        NoteBar(dc, on.pitch, x1, x2, Blue);
    if (off.time - on.time < m_shared.beatLength / 2)
        NoteBar(dc, on.pitch, x2, x1 + m_nBeatWidth / 2, RGB(255, 255, 255));
    dc.Flush();
    std::erase_if(m_held, [&](const HeldNote& held) { return held.key == off.pitch; });
}

void CPianoRoll::ExtendHeldNotes()
{
    const int x = (m_shared.beat - m_nScroll) * m_nBeatWidth;
    CImageDC dc(m_roll, DeviceKind::WindowSurface);
    for (HeldNote& held : m_held)
        if (held.x < x) {
            NoteBar(dc, held.key, held.x, x, Green);
            held.x = x;
        }
    dc.Flush();
}

void CPianoRoll::DrawBeatLineOn(CDC& dc, int beat) const
{
    const int x = (beat - m_nScroll) * m_nBeatWidth;
    if (x < 0 || x >= m_nRollWidth)
        return;
    const int perBar = std::max(1, int(m_shared.beatsPerBar));
    Line(dc, beat % perBar == 0 ? Green : LightGrey, x, 0, x, m_nRollHeight);
}

void CPianoRoll::DrawBeatLine(int beat)
{
    CImageDC dc(m_roll, DeviceKind::WindowSurface);
    DrawBeatLineOn(dc, beat);
    dc.Flush();
}

void CPianoRoll::ScrollTo(int beats, bool redraw)
{
    beats = std::max(0, beats);
    const int shift = beats - m_nScroll;
    if (shift == 0)
        return;
    m_nScroll = beats;
    for (HeldNote& held : m_held)
        held.x -= shift * m_nBeatWidth;
    if (!redraw)
        return;
    if (std::abs(shift) >= BeatsPerView - 1) {
        DrawRoll();
        return;
    }
    // Move the pixels and draw only the uncovered beats.
    const int dx = shift * m_nBeatWidth;
    QImage moved = Surface(m_nRollWidth, m_nRollHeight);
    for (int y = 0; y < m_nRollHeight; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(m_roll.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(moved.scanLine(y));
        for (int x = 0; x < m_nRollWidth; ++x) {
            const int from = x + dx;
            if (from >= 0 && from < m_nRollWidth)
                dst[x] = src[from];
        }
    }
    m_roll = moved;
    CImageDC dc(m_roll, DeviceKind::WindowSurface);
    if (dx > 0)
        DrawRollColumns(dc, std::max(0, m_nRollWidth - dx - 1), m_nRollWidth);
    else
        DrawRollColumns(dc, 0, std::min(m_nRollWidth, -dx + 1));
    dc.Flush();
}

void CPianoRoll::DrawRoll()
{
    CImageDC dc(m_roll, DeviceKind::WindowSurface);
    DrawRollColumns(dc, 0, m_nRollWidth);
    dc.Flush();
}

void CPianoRoll::DrawRollColumns(CDC& dc, int left, int right) const
{
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(left, 0, right, m_nRollHeight);
    dc.FillSolidRect(CRect(left, 0, right, m_nRollHeight), RGB(255, 255, 255));

    for (int row = 0; row <= m_nRows; ++row) {
        const int pitch = m_nLowestVisible + row;
        const int y = RowLower(pitch);
        if (y < 0 || y >= m_nRollHeight)
            continue;
        COLORREF color = pitch % 12 == 0 ? RGB(0, 0, 0) : pitch % 12 == 5 ? Green : LightGrey;
        if (pitch == m_nSplitPitch)
            color = RGB(255, 0, 0);
        Line(dc, color, left, y, right, y);
    }

    if (!m_take.empty())
        for (int beat = 0; beat <= m_shared.beat; ++beat)
            DrawBeatLineOn(dc, beat);

    for (const QuantizedVoice* voice : {&m_voice1, &m_voice2})
        for (const QuantizedChord& chord : *voice) {
            const int x1 = std::clamp(XOfTicks(chord.start), 0, m_nRollWidth - 1);
            const int x2 = std::clamp(XOfTicks(chord.end), 0, m_nRollWidth - 1);
            if (x2 < left || x1 >= right || x1 >= x2)
                continue;
            for (int p = 0; p < chord.count; ++p) {
                const int pitch = chord.pitches[p];
                const int upper = RowUpper(pitch);
                if (upper < 0 || upper >= m_nRollHeight)
                    continue;
                const int u = x2 - x1;
                for (int k = 0; k <= u; ++k) {
                    const COLORREF shade = RGB(uint8_t(32 + 160 * k / u), uint8_t(64 + 160 * k / u), 255);
                    dc.FillSolidRect(CRect(x1 + k, upper + 1, x1 + k + 1, RowLower(pitch)), shade);
                }
            }
        }

    // The played notes: a thin black line from press to release.
    std::array<int, 256> lastPress;
    lastPress.fill(-1);
    for (size_t i = 0; i < m_take.size(); ++i) {
        const RecordedNoteEvent& event = m_take[i];
        if (event.noteOn) {
            lastPress[event.pitch] = int(i);
            continue;
        }
        const int press = lastPress[event.pitch];
        if (press < 0)
            continue;
        const int upper = RowUpper(event.pitch);
        const int lower = RowLower(event.pitch);
        if (upper < 0 || upper >= m_nRollHeight)
            continue;
        const int y = (lower + upper) / 2 + 1;
        const int x1 = std::clamp(XOfMs(m_take[size_t(press)].time), 0, m_nRollWidth - 1);
        const int x2 = std::clamp(XOfMs(event.time), 0, m_nRollWidth - 1);
        if (x1 < x2)
            dc.FillSolidRect(CRect(x1, y, x2, y + 1), RGB(0, 0, 0));
    }
    dc.RestoreDC(saved);
}

void CPianoRoll::DrawKeyboard()
{
    CImageDC dc(m_keyboard, DeviceKind::WindowSurface);
    const int w = m_nKeyboardWidth;
    const int h = m_nRollHeight;
    dc.FillSolidRect(CRect(0, 0, w, h), KeyboardGrey);
    Line(dc, RGB(0, 0, 0), w - 1, 0, w - 1, h);
    static constexpr COLORREF marks[5] = {RGB(0, 0, 0), RGB(128, 0, 0), RGB(255, 0, 0), RGB(255, 128, 0),
                                          RGB(255, 255, 0)};
    for (int o = 0; o <= 10; ++o) {
        const int c = 12 * o;
        const int yc = RowLower(c);
        const int yNextC = RowLower(c + 12);
        if (yc < 0 || yNextC >= h)
            continue;
        const int yf = RowLower(c + 5);
        const int lower = yc - yf;  // five semitones
        const int upper = yf - yNextC;  // seven semitones
        for (int k = 0; k < 3; ++k)
            Line(dc, RGB(0, 0, 0), 0, yc - lower * k / 3, w - 1, yc - lower * k / 3);
        for (int k = 0; k < 4; ++k)
            Line(dc, RGB(0, 0, 0), 0, yf - upper * k / 4, w - 1, yf - upper * k / 4);
        for (int semitone : {1, 3, 6, 8, 10}) {
            const int p = c + semitone;
            dc.FillSolidRect(CRect(0, RowUpper(p) + 1, 2 * w / 3, RowLower(p) + 1), RGB(0, 0, 0));
        }
        if (o >= 3 && o <= 7) {
            const int mid = yc - lower / 6;
            dc.FillSolidRect(CRect(w - 12 - 9, mid - 4, w - 12, mid + 5), marks[o - 3]);
        }
    }
    dc.Flush();
}

bool CPianoRoll::FitPlayedRange()
{
    if (m_nLowestPlayed > m_nHighestPlayed)
        return false;
    if (m_nHighestPlayed - m_nLowestPlayed + 1 <= m_nRows) {
        if (m_nLowestPlayed < m_nLowestVisible)
            m_nLowestVisible = m_nLowestPlayed;
        else if (m_nHighestPlayed > m_nLowestVisible + m_nRows - 1)
            m_nLowestVisible = m_nHighestPlayed - m_nRows + 1;
        return false;
    }
    m_nLowestVisible = (m_nLowestPlayed + m_nHighestPlayed - m_nRows + 2) / 2;
    return true;
}
