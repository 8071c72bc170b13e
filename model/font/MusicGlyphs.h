#pragma once
// Character codes of the music font and where each glyph's origin lies. The
// drawing code draws every glyph with the text alignment baseline/left at the
// point named here; s is the staff space, the em is 4 s.
//
//  heads        left edge of the head, centre of the head on the baseline;
//               widths are the style's HeadWidth (default breve 2 s, whole
//               1.5 s, others 1.2 s); stems attach at the style's stem points
//  accidentals  drawn at the head's x - s (x - 2 s for "P" and the triple
//               ones); centred on the altered step
//  clefs        on the clef's line, x - 360/256 s
//  rests        on the middle line (the rest's line position); the whole rest
//               hangs from the line above, half and breve rests sit on it
//  time         ':' and ';' on the middle line; digits centred on their
//               baseline (numerator s above the middle line, denominator s
//               below)
//  flags        at the stem end, x of the stem point (an up stem's right
//               edge, a down stem's left edge)
//  '.'          the dot lies 27/16 s right of its origin, on the baseline
//  articulation centred on the baseline (see the chord drawing)
//  't', 'l'     trill sign on the baseline; 'l' is a wave period of 2 s
//  melody notes head, stem and flag in one glyph, origin as for heads
namespace MusicGlyph {

constexpr unsigned char Dot = '.';
// The right edge of the dot's ink from its origin, 1/256 staff space.
constexpr int DotInkRight = 482;
constexpr unsigned char CommonTime = ':';
constexpr unsigned char AllaBreve = ';';
constexpr unsigned char Digit0 = '0';
constexpr unsigned char ClefG = 'A', ClefGNarrow = 'B';
constexpr unsigned char ClefC = 'C', ClefCNarrow = 'D';
constexpr unsigned char ClefF = 'E', ClefFNarrow = 'F';
constexpr unsigned char ClefPercussion = 'G';
constexpr unsigned char OctaveSign = 'H';
constexpr unsigned char DoubleFlat = 'P', Flat = 'Q', Natural = 'R', Sharp = 'S', DoubleSharp = 'T';
constexpr unsigned char HeadBreve = 'U', HeadBreveAlt = 225;
constexpr unsigned char HeadWhole = 227, HeadHalf = 228, HeadBlack = 229;
constexpr unsigned char Trill = 't', TrillWave = 'l';
constexpr unsigned char Tenuto = 200;
constexpr unsigned char TupletDigit0 = 0xF6;
constexpr unsigned char ReferenceNoteUp = 0xA2, ReferenceNoteDown = 0xA3;

// Rests by note value -1 (breve) .. 7 (1/128).
constexpr unsigned char Rest[9] = {176, 73, 74, 75, 76, 77, 78, 79, 222};
constexpr unsigned char RestFourBars = 177;
// Flags by beam count 1..5.
constexpr unsigned char FlagUp[5] = {230, 231, 232, 233, 223};
constexpr unsigned char FlagDown[5] = {234, 235, 236, 237, 224};

}  // namespace MusicGlyph
