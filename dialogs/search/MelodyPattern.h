#pragma once
// The search melody: up to 100 notes and rests typed on a small treble
// staff, with the entry state of the next note (value, octave, accidental,
// dot), a cursor between the notes, a two-characters-a-note text form for
// the settings, its own drawing in the music font and playback through a
// player the opener installs (the views reach the MIDI output, the dialogs
// do not).
#include "model/pitch/MelodyNote.h"
#include "platform/Geometry.h"

#include <functional>
#include <span>
#include <string>

class CDC;

class CMelodyPattern {
public:
    static constexpr int MaxNotes = 100;

    CMelodyPattern();

    // The text form: for each note a character 0x40 | dot << 5 |
    // (accidental + 1) << 3 | value code, then a space for a rest or
    // 0x40 | (step + 32). Steps outside -32..31 cannot be written and are
    // kept inside by the octave limits of entry.
    void FromText(const std::string& text);
    std::string ToText() const;

    // Inserts a note of the current value, accidental and dot at the
    // cursor (step + 7 x octave; RestStep stays a rest) and clears the
    // accidental and the dot. Nothing once 100 notes are held.
    void InsertNote(int step);
    void InsertRest() { InsertNote(MelodyNote::RestStep); }
    bool DeleteBackward();
    bool DeleteForward();
    void Clear();
    void CursorToStart();
    void CursorToEnd();
    bool CursorLeft();
    bool CursorRight();

    int GetCount() const { return m_nCount; }
    int GetCursor() const { return m_nCursor; }
    int GetAnchor() const { return m_nAnchor; }
    const MelodyNote& GetNote(int i) const { return m_notes[i]; }
    std::span<const MelodyNote> Notes() const { return {m_notes, size_t(m_nCount)}; }

    // The whole melody on its staff in r; sets the cursor's x, the middle
    // line and the unit, and draws the cursor line.
    void Draw(CDC& dc, const CRect& r);
    // The cursor line at the cursor's x; erasing paints it white and draws
    // the staff lines across it again.
    void DrawCursor(CDC& dc, bool erase);
    // The cursor and anchor go to the note gap nearest to x, for a field
    // of the given height.
    void SetCursorFromX(int height, int x);
    int GetCursorX() const { return m_nCursorX; }

    // Plays the melody through the installed player (nothing without one).
    using Player = std::function<void(std::span<const MelodyNote> notes)>;
    static Player SetPlayer(Player player);
    void Play() const;

    // The entry state of the next note.
    int m_nValueCode = 2;
    int m_nOctave = 0;
    int m_nAccidental = 0;
    int m_nDot = 0;

private:
    // The x advance after note i, with the accidental memory per staff
    // position updated (shared by drawing and hit-testing).
    int Advance(const MelodyNote& note, int unit, int (&shown)[256]) const;

    int m_nCursorX = 0;
    int m_nMiddleY = 0;
    int m_nUnit = 1;
    int m_nCount = 0;
    int m_nCursor = 0;
    int m_nAnchor = 0;
    MelodyNote m_notes[MaxNotes];
    // Where the staff was last drawn, for the erasing cursor.
    CRect m_drawn;
};
