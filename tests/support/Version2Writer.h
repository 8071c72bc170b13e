#pragma once
// Writes score files of the previous generation (the version-2 format) for
// tests, field by field as the format lays them out. Nothing here is shared
// with the program's reader or with Midlane: every field is a plain value
// the test sets, written in file order, so a test can also write what a
// damaged file holds (negative counts, offsets outside the block, a text
// without its zero).
//
//   v2write::File f;              // variant 1, one stave, no systems
//   v2write::System& s = f.AddSystem();
//   s.Staff(0).Add(v2write::Note(2, {{0, 0}}));
//   std::vector<uint8_t> bytes = f.ToBytes();
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace v2write {

using Bytes = std::vector<uint8_t>;

inline void Put8(Bytes& b, int v) { b.push_back(uint8_t(v)); }
inline void Put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(unsigned(v) >> 8));
}
inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, int(v & 0xFFFF));
    Put16(b, int(v >> 16));
}
inline void PutBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// An int16 length, the bytes and their zero.
inline void PutText(Bytes& b, const std::string& s)
{
    Put16(b, int(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// The 56-byte font record: a word, the 16-bit logical font, the character
// height v (in -1/500 inch: the size is -144 v thousandths of a point) and
// a last word.
struct Font {
    int first = 0;
    int height = -16, width = 0, escapement = 0, orientation = 0, weight = 400;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    uint8_t outPrecision = 3, clipPrecision = 2, quality = 0, pitchAndFamily = 0x12;
    std::string face = "Times New Roman";
    int v = -84;  // 12096 thousandths of a point
    int last = 0;

    void Write(Bytes& b) const
    {
        Put16(b, first);
        for (int x : {height, width, escapement, orientation, weight})
            Put16(b, x);
        for (uint8_t x : {italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily})
            Put8(b, x);
        for (size_t i = 0; i < 32; ++i)
            Put8(b, i < face.size() ? face[i] : 0);
        Put16(b, v);
        Put16(b, last);
    }
};

// A header or footer text: its length, then (when there is a text) the
// text, the distance from the paper's edge in mm, the font, the alignment
// and the first-page flag (non-zero: not on page 1).
struct PageText {
    std::string text;
    int y = 10;
    Font font;
    int alignment = 0;
    int notOnFirstPage = 0;

    void Write(Bytes& b) const
    {
        Put16(b, int(text.size()));
        if (text.empty())
            return;
        b.insert(b.end(), text.begin(), text.end());
        Put8(b, 0);
        Put16(b, y);
        font.Write(b);
        Put8(b, alignment);
        Put8(b, notOnFirstPage);
    }
};

// A stave record: 18 bytes, then description, full and short name.
struct Stave {
    int above = 4, below = 4;  // bytes 0, 2
    int clef = 88;             // byte 4
    int singleLine = 0;        // byte 5
    int index0 = 0;            // byte 7: table index of variant 0
    int index12 = 0;           // byte 9: table index of variants 1 and 2
    int skipped = 0;           // byte 11
    int transposition = 0;     // byte 13
    uint8_t brackets[3] = {0, 0, 0};  // bytes 15-17
    std::string description, fullName, shortName;
    // Damaged files: a description length as given, a full name whose
    // zero is another byte.
    std::optional<int> descriptionLength;
    uint8_t fullNameEnd = 0;

    void Write(Bytes& b) const
    {
        Put16(b, above);
        Put16(b, below);
        Put8(b, clef);
        Put16(b, singleLine);
        Put16(b, index0);
        Put16(b, index12);
        Put16(b, skipped);
        Put16(b, transposition);
        for (uint8_t c : brackets)
            Put8(b, c);
        if (descriptionLength) {
            Put16(b, *descriptionLength);
            b.insert(b.end(), description.begin(), description.end());
            b.push_back(0);
        } else {
            PutText(b, description);
        }
        PutText(b, fullName);
        b.back() = fullNameEnd;
        PutText(b, shortName);
    }
};

// Graphic-object records: type byte, anchor-offset byte, then by type.
namespace object {
inline Bytes Points(int type, int anchor, std::initializer_list<int> values, std::initializer_list<int> tail = {})
{
    Bytes b;
    Put8(b, type);
    Put8(b, anchor);
    for (int v : values)
        Put16(b, v);
    for (int v : tail)
        Put8(b, v);
    return b;
}
inline Bytes Slur(int anchor, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Points(0, anchor, {x0, y0, x1, y1, x2, y2, x3, y3});
}
inline Bytes TupletBracket(int anchor, int x1, int y1, int x2, int y2, int f, int number)
{
    return Points(1, anchor, {x1, y1, x2, y2}, {f, number});
}
inline Bytes Hairpin(int anchor, int x1, int y1, int x2, int y2) { return Points(2, anchor, {x1, y1, x2, y2}); }
inline Bytes StaveLines(int anchor, int height, int left, int right)
{
    return Points(3, anchor, {height, left, right});
}
inline Bytes RepeatBox(int anchor, int height, int left, int right, int f)
{
    return Points(4, anchor, {height, left, right}, {f});
}
inline Bytes TrillLine(int anchor, int height, int left, int right, int f)
{
    return Points(5, anchor, {height, left, right}, {f});
}
// Mode bits 0-2 the font (2: a font record follows), bit 3 centred.
inline Bytes Text(int anchor, int x, int y, int mode, const std::string& text, const Font* font = nullptr)
{
    Bytes b = Points(6, anchor, {x, y}, {mode});
    if (font)
        font->Write(b);
    b.insert(b.end(), text.begin(), text.end());
    Put8(b, 0);
    return b;
}
// Lines and rectangles: ten bytes after the anchor, the last one unused.
inline Bytes Line(int anchor, int x1, int y1, int x2, int y2, int w)
{
    return Points(7, anchor, {x1, y1, x2, y2}, {w, 0});
}
inline Bytes Rectangle(int type, int anchor, int x1, int y1, int x2, int y2, int w)
{
    return Points(type, anchor, {x1, y1, x2, y2}, {w, 0});
}
// Any other type: the two bytes alone.
inline Bytes Other(int type, int anchor) { return Points(type, anchor, {}); }
}  // namespace object

// One element record. The head byte's flags follow from what is set.
struct Element {
    std::optional<std::array<uint8_t, 3>> signatures;  // clef, key | log2 << 4, numerator
    std::optional<uint8_t> barline;                    // code | offset << 4 | 0x80 negative
    std::optional<uint8_t> tuplet;
    std::vector<Bytes> objects;
    uint8_t objectSkipped[3] = {0, 0, 0};
    uint8_t value = 2;  // value | dots << 4 | 0x40 small | 0x80 no value
    uint8_t mark = 0;
    uint8_t chord = 0;
    std::vector<uint8_t> heads;  // step + 32 | (alteration + 2) << 6

    Element& Signatures(int clef, int key, int log2, int numerator)
    {
        signatures = std::array<uint8_t, 3>{uint8_t(clef), uint8_t(key | (log2 << 4)), uint8_t(numerator)};
        return *this;
    }
    Element& Barline(int code, int offset = 0)
    {
        barline = uint8_t(code | ((offset < 0 ? -offset : offset) << 4) | (offset < 0 ? 0x80 : 0));
        return *this;
    }
    Element& Object(Bytes record)
    {
        objects.push_back(std::move(record));
        return *this;
    }
    Element& Mark(int m)
    {
        mark = uint8_t(m);
        return *this;
    }
    Element& ChordByte(int c)
    {
        chord = uint8_t(c);
        return *this;
    }

    Bytes Record() const
    {
        Bytes b;
        uint8_t head = uint8_t(heads.size() << 4);
        if (!objects.empty())
            head |= 0x01;
        if (barline)
            head |= 0x02;
        if (signatures)
            head |= 0x04;
        if (tuplet)
            head |= 0x08;
        Put8(b, head);
        if (signatures)
            for (uint8_t x : *signatures)
                Put8(b, x);
        if (barline)
            Put8(b, *barline);
        if (tuplet)
            Put8(b, *tuplet);
        if (!objects.empty()) {
            for (uint8_t x : objectSkipped)
                Put8(b, x);
            Put8(b, int(objects.size()));
            for (const Bytes& o : objects)
                PutBytes(b, o);
        }
        Put8(b, value);
        Put8(b, mark);
        Put8(b, chord);
        for (uint8_t h : heads)
            Put8(b, h);
        return b;
    }
};

inline uint8_t Head(int step, int alteration) { return uint8_t((step + 32) | ((alteration + 2) << 6)); }

inline Element Note(int value, std::initializer_list<std::pair<int, int>> heads, int dots = 0)
{
    Element e;
    e.value = uint8_t(value | (dots << 4));
    for (auto [step, alteration] : heads)
        e.heads.push_back(Head(step, alteration));
    return e;
}
inline Element Rest(int value, int dots = 0)
{
    Element e;
    e.value = uint8_t(value | (dots << 4));
    return e;
}
// The record that stands for no element: dots 3.
inline Element End()
{
    Element e;
    e.value = 0x30;
    return e;
}

// One staff record: the lyrics (text, font, baseline, verse distance), a
// skipped word, the voice kind, the extra spaces, the stave, the element
// block and its offsets.
struct StaffRecord {
    std::string lyrics;
    Font lyricsFont;
    int baseline = 12, verseDistance = 4;
    int skipped = 1;
    int kind = 0;
    int extraAbove = 0, extraBelow = 0;
    int stave = 0;
    std::vector<Element> elements;
    // Damaged files: offsets and counts as given instead of computed.
    std::optional<std::vector<int>> offsets;
    std::optional<int> count;
    std::optional<Bytes> block;  // the element block as given

    StaffRecord& Add(Element e)
    {
        elements.push_back(std::move(e));
        return *this;
    }

    void Write(Bytes& b) const
    {
        Put16(b, int(lyrics.size()));
        if (!lyrics.empty()) {
            b.insert(b.end(), lyrics.begin(), lyrics.end());
            Put8(b, 0);
            lyricsFont.Write(b);
            Put16(b, baseline);
            Put16(b, verseDistance);
        }
        Put16(b, skipped);
        Put16(b, kind);
        Put16(b, extraAbove);
        Put16(b, extraBelow);
        Put8(b, stave);
        Bytes records;
        std::vector<int> at;
        for (const Element& e : elements) {
            at.push_back(int(records.size()));
            PutBytes(records, e.Record());
        }
        at.push_back(int(records.size()));
        if (block)
            records = *block;
        Put16(b, int(records.size()));
        PutBytes(b, records);
        Put16(b, count ? *count : int(elements.size()));
        for (int o : offsets ? *offsets : at)
            Put16(b, o);
    }
};

// One system record: the flags word (bit 0 justify, bit 1 time signature
// at the start, bit 2 full names, bits 3-7 a bar-number correction in
// variant 2, bits 8-15 the left margin), the layout word (staff record
// count in bits 0-9, bit 10 restart, bits 11-14 a correction, bit 15 page
// break) and the staff records.
struct System {
    int flags = 0x7F04;  // full names, automatic margin
    int layoutBits = 0;  // bits 10-15 of the layout word
    std::vector<StaffRecord> staffs;

    StaffRecord& Staff(int stave, int kind = 0)
    {
        staffs.emplace_back();
        staffs.back().stave = stave;
        staffs.back().kind = kind;
        return staffs.back();
    }
    void Write(Bytes& b) const
    {
        Put16(b, flags);
        Put16(b, int(staffs.size()) | layoutBits);
        for (const StaffRecord& s : staffs)
            s.Write(b);
    }
};

// A picture record: 34 skipped bytes, the present flag, and with it the
// mapping mode, the extents, a word, the size and the 16-bit metafile.
struct Picture {
    bool present = true;
    int mappingMode = 8, xExtent = 0, yExtent = 0;
    Bytes wmf;
    std::optional<uint32_t> size;  // damaged files: a size other than the bytes'

    void Write(Bytes& b) const
    {
        for (int i = 0; i < 34; ++i)
            Put8(b, 0);
        Put16(b, present ? 1 : 0);
        if (!present)
            return;
        Put16(b, mappingMode);
        Put16(b, xExtent);
        Put16(b, yExtent);
        Put16(b, 0);
        Put32(b, size ? *size : uint32_t(wmf.size()));
        PutBytes(b, wmf);
    }
};

struct File {
    int variant = 1;
    // Page block: orientation at bytes 4-5, margins top, bottom, left,
    // right in mm at 28-35.
    int orientation = 1;
    int margins[4] = {20, 20, 20, 20};
    int lineSpacing = 504;  // 1/100 pt
    Font defaultFont;
    int firstPage = 1;                   // variants 1, 2
    uint8_t barNumbering[3] = {0, 2, 7};  // variant 2
    Font barNumberFont;                  // variant 2
    PageText header, footer;
    int topSystemSpace = 4, systemDistance = 2;
    uint8_t spaceSubstitute = '$', hyphenSubstitute = '#';  // variants 1, 2
    int beamMode = 2;
    Font namesFont;
    int nameAlignment = 2;
    int flags = 0;  // bit 0 meters as symbols, bit 1 redundant keys
    int tempo = 120;
    std::vector<uint8_t> programs = std::vector<uint8_t>(16, 0);
    std::vector<uint8_t> volumes = std::vector<uint8_t>(16, 100);
    std::vector<Stave> staves = std::vector<Stave>(1);
    std::vector<System> systems;
    std::vector<Picture> pictures;
    // Damaged files: counts as given.
    std::optional<int> staveCount, systemCount, pictureCount;

    System& AddSystem()
    {
        systems.emplace_back();
        return systems.back();
    }

    Bytes ToBytes() const
    {
        Bytes b;
        Put32(b, 0x74B3E289u + uint32_t(variant));
        Bytes page(36, 0);
        page[4] = uint8_t(orientation);
        for (int i = 0; i < 4; ++i) {
            page[size_t(28 + 2 * i)] = uint8_t(margins[i]);
            page[size_t(29 + 2 * i)] = uint8_t(unsigned(margins[i]) >> 8);
        }
        PutBytes(b, page);
        Put16(b, lineSpacing);
        Put16(b, 0);
        defaultFont.Write(b);
        if (variant >= 1)
            Put16(b, firstPage);
        if (variant == 2) {
            for (uint8_t x : barNumbering)
                Put8(b, x);
            barNumberFont.Write(b);
        }
        header.Write(b);
        footer.Write(b);
        if (variant == 0) {
            Put16(b, topSystemSpace);
            Put16(b, systemDistance);
        } else {
            Put8(b, topSystemSpace);
            Put8(b, spaceSubstitute);
            Put8(b, systemDistance);
            Put8(b, hyphenSubstitute);
        }
        Put8(b, beamMode);
        namesFont.Write(b);
        Put8(b, nameAlignment);
        Put16(b, flags);
        Put16(b, tempo);
        Put16(b, staveCount ? *staveCount : int(staves.size()));
        const size_t table = variant == 0 ? 9 : 16;
        for (size_t i = 0; i < table; ++i)
            Put8(b, i < programs.size() ? programs[i] : 0);
        for (size_t i = 0; i < table; ++i)
            Put8(b, i < volumes.size() ? volumes[i] : 0);
        for (const Stave& s : staves)
            s.Write(b);
        Put16(b, systemCount ? *systemCount : int(systems.size()));
        for (const System& s : systems)
            s.Write(b);
        Put16(b, pictureCount ? *pictureCount : int(pictures.size()));
        for (const Picture& p : pictures)
            p.Write(b);
        return b;
    }
};

}  // namespace v2write
