#pragma once
// The piano roll of real-time recording: a vertical keyboard and, beside
// it, semitone rows and beat lines on which held notes grow green, released
// notes turn blue and the quantised voices show as shaded bars under a thin
// black line for every played note. It draws into two persistent surfaces
// that the dialog's keyboard and roll buttons show. It also keeps the
// tempo, beat counter and take start (in the metronome's shared block).
#include "model/containers/TimedNotes.h"
#include "platform/Color.h"
#include "sound/recording/Metronome.h"
#include "sound/recording/Quantizing.h"

#include <QImage>

#include <cstdint>
#include <vector>

class CDC;

class CPianoRoll {
public:
    static constexpr int RowHeight = 7;
    static constexpr int BeatsPerView = 16;
    static constexpr int BeatsBeforeScrolling = 13;
    static constexpr int MaxHeldNotes = 128;

    static constexpr COLORREF LightGrey = RGB(192, 192, 192);
    static constexpr COLORREF Green = RGB(0, 128, 0);
    static constexpr COLORREF Blue = RGB(0, 0, 255);
    static constexpr COLORREF KeyboardGrey = RGB(224, 224, 224);

    // resumed: an interrupted take goes on (the beat counter is kept).
    CPianoRoll(const RecordedTake& take, const QuantizedVoice& voice1, const QuantizedVoice& voice2,
               MetronomeShared& shared, int keyboardWidth, int keyboardHeight, int rollWidth, int rollHeight);

    // Beat length = 60000 / tempo; a changed bar resets the beat counter
    // to beats per bar - 1 unless keepBeat.
    void SetTempo(int tempo, int beatsPerBar, bool keepBeat = false);
    int GetTempo() const { return m_nTempo; }
    int GetBeatLength() const { return m_shared.beatLength; }
    int GetBeatsPerBar() const { return m_shared.beatsPerBar; }
    int GetBeat() const { return m_shared.beat; }
    void SetBeat(int beat) { m_shared.beat = beat; }
    uint32_t GetStartTime() const { return m_startTime; }
    void SetStartTime(uint32_t time) { m_startTime = time; }

    // Geometry.
    int GetRows() const { return m_nRows; }
    int GetLowestVisible() const { return m_nLowestVisible; }
    void SetLowestVisible(int pitch);
    int GetBeatWidth() const { return m_nBeatWidth; }
    int RowLower(int pitch) const { return m_nRollHeight - (pitch - m_nLowestVisible) * RowHeight - 1; }
    int RowUpper(int pitch) const { return RowLower(pitch + 1); }
    int XOfMs(int32_t ms) const;
    int XOfTicks(uint32_t ticks) const;
    // The pitch of a click at y from the roll's top: the row whose lower
    // line lies within 3 pixels.
    int PitchAt(int y) const { return (m_nRollHeight + 3 - y - 1) / RowHeight + m_nLowestVisible; }
    int GetLowestPlayed() const { return m_nLowestPlayed; }
    int GetHighestPlayed() const { return m_nHighestPlayed; }
    void SetSplitPitch(int pitch) { m_nSplitPitch = pitch; }
    int GetSplitPitch() const { return m_nSplitPitch; }
    int GetScroll() const { return m_nScroll; }

    // The take's last event was appended: a press or a release.
    void NotePressed();
    void NoteReleased();
    // At every beat while recording.
    void ExtendHeldNotes();
    void DrawBeatLine(int beat);
    // Shifts the roll by the difference, redrawing only what is uncovered
    // (all of it after a page or more).
    void ScrollTo(int beats, bool redraw = true);
    void DrawKeyboard();
    void DrawRoll();
    // After End playing in: the view shows the played range (centred when
    // it does not fit); answers whether the vertical scroll bar is needed.
    bool FitPlayedRange();
    int HeldNoteCount() const { return int(m_held.size()); }

    const QImage& KeyboardImage() const { return m_keyboard; }
    const QImage& RollImage() const { return m_roll; }

private:
    struct HeldNote {
        int key;
        int x;
    };
    void NoteBar(CDC& dc, int pitch, int x1, int x2, COLORREF color) const;
    void DrawBeatLineOn(CDC& dc, int beat) const;
    void DrawRollColumns(CDC& dc, int left, int right) const;
    int PressBefore(size_t release) const;

    const RecordedTake& m_take;
    const QuantizedVoice& m_voice1;
    const QuantizedVoice& m_voice2;
    MetronomeShared& m_shared;
    int m_nTempo = 72;
    uint32_t m_startTime = 0;
    int m_nSplitPitch = 0;
    int m_nScroll = 0;
    int m_nKeyboardWidth, m_nRollWidth, m_nRollHeight;
    int m_nRows, m_nLowestVisible, m_nBeatWidth;
    int m_nLowestPlayed = 127, m_nHighestPlayed = 0;
    std::vector<HeldNote> m_held;
    QImage m_keyboard, m_roll;
};
