// A small writer of score files for the tests: it lays out the records the
// way the program stores them (magic, version tag, compact-coded body,
// trailer), with just the fields the tests need to vary. It shares no code
// with the library's reader, only the stored kind codes of graphic objects.
#pragma once

#include "common/GraphicKinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scorefile {

// ---------------------------------------------------------------- codings

class ByteWriter {
public:
    void Byte(uint8_t b) { data.push_back(b); }
    void Raw(const std::vector<uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); }
    // Low byte first, so 0x1234 goes out as 34 12; Dword follows the same order by sending its low
    // word before its high word.
    void Word(uint16_t v)
    {
        Byte(uint8_t(v));
        Byte(uint8_t(v >> 8));
    }
    void Dword(uint32_t v)
    {
        Word(uint16_t(v));
        Word(uint16_t(v >> 16));
    }
    // Values below 254 take one byte, because FE and FF are reserved as prefixes for a following
    // word or dword. Thus 253 is FD, 254 becomes FE FE 00, 300 becomes FE 2C 01 and 65536 becomes
    // FF 00 00 01 00.
    void Compact(uint32_t v)
    {
        if (v < 254) {
            Byte(uint8_t(v));
        } else if (v <= 0xFFFF) {
            Byte(0xFE);
            Word(uint16_t(v));
        } else {
            Byte(0xFF);
            Dword(v);
        }
    }
    // One byte covers -127 to 126 only: the bytes of -128 (0x80) and 127 (0x7F) serve as prefixes
    // for the word and dword forms. So 127 goes out as 80 7F 00, -128 as 80 80 FF, and -40000
    // needs the dword form after 7F.
    void Signed(int32_t v)
    {
        if (v >= -127 && v <= 126) {
            Byte(uint8_t(int8_t(v)));
        } else if (v >= -32768 && v <= 32767) {
            Byte(0x80);
            Word(uint16_t(int16_t(v)));
        } else {
            Byte(0x7F);
            Dword(uint32_t(v));
        }
    }
    // RGB value with red in the low byte; palette entries by index.
    void Colour(uint32_t rgb)
    {
        static const uint32_t kPalette[16] = {
            0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
            0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        // Bits above the 24 colour bits are dropped first, so they cannot spoil the palette match.
        rgb &= 0xFFFFFF;
        if (rgb == 0) {
            Byte(0);
            return;
        }
        if (rgb == 0xFFFFFF) {
            Byte(15);
            return;
        }
        // Black and white have returned already, which leaves indexes 1 to 14 to search. A colour
        // not found there costs four bytes: 0x123456 goes out as FF 56 34 12, while 0xC0C0C0 is
        // the single byte 8.
        for (int i = 1; i < 15; ++i) {
            if (kPalette[i] == rgb) {
                Byte(uint8_t(i));
                return;
            }
        }
        Byte(0xFF);
        Byte(uint8_t(rgb));
        Byte(uint8_t(rgb >> 8));
        Byte(uint8_t(rgb >> 16));
    }
    // The length counts bytes, not characters, and no terminator follows; an empty string is the
    // single byte 0.
    void String(const std::string& s)
    {
        Compact(uint32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
    }
    void Point(int32_t x, int32_t y)
    {
        Signed(x);
        Signed(y);
    }
    // Font reference to the text default (Times New Roman, 12 pt): the first
    // reference of a file carries the full record, later ones its number.
    void Font()
    {
        // This state belongs to the writer object, so one ByteWriter has to serve the whole file.
        // A second one would start again with a full record.
        if (fontWritten) {
            Compact(1);
            return;
        }
        fontWritten = true;
        // Zero announces a full record; the number 1 written for later references points back to
        // it.
        Compact(0);
        Dword(12000);  // height, 1/1000 pt
        Dword(0);
        Dword(0);
        Dword(0);
        Dword(400);  // weight
        for (uint8_t b : {0, 0, 0, 0, 3, 2, 0, 0x12})
            Byte(b);
        Colour(0);
        String("Times New Roman");
    }
    // Extension block, written empty by the program.
    void EmptyBlock() { Byte(0); }

    // The finished bytes, in the order of the calls. Nothing is patched afterwards, so counts and
    // lengths must be known before their contents are written.
    std::vector<uint8_t> data;
    bool fontWritten = false;
};

// ---------------------------------------------------------------- graphics

struct Graphic {
    // Decides which of the fields below WriteGraphic uses; the others are ignored. Coordinates are
    // mostly fixed by the kind and cannot be set here.
    int kind = graphicLine;
    std::vector<Graphic> members;  // group
    int corners = 3;               // polygon
    uint8_t numbers = 0x11;        // repeat box: first number low, last high
    std::string text = "p";        // plain text
    uint32_t colour = 0x123456;    // a colour outside the palette (4 bytes)
};

// Packs both numbers into one byte, so each must lie in 0..15: RepeatBox(1, 2) gives 0x21. A
// larger first number would run into the bits of the last one.
inline Graphic RepeatBox(int first = 1, int last = 1)
{
    Graphic g;
    g.kind = graphicRepeatBox;
    g.numbers = uint8_t(first | (last << 4));
    return g;
}

// Gives an object of any kind with default contents, also a kind number outside the known range,
// for which WriteGraphic writes the kind byte alone.
inline Graphic Kind(int kind)
{
    Graphic g;
    g.kind = kind;
    return g;
}

// Declared ahead because the two functions call each other: a group writes a list of members, and
// a list writes its objects, which may be groups again.
inline void WriteGraphicList(ByteWriter& out, const std::vector<Graphic>& list);

constexpr int kTransposingStep = -3;

// The part shared by lines, rectangles, wavy lines, tuplet brackets and hairpins, each of which
// appends its own bytes after it. The fixed points use both short and long number forms: -16 takes
// one byte, -128 and 300 take three.
inline void WriteLineRecord(ByteWriter& out, const Graphic& g)
{
    out.Point(-16, -128);
    out.Point(300, -64);
    out.Colour(g.colour);
    out.Byte(1);
}

// Writes the kind byte, a base record common to the known kinds, then the part belonging to the
// kind. A reader has no length to skip by, so each case must write exactly the fields of its kind,
// or everything after it is read out of step.
inline void WriteGraphic(ByteWriter& out, const Graphic& g)
{
    out.Byte(uint8_t(g.kind));
    // The kind byte is out already, so the count of the enclosing list still includes this object
    // although nothing more follows for it.
    if (g.kind < 0 || g.kind >= GraphicTypeCount)
        return;  // unknown kinds have no record
    // Base record: attribute bytes, step, flags word.
    for (uint8_t b : {0, 0, 0, 0x3E})
        out.Byte(b);
    // A transposing object stores its step twice, here and after its
    // variants, as the program writes it.
    out.Signed(g.kind == graphicTransposing ? kTransposingStep : 0);
    out.Word(0xE000);
    switch (g.kind) {
    case graphicGroup:
        out.Point(10, -200);
        WriteGraphicList(out, g.members);
        break;
    case graphicTransposing: {
        out.Point(0, 0);
        // The number of variants appears twice: as this plain byte and again as the compact count
        // that WriteGraphicList puts before them. The two must agree.
        out.Byte(12);  // chromatic: twelve variants
        std::vector<Graphic> variants(12, Kind(graphicLine));
        WriteGraphicList(out, variants);
        out.Signed(kTransposingStep);
        break;
    }
    case graphicMetafile:
    case graphicTextField:
        out.Point(5, 6);
        out.Signed(1000);
        // The largest 32-bit value, which goes out in the five-byte form 7F FF FF FF 7F.
        out.Signed(0x7FFFFFFF);
        // A length above 253 takes the FE form, here FE 2C 01. The payload must then be exactly
        // 300 bytes; its values count up and wrap to 0 after 255.
        out.Compact(300);
        for (int i = 0; i < 300; ++i)
            out.Byte(uint8_t(i));
        break;
    case graphicPlainText:
        out.Point(64, -80);
        out.Byte(1);
        out.Font();
        out.String(g.text);
        break;
    case graphicRectangle:
        WriteLineRecord(out, g);
        out.Signed(1);
        out.Byte(1);
        out.Colour(0xC0C0C0);
        break;
    case graphicLine:
        WriteLineRecord(out, g);
        break;
    case graphicPolygon:
        // The corner count must match the points that follow. From the second corner on, y is
        // -40000 or lower and needs the dword form, while x = 200 takes the word form.
        out.Compact(uint32_t(g.corners));
        for (int i = 0; i < g.corners; ++i)
            out.Point(i * 200, -i * 40000);
        out.Byte(1);
        out.Byte(2);
        // One colour from the palette (a single byte) and one that by default lies outside it
        // (four bytes), so both lengths occur in one record.
        out.Colour(0x00FF00);
        out.Colour(g.colour);
        break;
    case graphicWavyLine:
    case graphicTupletBracket:
        WriteLineRecord(out, g);
        out.Byte(4);
        out.Byte(3);
        break;
    case graphicSlur:
        out.Point(0, -32);
        out.Point(100, -300);
        out.Point(200, -300);
        out.Point(400, -32);
        out.Colour(g.colour);
        for (uint8_t b : {3, 6, 0, 0})
            out.Byte(b);
        break;
    case graphicStaveLines:
        out.Signed(0);
        out.Signed(128);
        out.Signed(-128);
        out.Colour(g.colour);
        out.Byte(0);  // explicit line set: eleven style bytes follow
        for (int i = 0; i < 11; ++i)
            out.Byte(uint8_t(i % 3));
        break;
    case graphicHairpin:
        WriteLineRecord(out, g);
        out.Byte(1);
        break;
    case graphicRepeatBox:
        out.Signed(0);
        out.Signed(128);
        out.Signed(-128);
        out.Colour(g.colour);
        out.Byte(0x03);
        out.Byte(g.numbers);
        break;
    case graphicGuitarDiagram:
        out.Point(0, -400);
        out.Colour(g.colour);
        // Both values are stored low byte first, giving 02 01 78 56 34 12.
        out.Word(0x0102);
        out.Dword(0x12345678);
        break;
    case graphicTrillLine:
        out.Signed(0);
        out.Signed(128);
        out.Signed(-128);
        out.Colour(g.colour);
        out.Byte(1);
        break;
    default:
        break;  // unknown kinds have no record
    }
}

// The count comes first and an empty list is the single byte 0. Objects follow without separators.
inline void WriteGraphicList(ByteWriter& out, const std::vector<Graphic>& list)
{
    out.Compact(uint32_t(list.size()));
    for (const Graphic& g : list)
        WriteGraphic(out, g);
}

// ---------------------------------------------------------------- elements

enum ElementType { kRest = 0, kChord = 1, kClef = 2, kKeySig = 3, kTimeSig = 4, kBarline = 5,
                   // Has no record head, unlike the other types, and Write stores it without a
                   // type byte.
                   kPageAnchor = 7 };

// Note values as the model counts them: -1 breve, 0 whole, 1 half, 2 quarter ... 7 1/128.
enum NoteValue { kBreve = -1, kWhole = 0, kHalf = 1, kQuarter = 2, kEighth = 3, kSixteenth = 4 };

// The kind fills the low four bits of the barline byte; the extent goes into the high four.
enum BarlineKind { kSingle = 0, kDouble = 1, kFinal = 2, kRepeatEnd = 3, kRepeatStart = 4,
                   kRepeatEndStart = 5 };

struct Head {
    int step = 0;        // diatonic step from the tonic of the key in force
    int alteration = 0;  // -2..+2
    bool silent = false;
    // The flag has no bit of its own: it is folded into the step byte, see WriteChordPart.
    bool suppressedAccidental = false;  // written with 128 subtracted
};

// An empty label or syllable is left out of the record and its flag bit stays clear.
struct Verse {
    std::string label;
    std::string syllable;
    bool hyphen = false;
    bool extender = false;
};

// One flat record for all element types. The type decides which fields are written and the rest
// are dropped without notice, so ties set on a rest, for example, do not reach the file.
struct Element {
    int type = kRest;
    // Duration part.
    int value = kQuarter;
    int dots = 0;
    bool noValue = false;
    bool invisible = false;
    // Zero means no tuplet and writes no byte; any other value is stored as given.
    uint8_t tuplet = 0;
    int xOffset = 0;
    // Zero costs nothing in a rest or chord, where a flag announces the colour. Clefs, keys, time
    // signatures and barlines always store it.
    uint32_t colour = 0;
    std::vector<Graphic> graphics;
    // Rest.
    uint32_t barCount = 0;
    // Replaces the note value in the record, and only when barCount is not zero.
    int style = 0;  // multi-bar rest: bit 3 beam form, bits 0-1 number placement
    int verticalOffset = 0;
    // Chord.
    std::vector<Head> heads;
    bool tieEnds = false;    // tied from the previous chord
    bool tieBegins = false;  // tied to the next chord
    // An entry without a value keeps its place, so a chord can have a second verse and no first
    // one.
    std::vector<std::optional<Verse>> verses;
    int articulation = 0;
    int stemDirection = 0;
    std::vector<uint8_t> extension;  // record-head block of a chord
    // Signatures and barlines.
    uint8_t code = 0;  // clef byte, key byte
    int numerator = 4;
    int log2 = 2;
    bool symbol = false;
    int kind = kSingle;
    int extent = 0;
};

inline Element Rest(int value, int dots = 0)
{
    Element e;
    e.type = kRest;
    e.value = value;
    e.dots = dots;
    return e;
}

// With bars above zero, the whole-note value set here is not stored, because style takes its
// place. With bars 0 the result is written as an ordinary whole rest and style is ignored.
inline Element MultiRest(uint32_t bars, int style = 0)
{
    Element e;
    e.type = kRest;
    e.value = kWhole;
    e.barCount = bars;
    e.style = style;
    return e;
}

inline Element Chord(int value, std::vector<Head> heads = {Head{}}, int dots = 0)
{
    Element e;
    e.type = kChord;
    e.value = value;
    e.dots = dots;
    e.heads = std::move(heads);
    return e;
}

// The step counts from the tonic of the key in force, not from a fixed pitch, so the same call
// means another pitch after a key change.
inline Element Note(int value, int step, int alteration = 0)
{
    return Chord(value, {Head{step, alteration}});
}

inline Element Clef(uint8_t code)
{
    Element e;
    e.type = kClef;
    e.code = code;
    return e;
}

// Key byte: 7 no accidentals, higher sharps, lower flats.
inline Element Key(int sharps)
{
    Element e;
    e.type = kKeySig;
    // Key(-3) gives 4 and Key(2) gives 9.
    e.code = uint8_t(7 + sharps);
    return e;
}

inline Element Time(int numerator, int log2, bool symbol = false)
{
    Element e;
    e.type = kTimeSig;
    e.numerator = numerator;
    e.log2 = log2;
    e.symbol = symbol;
    return e;
}

inline Element Bar(int kind = kSingle, int extent = 0)
{
    Element e;
    e.type = kBarline;
    e.kind = kind;
    e.extent = extent;
    return e;
}

// Common start of rests and chords: a flags byte, the colour if there is one, a value byte, then
// the optional fields. The upper bits of the value byte announce offset, tuplet and graphics,
// which must follow in that order. A dotted quarter in a tuplet starts with 01 22 and then its
// tuplet byte.
inline void WriteDurationPart(ByteWriter& out, const Element& e)
{
    uint8_t flags = uint8_t(e.dots & 3);
    if (e.noValue)
        flags |= 0x04;
    if (e.invisible)
        flags |= 0x20;
    if (e.colour)
        flags |= 0x40;
    out.Byte(flags);
    if (e.colour)
        out.Colour(e.colour);
    // The four bits cannot hold -1, so a breve is stored as 9.
    int nibble = e.value < 0 ? 9 : e.value;
    if (e.type == kRest && e.barCount)
        nibble = e.style;
    uint8_t value = uint8_t(nibble & 0x0F);
    if (e.xOffset)
        value |= 0x10;
    if (e.tuplet)
        value |= 0x20;
    if (!e.graphics.empty())
        value |= 0x40;
    out.Byte(value);
    if (e.xOffset)
        out.Signed(e.xOffset);
    if (e.tuplet)
        out.Byte(e.tuplet);
    if (!e.graphics.empty())
        WriteGraphicList(out, e.graphics);
}

// The flags byte announces the optional blocks, and these follow in fixed order: stem,
// articulation, ties, verses. The head count comes after them without a flag, so a chord with no
// heads still writes a 0.
inline void WriteChordPart(ByteWriter& out, const Element& e)
{
    uint8_t flags = 0;
    if (e.stemDirection)
        flags |= 0x04;
    if (e.articulation)
        flags |= 0x08;
    if (e.tieEnds || e.tieBegins)
        flags |= 0x10;
    if (!e.verses.empty())
        flags |= 0x40;
    out.Byte(flags);
    if (flags & 0x04) {
        out.Byte(uint8_t(e.stemDirection));
        out.Byte(0);
    }
    if (flags & 0x08) {
        out.Byte(0);
        out.Byte(uint8_t(e.articulation));
    }
    // Bit 0 is the tie from the previous chord and bit 1 the tie to the next, so a chord in the
    // middle of a tied chain stores 3.
    if (flags & 0x10)
        out.Byte(uint8_t((e.tieEnds ? 1 : 0) | (e.tieBegins ? 2 : 0)));
    if (flags & 0x40) {
        out.Compact(uint32_t(e.verses.size()));
        for (const std::optional<Verse>& v : e.verses) {
            // A missing verse is a single 0 byte. Leaving it out would move the later verses up
            // and make the count above wrong.
            if (!v) {
                out.Byte(0);
                continue;
            }
            out.Byte(1);
            uint8_t sf = 0;
            if (v->extender)
                sf |= 0x02;
            if (v->hyphen)
                sf |= 0x04;
            if (!v->label.empty())
                sf |= 0x08;
            if (!v->syllable.empty())
                sf |= 0x10;
            out.Byte(sf);
            if (!v->label.empty())
                out.String(v->label);
            if (!v->syllable.empty())
                out.String(v->syllable);
        }
    }
    out.Compact(uint32_t(e.heads.size()));
    for (const Head& h : e.heads) {
        int step = h.step;
        // Step 2 becomes -126 and is stored as 0x82, which sets it apart from the plain step 2,
        // stored as 0x02.
        if (h.suppressedAccidental)
            step -= 128;
        out.Byte(uint8_t(int8_t(step)));
        // The alteration is shifted up by 2 so that -2..2 becomes 0..4 in bits 3 to 5: unaltered
        // gives 0x10, a sharp 0x18, a double flat 0x00. Bit 7 marks a silent head.
        out.Byte(uint8_t(((h.alteration + 2) & 7) << 3 | (h.silent ? 0x80 : 0)));
    }
}

// The element's own record, without its type byte.
inline void WriteElementRecord(ByteWriter& out, const Element& e)
{
    // The block starts with its length in bytes. An element without extension therefore begins
    // with one 0 byte, which the page anchor lacks.
    if (e.type != kPageAnchor) {
        // Record head: the extension block (only chords carry entries).
        out.Compact(uint32_t(e.extension.size()));
        out.Raw(e.extension);
    }
    switch (e.type) {
    case kRest: {
        WriteDurationPart(out, e);
        // A second flags byte, apart from the two of the duration part. The bar count must come
        // before the offset.
        uint8_t flags = 0;
        if (e.barCount)
            flags |= 0x01;
        if (e.verticalOffset)
            flags |= 0x04;
        out.Byte(flags);
        if (e.barCount)
            out.Compact(e.barCount);
        // The file holds the offset in half units, so an offset of 3 is stored as 6.
        if (e.verticalOffset)
            out.Signed(2 * e.verticalOffset);
        break;
    }
    case kChord:
    case kPageAnchor:
        WriteDurationPart(out, e);
        WriteChordPart(out, e);
        break;
    case kClef:
    case kKeySig:
        out.Colour(e.colour);
        out.Byte(e.code);
        break;
    case kTimeSig:
        out.Colour(e.colour);
        out.Byte(uint8_t(e.numerator));
        // The exponent is stored one higher, with bit 7 for the symbol form: 6/8 gives 06 04, and
        // 4/4 shown as a symbol gives 04 83.
        out.Byte(uint8_t((e.log2 + 1) | (e.symbol ? 0x80 : 0)));
        break;
    case kBarline:
        out.Colour(e.colour);
        // A repeat end with extent 1 is stored as 0x13.
        out.Byte(uint8_t(e.kind | (e.extent << 4)));
        break;
    // Any other type gets its type byte and extension block but no body.
    default:
        break;
    }
}

inline void WriteElement(ByteWriter& out, const Element& e)
{
    out.Byte(uint8_t(e.type));
    WriteElementRecord(out, e);
}

// ---------------------------------------------------------------- containers

struct Voice {
    std::vector<Element> elements;
    int stemMode = 0;
};

// The meter here is the one in force at the start of the staff. A Time element inside a voice does
// not change these fields.
struct Staff {
    int templateIndex = 0;
    int numerator = 4;
    int log2 = 2;
    int extraAbove = 0;
    int extraBelow = 0;
    std::vector<Voice> voices;
};

struct System {
    uint32_t tempo = 120;
    int correction = 0;
    std::vector<Staff> staves;
};

struct StaveTemplate {
    uint8_t clef = 88;  // treble
    bool percussion = false;
    // Neither map gets a length in front when written, so the bytes must bring their own header;
    // an empty vector means no map and clears its flag.
    std::vector<uint8_t> playingInMap;  // s, c, entries
    std::vector<uint8_t> playbackMap;
    int program = 0;
    int volume = 80;
    int transposition = 0;
    std::string description = "Unnamed1";
    std::string fullName;
    std::string abbreviation;
    // Not part of the template's record: Write gathers the channels of all templates in one block
    // further on.
    uint8_t channel = 0;  // 0 automatic, else channel + 1
    int lineSet = 2;      // 1 middle line, 2 five lines, 0 explicit
};

// The default has one template and no systems. Nothing here checks that a staff's templateIndex
// lies within templates, so a test has to keep the two in step.
struct Score {
    std::vector<StaveTemplate> templates{StaveTemplate{}};
    std::vector<System> systems;
    std::vector<Graphic> gallery;
    std::vector<std::string> galleryNames;
    std::vector<Graphic> pageGraphics;
    std::string author = "test";
    // How many identical joins to write; each runs from the first template to the last.
    int joins = 0;
};

inline void WriteStaveTemplate(ByteWriter& out, const StaveTemplate& t)
{
    out.Byte(1);  // barline mode
    out.Byte(uint8_t(t.lineSet));
    // Only an explicit line set is followed by eleven bytes, here with the lines at positions 3 to
    // 7 switched on, which again makes five lines.
    if (t.lineSet != 1 && t.lineSet != 2)
        for (int i = 0; i < 11; ++i)
            out.Byte(i >= 3 && i <= 7 ? 1 : 0);
    out.Byte(0);  // small
    out.Signed(4);
    out.Signed(4);
    out.Signed(0);
    out.Byte(3);
    out.Byte(7);
    out.Byte(t.clef);
    // Bit 0 is percussion, bits 1 and 2 announce the two maps, and the maps follow in that order.
    uint8_t flags = t.percussion ? 1 : 0;
    if (!t.playingInMap.empty())
        flags |= 0x02;
    if (!t.playbackMap.empty())
        flags |= 0x04;
    out.Byte(flags);
    out.Raw(t.playingInMap);
    out.Raw(t.playbackMap);
    out.Signed(t.program);
    out.Signed(t.volume);
    out.Signed(t.transposition);
    out.String(t.description);
    out.String(t.fullName);
    out.String(t.abbreviation);
    out.String("");
    out.String("");
}

inline void WriteVoice(ByteWriter& out, const Voice& v)
{
    out.Byte('C');
    out.Byte(10);
    out.Byte(3);
    // When called through Write this is the short reference, since the template system has already
    // stored the full record.
    out.Font();
    out.Byte(uint8_t(int8_t(v.stemMode)));
    out.EmptyBlock();
    out.Compact(uint32_t(v.elements.size()));
    for (const Element& e : v.elements)
        WriteElement(out, e);
}

inline void WriteStaff(ByteWriter& out, const Staff& s)
{
    out.Byte('V');
    out.Byte(uint8_t(s.numerator));
    // Stored one higher, as in a time signature element: 4/4 gives 04 03.
    out.Byte(uint8_t(s.log2 + 1));
    out.Byte(uint8_t(s.templateIndex));
    out.Signed(s.extraAbove);
    out.Signed(s.extraBelow);
    out.Colour(0);
    out.EmptyBlock();
    out.Compact(uint32_t(s.voices.size()));
    for (const Voice& v : s.voices)
        WriteVoice(out, v);
}

// Systems, staves and voices nest in the same way: a letter, the container's own fields, an empty
// extension block, a count, then the contents. Each count comes from the vector itself and so
// agrees with what follows.
inline void WriteSystem(ByteWriter& out, const System& s)
{
    out.Byte('S');
    out.Signed(s.correction);
    out.Byte(0);    // reset numbering
    out.Byte(255);  // left margin automatic
    out.Byte(3);    // beam grouping
    out.Compact(s.tempo);
    out.Colour(0);
    out.EmptyBlock();
    out.Byte(0x10);
    out.Compact(uint32_t(s.staves.size()));
    for (const Staff& st : s.staves)
        WriteStaff(out, st);
}

// Puts the whole file together in stored order. One ByteWriter runs through all parts, which keeps
// the font numbering right: the first Font call below writes the record and later ones refer to
// it.
inline std::vector<uint8_t> Write(const Score& score)
{
    ByteWriter out;
    for (char c : std::string("qnd3-v:a"))
        out.Byte(uint8_t(c));
    out.String(score.author);
    out.String("");
    out.String("commentary");
    out.Compact(100);  // relative note spacing
    out.Compact(10);   // spacing step
    out.Byte(0x01);
    // Template system.
    out.Signed(120);
    out.Signed(200);
    out.Signed(4);
    out.Signed(2);
    out.Byte(1);
    out.Byte(0);
    out.Byte(3);
    out.Byte(0);
    // The number of templates is stored here in signed form and again in compact form right before
    // the templates.
    out.Signed(int32_t(score.templates.size()));
    out.Font();
    out.Compact(uint32_t(score.templates.size()));
    for (const StaveTemplate& t : score.templates)
        WriteStaveTemplate(out, t);
    out.Compact(uint32_t(score.joins));
    for (int j = 0; j < score.joins; ++j) {
        out.Signed(0);
        out.Signed(int32_t(score.templates.size()) - 1);
        out.Byte(1);
    }
    for (uint8_t b : {49, 29, 148, 55})
        out.Byte(b);
    // One template with a fixed channel is enough to write the block, and then every template gets
    // a byte, 0 for automatic.
    bool channels = false;
    for (const StaveTemplate& t : score.templates)
        channels = channels || t.channel != 0;
    if (channels) {
        // The length covers the two bytes below plus one for each template: with three templates
        // it is 5, followed by 01 03 and three channel bytes.
        out.Compact(uint32_t(score.templates.size() + 2));
        out.Byte(1);
        out.Byte(uint8_t(score.templates.size()));
        for (const StaveTemplate& t : score.templates)
            out.Byte(t.channel);
    } else {
        out.Compact(0);
    }
    WriteGraphicList(out, score.gallery);
    // The names carry their own count and are not matched against the gallery objects.
    out.Compact(uint32_t(score.galleryNames.size()));
    for (const std::string& n : score.galleryNames)
        out.String(n);
    // The page anchor: a chord record without record head.
    Element anchor = Chord(kQuarter);
    // Changed after construction so that the quarter value and the single default head of Chord
    // stay in the record, while WriteElementRecord leaves out the extension block.
    anchor.type = kPageAnchor;
    anchor.graphics = score.pageGraphics;
    WriteElementRecord(out, anchor);
    for (uint8_t b : {0, 0, 1, 2})
        out.Byte(b);  // bar numbering
    out.Font();
    out.Compact(1);  // first page number
    for (uint32_t m : {2000u, 1500u, 1500u, 1500u})
        out.Compact(m);
    out.Compact(uint32_t(score.systems.size()));
    for (const System& s : score.systems)
        WriteSystem(out, s);
    out.Dword(0);  // trailer
    return out.data;
}

// A score of n templates, one system with one staff per template and one
// voice each, in 4/4 at the given tempo.
inline Score SimpleScore(size_t templates, uint32_t tempo = 120)
{
    Score s;
    // Replaces the one template a Score has by default, so the count is exact; 0 gives no
    // templates and a system without staves.
    s.templates.assign(templates, StaveTemplate{});
    for (size_t i = 0; i < templates; ++i)
        s.templates[i].description = "Unnamed" + std::to_string(i + 1);
    System sys;
    sys.tempo = tempo;
    for (size_t i = 0; i < templates; ++i) {
        Staff st;
        st.templateIndex = int(i);
        // The voice holds only a treble clef and no notes or rests. Tests add their music behind
        // it; the 4/4 meter comes from the defaults of Staff.
        st.voices.push_back(Voice{{Clef(88)}});
        sys.staves.push_back(st);
    }
    s.systems.push_back(sys);
    return s;
}

}  // namespace scorefile
