#include "tests/midiconv/support/ScoreFileReader.h"

#include <stdexcept>

namespace scoreread {

namespace {

struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class In {
public:
    explicit In(const std::vector<uint8_t>& b) : b_(b) {}
    uint8_t B()
    {
        if (p_ >= b_.size())
            throw Bad("read past the end at " + std::to_string(p_));
        return b_[p_++];
    }
    uint32_t LE(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(B()) << (8 * i);
        return v;
    }
    uint32_t U()
    {
        const uint8_t f = B();
        if (f == 0xFE)
            return LE(2);
        if (f == 0xFF)
            return LE(4);
        return f;
    }
    int32_t S()
    {
        const uint8_t f = B();
        if (f == 0x80)
            return int16_t(LE(2));
        if (f == 0x7F)
            return int32_t(LE(4));
        return int8_t(f);
    }
    std::string Str()
    {
        const uint32_t n = U();
        if (n > b_.size() - p_)
            throw Bad("string past the end");
        std::string s(b_.begin() + long(p_), b_.begin() + long(p_ + n));
        p_ += n;
        return s;
    }
    void Skip(size_t n)
    {
        if (n > b_.size() - p_)
            throw Bad("block past the end");
        p_ += n;
    }
    void Colour()
    {
        if (B() >= 16)
            Skip(3);
    }
    void Font()
    {
        const uint32_t ref = U();
        if (ref == 0) {
            Skip(28);
            Colour();
            Str();
        }
    }
    void Block() { Skip(U()); }
    size_t Pos() const { return p_; }
    size_t Size() const { return b_.size(); }

private:
    const std::vector<uint8_t>& b_;
    size_t p_ = 0;
};

void Expect(bool ok, const std::string& what)
{
    if (!ok)
        throw Bad(what);
}

void DurationPart(In& in, Element& e)
{
    const uint8_t flags = in.B();
    Expect((flags & ~0x63) == 0, "unknown duration flags");
    e.dots = flags & 3;
    Expect(e.dots <= 2, "more than two dots");
    if (flags & 0x40)
        in.Colour();
    const uint8_t value = in.B();
    e.level = value & 0x0F;
    if (value & 0x10)
        in.S();
    if (value & 0x20) {
        const uint8_t tuplet = in.B();
        Expect(tuplet == 3, "a tuplet other than the triplet");
        e.triplet = true;
    }
    Expect(!(value & 0x40), "graphics on an element");
}

int64_t LengthOf(const Element& e)
{
    Expect(e.level >= 0 && e.level <= 7, "note level out of range");
    int64_t len = kWhole >> e.level;
    if (e.dots == 1)
        len = len * 3 / 2;
    else if (e.dots == 2)
        len = len * 7 / 4;
    if (e.triplet)
        len = len * 2 / 3;
    return len;
}

Element ReadElement(In& in)
{
    Element e;
    e.type = in.B();
    Expect(e.type <= 5, "unknown element type " + std::to_string(e.type));
    in.Block();
    switch (e.type) {
    case 0: {
        DurationPart(in, e);
        const uint8_t flags = in.B();
        Expect((flags & ~0x05) == 0, "unknown rest flags");
        if (flags & 1) {
            e.barCount = in.U();
            Expect(e.barCount >= 1, "multi-bar rest of no bars");
        }
        if (flags & 4)
            in.S();
        break;
    }
    case 1: {
        DurationPart(in, e);
        const uint8_t flags = in.B();
        Expect((flags & ~0x5C) == 0, "unknown chord flags");
        if (flags & 0x04)
            in.Skip(2);
        if (flags & 0x08)
            in.Skip(2);
        if (flags & 0x10) {
            e.ties = in.B();
            Expect(e.ties >= 1 && e.ties <= 3, "tie byte");
        }
        if (flags & 0x40) {
            const uint32_t n = in.U();
            Expect(n >= 1 && n <= 9, "verse count");
            for (uint32_t i = 0; i < n; ++i) {
                Verse v;
                if (in.B() == 0) {
                    e.verses.push_back(v);
                    continue;
                }
                const uint8_t sf = in.B();
                v.hyphen = sf & 0x04;
                v.extender = sf & 0x02;
                if (sf & 0x08)
                    in.Str();
                if (sf & 0x10) {
                    v.hasText = true;
                    v.text = in.Str();
                }
                e.verses.push_back(v);
            }
        }
        const uint32_t heads = in.U();
        Expect(heads >= 1 && heads <= 15, "head count " + std::to_string(heads));
        for (uint32_t i = 0; i < heads; ++i) {
            Head h;
            h.step = int8_t(in.B());
            const uint8_t b = in.B();
            h.alteration = ((b >> 3) & 7) - 2;
            h.shape = b & 7;
            // The program keeps one head per step: a second one is lost.
            for (const Head& other : e.heads)
                Expect(other.step != h.step, "two heads on step " + std::to_string(h.step));
            e.heads.push_back(h);
        }
        break;
    }
    case 2:
    case 3:
    case 5:
        in.Colour();
        e.code = in.B();
        break;
    case 4: {
        in.Colour();
        e.numerator = in.B();
        const uint8_t d = in.B();
        e.log2 = (d & 0x7F) - 1;
        Expect(e.numerator >= 1 && e.log2 >= 0 && e.log2 <= 6, "time signature");
        break;
    }
    }
    return e;
}

void CheckBars(Staff& staff, Voice& voice, bool strict)
{
    auto Expect = [strict](bool ok, const std::string& what) {
        if (!ok && strict)
            throw Bad(what);
    };
    int num = staff.numerator, log2 = staff.log2;
    Expect(num >= 1 && log2 >= 0 && log2 <= 6, "staff time signature");
    int64_t pos = 0, inBar = 0;
    for (Element& e : voice.elements) {
        const int64_t bar = kWhole * num >> log2;
        e.start = pos;
        if (e.type == 4) {
            Expect(inBar == 0, "time signature inside a bar");
            num = e.numerator;
            log2 = e.log2;
            continue;
        }
        if (e.type == 0 && e.barCount) {
            Expect(inBar == 0, "whole-bar rest inside a bar");
            e.length = bar * e.barCount;
            pos += e.length;
            staff.bars += int(e.barCount);
            continue;
        }
        if (e.type > 1)
            continue;
        e.length = LengthOf(e);
        pos += e.length;
        inBar += e.length;
        Expect(inBar <= bar, "a bar holds more than its meter at element start " +
                                 std::to_string(e.start));
        if (inBar == bar) {
            inBar = 0;
            ++staff.bars;
        }
    }
    Expect(inBar == 0, "the last bar of a voice is incomplete");
}

}  // namespace

size_t Score::ElementCount() const
{
    size_t n = 0;
    for (const System& s : systems)
        for (const Staff& st : s.staves)
            for (const Voice& v : st.voices)
                n += v.elements.size();
    return n;
}

bool Read(const std::vector<uint8_t>& bytes, Score& out, std::string& error, bool checkBars)
{
    try {
        In in(bytes);
        const std::string magic = "qnd3-v:a";
        for (char c : magic)
            Expect(in.B() == uint8_t(c), "magic");
        for (std::string& s : out.info)
            s = in.Str();
        out.spacing = in.U();
        out.spacingStep = in.U();
        out.flags = in.B();
        out.smallLine = in.S();
        out.normalLine = in.S();
        out.topSysSpace = in.S();
        out.sysDist = in.S();
        out.nameAlignment = in.B();
        out.vertAdjust = in.B();
        in.B();
        out.sysSep = in.B();
        in.S();
        in.Font();
        const uint32_t templates = in.U();
        Expect(templates >= 1, "no stave template");
        for (uint32_t i = 0; i < templates; ++i) {
            StaveTemplate t;
            t.barlineMode = in.B();
            const uint8_t lines = in.B();
            if (lines != 1 && lines != 2)
                in.Skip(11);
            in.B();
            t.above = in.S();
            t.below = in.S();
            in.S();
            in.B();
            in.B();
            t.clef = in.B();
            const uint8_t flags = in.B();
            Expect((flags & ~1) == 0, "sound maps or unknown template flags");
            t.percussion = flags & 1;
            t.program = in.S();
            t.volume = in.S();
            t.transposition = in.S();
            for (int k = 0; k < 5; ++k)
                t.names.push_back(in.Str());
            out.templates.push_back(t);
        }
        const uint32_t joins = in.U();
        for (uint32_t i = 0; i < joins; ++i) {
            Join j;
            j.first = in.S();
            j.last = in.S();
            j.kind = in.B();
            Expect(j.first >= 0 && j.last < int(templates) && j.first <= j.last, "join range");
            out.joins.push_back(j);
        }
        in.Skip(4);
        in.Block();
        Expect(in.U() == 0, "gallery objects");
        const uint32_t names = in.U();
        for (uint32_t i = 0; i < names; ++i)
            in.Str();
        {
            Element anchor;
            DurationPart(in, anchor);
            const uint8_t flags = in.B();
            Expect(flags == 0, "page anchor flags");
            const uint32_t heads = in.U();
            in.Skip(2 * size_t(heads));
        }
        out.barNumbers = in.B();
        in.Skip(3);
        in.Font();
        in.U();
        for (int i = 0; i < 4; ++i)
            in.U();
        const uint32_t systems = in.U();
        Expect(systems >= 1, "no system");
        for (uint32_t s = 0; s < systems; ++s) {
            System sys;
            Expect(in.B() == 'S', "system tag");
            in.S();
            in.B();
            in.B();
            sys.beamMode = in.B();
            sys.tempo = in.U();
            in.Colour();
            in.Block();
            sys.flags = in.B();
            const uint32_t staves = in.U();
            Expect(staves >= 1, "system without staff");
            for (uint32_t k = 0; k < staves; ++k) {
                Staff st;
                Expect(in.B() == 'V', "staff tag");
                st.numerator = in.B();
                st.log2 = in.B() - 1;
                st.templateIndex = in.B();
                Expect(st.templateIndex < int(templates), "template index");
                in.S();
                in.S();
                in.Colour();
                in.Block();
                const uint32_t voices = in.U();
                Expect(voices >= 1 && voices <= 4, "voice count");
                for (uint32_t v = 0; v < voices; ++v) {
                    Voice voice;
                    Expect(in.B() == 'C', "voice tag");
                    in.B();
                    in.B();
                    in.Font();
                    in.B();
                    in.Block();
                    const uint32_t count = in.U();
                    Expect(count <= in.Size() - in.Pos(), "element count");
                    for (uint32_t i = 0; i < count; ++i)
                        voice.elements.push_back(ReadElement(in));
                    CheckBars(st, voice, checkBars);
                    st.voices.push_back(voice);
                }
                sys.staves.push_back(st);
            }
            out.systems.push_back(sys);
        }
        Expect(in.LE(4) == 0, "trailer");
        Expect(in.Pos() == in.Size(), "bytes after the trailer");
        return true;
    } catch (const Bad& e) {
        error = e.what();
        return false;
    }
}

}  // namespace scoreread
