#pragma once
// A device that shows nothing and keeps the ink of every symbol drawn on it:
// each glyph of the music font (its outline), each filled path (ties, beams,
// brackets), each line and rectangle, all in device pixels and cut to the
// clip in force. Symbols are told apart by what they are drawn with: heads,
// accidentals and dots by their glyph codes, ties by their two arcs, beams
// by their four-cornered outline with upright ends. Each symbol also knows
// the staff it belongs to: a staff draws its lines before its music, so the
// symbols after a run of staff lines are that staff's.
//
// The census counts what a musician does not accept on a page: an
// accidental or a dot on a head, a tie shorter than a staff space and a
// quarter (or drawn backwards), a beam through a head of another staff, a
// head on a head of another chord of its staff (of its own voice or another
// one) — a unison that shares one head is no collision — and a rest on a
// head of its staff or on another rest of it (of another voice at the same
// time). And a tie on a stem other than its own chord's (within a quarter
// space), a text on the notes (a syllable on a head, a stem, a beam or a
// ledger line of any staff), an accidental on another one of its column,
// and the "8" of an octave clef on a staff line.
#include "platform/dc/DcProvider.h"

#include <QPainterPath>
#include <QRectF>

#include <string>
#include <vector>

struct InkMark {
    enum Kind { Head, Accidental, Dot, Rest, Glyph, Tie, Beam, Path, Line, Text, Stem };
    Kind kind = Glyph;
    int code = 0;        // the glyph's code in the music font
    QRectF box;          // the ink's bounding box
    QPainterPath ink;    // the outline (glyphs, texts and filled paths)
    double tieLength = 0;  // ties: from the start to the end of the arc, negative when backwards
    int staff = -1;      // runs of staff lines drawn before it, less one
    int call = 0;        // the drawing call that made it (one text may make several glyphs)
};

class InkRecorder : public CDcProvider {
public:
    // Lines at least this wide (device pixels) and thinner than a tenth of
    // it count as staff lines.
    explicit InkRecorder(double staffLineWidth) : m_staffLineWidth(staffLineWidth) {}

    DcDeviceFacts Facts() const override;
    void SetClip(const QRegion* clip) override;
    void FillRect(const QRect& rect, const QColor& color, DcMix mix) override;
    void FillPath(const QPainterPath& path, const QColor& color, DcMix mix, bool smooth) override;
    void StrokePath(const QPainterPath& path, const QPen& pen, DcMix mix, bool smooth) override;
    void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                  double angle) override;
    void DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix mix) override;
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}

    const std::vector<InkMark>& Marks() const { return m_marks; }
    void Clear();

private:
    void Add(InkMark mark, bool staffLine = false);

    double m_staffLineWidth;
    bool m_clipped = false;
    QPainterPath m_clip;
    int m_staff = -1;
    bool m_inLines = false;
    int m_calls = 0;
    std::vector<InkMark> m_marks;
};

struct InkCensus {
    int accidentalOnHead = 0;
    int dotOnHead = 0;
    int tieSliver = 0;
    int beamThroughHead = 0;
    int headOnHead = 0;
    int restOnHead = 0;
    int restOnRest = 0;
    // An accidental that a hook (a short beam of one stem) runs into.
    int accidentalOnHook = 0;
    // Counted for a look, not yet held at zero: an accidental that a beam
    // between two stems runs into (short stems under a slanted beam).
    int accidentalOnBeam = 0;
    // A tie whose ink comes within a quarter space of a stem other than
    // its own chord's.
    int tieOnStem = 0;
    // Counted for a look: a tie on its own chord's stem.
    int tieOnOwnStem = 0;
    // A text (a syllable) on a note's ink: a head, an accidental, a dot, a
    // rest, a stem, a beam, a tie, a flag or a ledger line.
    int textOnNote = 0;
    // An accidental on another accidental.
    int accidentalOnAccidental = 0;
    // The "8" of an octave clef crossed by a staff line.
    int octaveSignOnLine = 0;
    // One line per collision, for the failure message.
    std::string details;
    // Every class held at none; ties on stems are held to a few a page.
    int Total() const
    {
        return accidentalOnHead + dotOnHead + tieSliver + beamThroughHead + headOnHead + restOnHead + restOnRest +
               accidentalOnHook + textOnNote + accidentalOnAccidental + octaveSignOnLine;
    }
    InkCensus& operator+=(const InkCensus& other);
};

// The collisions among the marks of one page; space is the staff space in
// device pixels.
InkCensus CountInkCollisions(const std::vector<InkMark>& marks, double space);
