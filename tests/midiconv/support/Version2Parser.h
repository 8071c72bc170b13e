// Reading back the version-2 files the import writes, for the tests: the
// fields of the header, the stave records, and per system the staff
// records with their element records taken apart. It knows only the
// layout the format gives; damaged input fails with a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace v2parse {

// One element record, kept as raw bytes that the methods decode. clef, keyMeter and numerator stay
// 0 unless hasSignatures is set, so test that flag before trusting a zero.
struct Record {
    uint8_t flags = 0;
    bool hasSignatures = false;
    uint8_t clef = 0, keyMeter = 0, numerator = 0;
    uint8_t value = 0, mark = 0, chord = 0;
    std::vector<uint8_t> heads;

    int Value() const { return value & 0x0F; }
    int Dots() const { return (value >> 4) & 0x03; }
    // A dot count of 3 marks the end record, so Dots() is a real count only while this is false;
    // IsRest has to exclude it because the end record may have no heads either.
    bool IsEnd() const { return Dots() == 3; }
    bool IsRest() const { return heads.empty() && !IsEnd(); }
    bool Tied() const { return (mark & 0x08) != 0; }
    // Steps (head bits 0-5 less 32) and alterations (bits 6-7 less 2).
    std::vector<int> Steps() const
    {
        // Head byte 0x9D, for example, has low bits 29 and high bits 2: step 29 - 32 = -3,
        // alteration 2 - 2 = 0.
        std::vector<int> s;
        for (uint8_t h : heads)
            s.push_back((h & 0x3F) - 32);
        return s;
    }
    std::vector<int> Alterations() const
    {
        std::vector<int> a;
        for (uint8_t h : heads)
            a.push_back((h >> 6) - 2);
        return a;
    }
};

struct Staff {
    std::string lyrics;
    int skipped = 0, kind = 0, above = 0, below = 0, stave = 0;
    std::vector<uint8_t> block;
    // Positions counted from the start of block, one more than there are records; the extra last
    // one is stored but not parsed.
    std::vector<int> offsets;
    std::vector<Record> records;
};

struct System {
    int flags = 0, layout = 0;
    std::vector<Staff> staffs;
};

struct Stave {
    std::vector<uint8_t> fixed;  // the 18 bytes
    std::string description, fullName, shortName;
    int Clef() const { return fixed[4]; }
    // Low byte first: bytes 2 and 1 give 258. Like Clef(), this needs fixed to hold its 18 bytes,
    // which a failed Parse does not guarantee.
    int Index() const { return fixed[9] | (fixed[10] << 8); }
};

struct File {
    uint32_t magic = 0;
    std::vector<uint8_t> head;  // everything before the stave count
    int tempo = 0;
    std::vector<uint8_t> programs, volumes;
    std::vector<Stave> staves;
    std::vector<System> systems;
    int pictures = -1;
};

// A cursor over bytes it does not own, so the vector must outlive it. Failure is sticky: U8 past
// the end returns 0 without advancing, and callers may check ok later.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
    bool ok = true;
    std::string error;
    size_t pos = 0;

    uint8_t U8()
    {
        if (pos >= b_.size()) {
            Fail("past the end");
            return 0;
        }
        return b_[pos++];
    }
    int U16()
    {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation.
        const int lo = U8();
        return lo | (U8() << 8);
    }
    int I16() { return int16_t(uint16_t(U16())); }
    std::vector<uint8_t> Take(size_t n)
    {
        std::vector<uint8_t> out;
        // Stopping on ok also bounds absurd sizes: a length of -1 cast to size_t ends at the end
        // of the input.
        for (size_t i = 0; i < n && ok; ++i)
            out.push_back(U8());
        return out;
    }
    std::string Text(size_t n)
    {
        const std::vector<uint8_t> t = Take(n);
        if (U8() != 0)
            Fail("text without its zero");
        return std::string(t.begin(), t.end());
    }
    void Fail(const std::string& what)
    {
        // The first failure keeps its message; later ones are mostly its consequences.
        if (ok)
            error = what + " at " + std::to_string(pos);
        ok = false;
    }

private:
    const std::vector<uint8_t>& b_;
};

inline Record ParseRecord(const std::vector<uint8_t>& block, size_t at, std::string& error)
{
    Reader r(block);
    r.pos = at;
    Record rec;
    rec.flags = r.U8();
    if (rec.flags & 0x04) {
        rec.hasSignatures = true;
        rec.clef = r.U8();
        rec.keyMeter = r.U8();
        rec.numerator = r.U8();
    }
    if (rec.flags & 0x0B)
        r.Fail("a barline, tuplet or object the import does not write");
    rec.value = r.U8();
    rec.mark = r.U8();
    rec.chord = r.U8();
    rec.heads = r.Take(rec.flags >> 4);
    // Written on failure alone, so the caller must pass an empty string and can read "still empty"
    // as success.
    if (!r.ok)
        error = r.error;
    return rec;
}

// Variant 1 only (what the import writes).
inline bool Parse(const std::vector<uint8_t>& bytes, File& f, std::string& error)
{
    Reader r(bytes);
    const uint32_t low = uint32_t(r.U16());
    f.magic = low | (uint32_t(r.U16()) << 16);
    // Page block, line spacing, a word, font, first page, two empty page
    // texts, four layout bytes, beam grouping, font, alignment, flags.
    const size_t headSize = 36 + 2 + 2 + 56 + 2 + 2 + 2 + 4 + 1 + 56 + 1 + 2;
    // The sum is 166 bytes, so with the 4 bytes of magic the tempo starts at byte 170.
    f.head = r.Take(headSize);
    f.tempo = r.U16();
    const int staves = r.I16();
    f.programs = r.Take(16);
    f.volumes = r.Take(16);
    for (int i = 0; i < staves && r.ok; ++i) {
        Stave s;
        s.fixed = r.Take(18);
        s.description = r.Text(size_t(r.I16()));
        s.fullName = r.Text(size_t(r.I16()));
        s.shortName = r.Text(size_t(r.I16()));
        f.staves.push_back(s);
    }
    const int systems = r.I16();
    for (int i = 0; i < systems && r.ok; ++i) {
        System sys;
        sys.flags = r.U16();
        sys.layout = r.U16();
        for (int k = 0; k < (sys.layout & 0x3FF) && r.ok; ++k) {
            Staff st;
            const int n = r.I16();
            if (n > 0) {
                st.lyrics = r.Text(size_t(n));
                // Read and dropped, so that the next field starts in the right place.
                r.Take(56 + 4);
            }
            st.skipped = r.I16();
            st.kind = r.I16();
            st.above = r.I16();
            st.below = r.I16();
            st.stave = r.U8();
            st.block = r.Take(size_t(r.U16()));
            const int count = r.I16();
            // The <= is intended: count records come with count + 1 offsets, so even an empty
            // staff has one.
            for (int j = 0; j <= count && r.ok; ++j)
                st.offsets.push_back(r.U16());
            for (int j = 0; j < count && r.ok; ++j) {
                std::string e;
                st.records.push_back(ParseRecord(st.block, size_t(st.offsets[size_t(j)]), e));
                if (!e.empty())
                    r.Fail("record " + std::to_string(j) + ": " + e);
            }
            sys.staffs.push_back(std::move(st));
        }
        f.systems.push_back(std::move(sys));
    }
    f.pictures = r.I16();
    if (r.ok && r.pos != bytes.size())
        r.Fail("bytes after the pictures");
    error = r.error;
    return r.ok;
}

}  // namespace v2parse
