#include "platform/dc/pdf/PdfFont.h"

#include <QCryptographicHash>

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The tables a PDF viewer reads from an embedded TrueType or OpenType/CFF
// program. Layout tables (GSUB, GPOS, kern) are left out: the document's
// text is already shaped into glyph ids.
constexpr std::array<const char*, 14> EmbeddedTables = {
    "head", "hhea", "hmtx", "maxp", "glyf", "loca", "cvt ", "fpgm", "prep",
    "CFF ", "cmap", "post", "name", "OS/2"};

quint16 U16(const QByteArray& t, int at)
{
    if (at < 0 || at + 2 > t.size())
        return 0;
    return quint16((uchar(t[at]) << 8) | uchar(t[at + 1]));
}

qint16 S16(const QByteArray& t, int at)
{
    return qint16(U16(t, at));
}

quint32 U32(const QByteArray& t, int at)
{
    return (quint32(U16(t, at)) << 16) | U16(t, at + 2);
}

// The tables of one font, each fetched from the font once.
struct FontTables {
    std::map<QByteArray, QByteArray> byTag;

    explicit FontTables(const QRawFont& font)
    {
        for (const char* tag : EmbeddedTables) {
            QByteArray data = font.fontTable(tag);
            if (!data.isEmpty())
                byTag.emplace(QByteArray(tag), std::move(data));
        }
    }
    const QByteArray& operator[](const char* tag) const
    {
        static const QByteArray none;
        auto it = byTag.find(QByteArray(tag));
        return it == byTag.end() ? none : it->second;
    }
    bool Has(const char* tag) const { return byTag.count(QByteArray(tag)) != 0; }
};

struct HbBlobDeleter { void operator()(hb_blob_t* b) const { hb_blob_destroy(b); } };
struct HbFaceDeleter { void operator()(hb_face_t* f) const { hb_face_destroy(f); } };
struct HbInputDeleter { void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); } };
using HbBlob = std::unique_ptr<hb_blob_t, HbBlobDeleter>;
using HbFace = std::unique_ptr<hb_face_t, HbFaceDeleter>;
using HbInput = std::unique_ptr<hb_subset_input_t, HbInputDeleter>;

void PutU16(QByteArray& out, quint32 v)
{
    out += char(v >> 8);
    out += char(v);
}

void PutU32(QByteArray& out, quint32 v)
{
    PutU16(out, v >> 16);
    PutU16(out, v & 0xFFFF);
}

// The fetched tables as one font file holds them: a table directory sorted
// by tag (readers search it by halves), each table on a four-byte boundary.
// Checksums only where the file is embedded as it stands; the subsetter
// does not read them.
QByteArray FontFile(const FontTables& tables, bool cff, bool checksums)
{
    const quint32 count = quint32(tables.byTag.size());
    quint32 power = 1;
    quint32 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    qsizetype total = 12 + 16 * qsizetype(count);
    for (const auto& entry : tables.byTag)
        total += (entry.second.size() + 3) & ~qsizetype(3);
    QByteArray file;
    file.reserve(total);
    PutU32(file, cff ? 0x4F54544F : 0x00010000);  // 'OTTO' or TrueType
    PutU16(file, count);
    PutU16(file, power * 16);
    PutU16(file, log2);
    PutU16(file, count * 16 - power * 16);
    quint32 offset = 12 + 16 * count;
    for (const auto& [tag, data] : tables.byTag) {  // std::map: in tag order
        quint32 sum = 0;
        for (qsizetype i = 0; checksums && i < data.size(); i += 4) {
            quint32 word = 0;
            for (qsizetype k = 0; k < 4; ++k)
                word = (word << 8) | (i + k < data.size() ? uchar(data[i + k]) : 0);
            sum += word;
        }
        file += tag;
        PutU32(file, sum);
        PutU32(file, offset);
        PutU32(file, quint32(data.size()));
        offset += quint32((data.size() + 3) & ~qsizetype(3));
    }
    for (const auto& entry : tables.byTag) {
        file += entry.second;
        file.append((4 - entry.second.size() % 4) % 4, '\0');
    }
    return file;
}

QByteArray BytesOf(hb_face_t* face)
{
    HbBlob blob(hb_face_reference_blob(face));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    return data && length ? QByteArray(data, int(length)) : QByteArray();
}

// PostScript names allow printable ASCII other than the PDF delimiters.
QByteArray CleanName(const QString& name)
{
    QByteArray out;
    for (QChar c : name) {
        const ushort u = c.unicode();
        if (u <= 32 || u >= 127 || std::strchr("()<>[]{}/%#", char(u)))
            continue;
        out += char(u);
    }
    return out;
}

QString NameRecord(const QByteArray& name, int wantedId)
{
    const int count = U16(name, 2);
    const int strings = U16(name, 4);
    QString mac;
    for (int i = 0; i < count; ++i) {
        const int rec = 6 + i * 12;
        if (rec + 12 > name.size())
            break;
        const int platform = U16(name, rec);
        const int encoding = U16(name, rec + 2);
        const int id = U16(name, rec + 6);
        const int length = U16(name, rec + 8);
        const int at = strings + U16(name, rec + 10);
        if (id != wantedId || at + length > name.size())
            continue;
        if (platform == 3 || platform == 0) {
            QString s;
            for (int k = 0; k + 1 < length; k += 2)
                s += QChar(U16(name, at + k));
            if (!s.isEmpty())
                return s;
        } else if (platform == 1 && encoding == 0 && mac.isEmpty()) {
            mac = QString::fromLatin1(name.constData() + at, length);
        }
    }
    return mac;
}

// Names stay within the 63 characters PostScript allows, the tag and '+'
// included.
QByteArray PostScriptName(const QRawFont& font, const QByteArray& name)
{
    QByteArray ps = CleanName(NameRecord(name, 6));
    if (ps.isEmpty()) {
        QByteArray family = CleanName(font.familyName());
        const QByteArray style = CleanName(font.styleName());
        if (family.isEmpty())
            family = "Font";
        ps = style.isEmpty() ? family : family + '-' + style;
    }
    return ps.left(63 - 7);
}

// Six upper-case letters that name this glyph set: the same glyphs give the
// same tag, so printing a document twice gives the same file.
QByteArray SubsetTag(const std::map<quint32, QString>& used)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto& entry : used) {
        const quint32 g = entry.first;
        const char bytes[4] = {char(g >> 24), char(g >> 16), char(g >> 8), char(g)};
        hash.addData(QByteArrayView(bytes, 4));
    }
    const QByteArray digest = hash.result();
    quint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = (n << 8) | uchar(digest[i]);
    QByteArray tag(6, 'A');
    for (int i = 0; i < 6; ++i) {
        tag[i] = char('A' + n % 26);
        n /= 26;
    }
    return tag;
}

int Scale(int units, int unitsPerEm)
{
    return int(std::lround(double(units) * 1000.0 / unitsPerEm));
}

QByteArray Hex4(quint32 v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(4, '0');
}

QByteArray HexText(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += Hex4(c.unicode());
    return out;
}

// Glyphs with their advances, in 1/1000 em, in glyph order.
using Widths = std::vector<std::pair<quint32, int>>;

QByteArray WidthArray(const Widths& widths, int defaultWidth)
{
    QByteArray out = "[";
    size_t i = 0;
    while (i < widths.size()) {
        if (widths[i].second == defaultWidth) {
            ++i;
            continue;
        }
        // A run of consecutive glyphs that differ from the default.
        size_t end = i + 1;
        while (end < widths.size() && widths[end].first == widths[end - 1].first + 1
               && widths[end].second != defaultWidth)
            ++end;
        bool same = end - i >= 3;
        for (size_t k = i + 1; same && k < end; ++k)
            same = widths[k].second == widths[i].second;
        if (out.size() > 1)
            out += ' ';
        if (same) {
            out += QByteArray::number(widths[i].first) + ' '
                   + QByteArray::number(widths[end - 1].first) + ' '
                   + QByteArray::number(widths[i].second);
        } else {
            out += QByteArray::number(widths[i].first) + " [";
            for (size_t k = i; k < end; ++k) {
                if (k > i)
                    out += ' ';
                out += QByteArray::number(widths[k].second);
            }
            out += ']';
        }
        i = end;
    }
    out += ']';
    return out;
}

int MostCommonWidth(const Widths& widths)
{
    std::map<int, int> count;
    for (const auto& w : widths)
        ++count[w.second];
    int best = 0;
    int bestCount = 0;
    for (const auto& [width, n] : count) {
        if (n > bestCount) {
            best = width;
            bestCount = n;
        }
    }
    return best;
}

void FlushBlock(QByteArray& out, const char* kind, const std::vector<QByteArray>& entries)
{
    for (size_t at = 0; at < entries.size(); at += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - at);
        out += QByteArray::number(qulonglong(n)) + " begin" + kind + '\n';
        for (size_t k = at; k < at + n; ++k)
            out += entries[k] + '\n';
        out += "end";
        out += kind;
        out += '\n';
    }
}

// A ToUnicode CMap: runs of glyphs that stand for consecutive characters
// share one bfrange line; the rest, and glyphs that stand for several
// characters (ligatures, characters beyond the BMP), are bfchar lines.
QByteArray ToUnicodeCMap(const std::map<quint32, QString>& used)
{
    std::vector<std::pair<quint32, QString>> mapped;
    for (const auto& entry : used) {
        if (!entry.second.isEmpty() && entry.first <= 0xFFFF)
            mapped.push_back(entry);
    }
    auto single = [](const QString& s) { return s.size() == 1 && !s[0].isSurrogate(); };
    std::vector<QByteArray> chars;
    std::vector<QByteArray> ranges;
    size_t i = 0;
    while (i < mapped.size()) {
        size_t end = i + 1;
        if (single(mapped[i].second)) {
            const quint32 g0 = mapped[i].first;
            const ushort c0 = mapped[i].second[0].unicode();
            // A range keeps the high byte of both the glyph id and the
            // character, as a bfrange only counts up its last byte.
            while (end < mapped.size()) {
                const quint32 g = mapped[end].first;
                const QString& t = mapped[end].second;
                const quint32 step = quint32(end - i);
                if (g != g0 + step || (g >> 8) != (g0 >> 8) || !single(t)
                    || t[0].unicode() != c0 + step || (t[0].unicode() >> 8) != (c0 >> 8))
                    break;
                ++end;
            }
        }
        if (end - i >= 2) {
            ranges.push_back('<' + Hex4(mapped[i].first) + "> <" + Hex4(mapped[end - 1].first)
                             + "> <" + HexText(mapped[i].second) + '>');
        } else {
            chars.push_back('<' + Hex4(mapped[i].first) + "> <" + HexText(mapped[i].second) + '>');
        }
        i = end;
    }
    QByteArray out =
        "/CIDInit /ProcSet findresource begin\n"
        "12 dict begin\n"
        "begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n"
        "/CMapType 2 def\n"
        "1 begincodespacerange\n"
        "<0000> <FFFF>\n"
        "endcodespacerange\n";
    FlushBlock(out, "bfchar", chars);
    FlushBlock(out, "bfrange", ranges);
    out +=
        "endcmap\n"
        "CMapName currentdict /CMap defineresource pop\n"
        "end\n"
        "end\n";
    return out;
}

// Whether a Unicode subtable of the character map (format 4 or 12) maps
// any character of [lo, hi].
bool CmapCovers(const QByteArray& cmap, quint32 lo, quint32 hi)
{
    const int count = U16(cmap, 2);
    for (int i = 0; i < count; ++i) {
        const int platform = U16(cmap, 4 + i * 8);
        const int encoding = U16(cmap, 6 + i * 8);
        if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))))
            continue;
        const quint32 offset = U32(cmap, 8 + i * 8);
        if (offset >= quint32(cmap.size()))
            continue;
        const int at = int(offset);
        const int format = U16(cmap, at);
        if (format == 4) {
            const int segments = U16(cmap, at + 6) / 2;
            const int ends = at + 14;
            const int starts = ends + 2 * segments + 2;
            for (int k = 0; k < segments; ++k) {
                const quint32 end = U16(cmap, ends + 2 * k);
                const quint32 start = U16(cmap, starts + 2 * k);
                if (start != 0xFFFF && start <= hi && end >= lo)
                    return true;
            }
        } else if (format == 12) {
            const qint64 groups = std::min<qint64>(U32(cmap, at + 12), (cmap.size() - at - 16) / 12);
            for (qint64 k = 0; k < groups; ++k) {
                const int g = at + 16 + int(k) * 12;
                if (U32(cmap, g) <= hi && U32(cmap, g + 4) >= lo)
                    return true;
            }
        }
    }
    return false;
}

// Whether the font is one of Latin text. A symbol font (the music font
// among them) has a symbol character map, or repeats its symbols in the
// private-use row U+F020..U+F0FF that symbol fonts answer on.
bool HasLatinCmap(const QByteArray& cmap)
{
    const int count = U16(cmap, 2);
    for (int i = 0; i < count; ++i) {
        if (U16(cmap, 4 + i * 8) == 3 && U16(cmap, 6 + i * 8) == 0)
            return false;
    }
    return CmapCovers(cmap, 'A', 'A') && CmapCovers(cmap, 'z', 'z')
           && !CmapCovers(cmap, 0xF020, 0xF0FF);
}

// A CFF INDEX: where its items' data start and where the INDEX ends.
struct CffIndex {
    int count = 0;
    int offSize = 0;
    int offsets = 0;  // the offset array
    int data = 0;     // item offsets count from one before this
    int end = 0;
};

quint32 CffOffset(const QByteArray& cff, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | uchar(cff[at + i]);
    return v;
}

bool ReadCffIndex(const QByteArray& cff, int at, CffIndex& index)
{
    if (at < 0 || at + 2 > cff.size())
        return false;
    index.count = U16(cff, at);
    if (index.count == 0) {
        index.end = at + 2;
        return true;
    }
    if (at + 3 > cff.size())
        return false;
    index.offSize = uchar(cff[at + 2]);
    index.offsets = at + 3;
    if (index.offSize < 1 || index.offSize > 4
        || qint64(index.offsets) + qint64(index.count + 1) * index.offSize > cff.size())
        return false;
    index.data = index.offsets + (index.count + 1) * index.offSize - 1;
    const qint64 end = qint64(index.data) + CffOffset(cff, index.offsets + index.count * index.offSize,
                                                      index.offSize);
    if (end > cff.size())
        return false;
    index.end = int(end);
    return true;
}

bool CffItem(const QByteArray& cff, const CffIndex& index, int k, int& start, int& end)
{
    if (k < 0 || k >= index.count)
        return false;
    const qint64 a = qint64(index.data) + CffOffset(cff, index.offsets + k * index.offSize, index.offSize);
    const qint64 b =
        qint64(index.data) + CffOffset(cff, index.offsets + (k + 1) * index.offSize, index.offSize);
    if (a < index.data + 1 || b < a || b > index.end)
        return false;
    start = int(a);
    end = int(b);
    return true;
}

// The Top DICT entries that say how glyphs are selected.
struct CffTop {
    bool cidKeyed = false;  // ROS present
    qint64 charset = 0;
    qint64 charStrings = -1;
};

bool ReadCffTop(const QByteArray& cff, int at, int end, CffTop& top)
{
    std::vector<qint64> operands;
    while (at < end) {
        const int b0 = uchar(cff[at]);
        if (b0 <= 21) {
            int op = b0;
            if (b0 == 12) {
                if (at + 1 >= end)
                    return false;
                op = 1200 + uchar(cff[at + 1]);
                ++at;
            }
            ++at;
            if (op == 1230)
                top.cidKeyed = true;
            else if (op == 15 && !operands.empty())
                top.charset = operands.back();
            else if (op == 17 && !operands.empty())
                top.charStrings = operands.back();
            operands.clear();
        } else if (b0 == 28) {
            if (at + 3 > end)
                return false;
            operands.push_back(S16(cff, at + 1));
            at += 3;
        } else if (b0 == 29) {
            if (at + 5 > end)
                return false;
            operands.push_back(qint32(U32(cff, at + 1)));
            at += 5;
        } else if (b0 == 30) {  // a real: nibbles up to an 0xF
            ++at;
            while (at < end && (uchar(cff[at]) & 0x0F) != 0x0F && (uchar(cff[at]) >> 4) != 0x0F)
                ++at;
            ++at;
            operands.push_back(0);
        } else if (b0 >= 32 && b0 <= 246) {
            operands.push_back(b0 - 139);
            ++at;
        } else if (b0 >= 247 && b0 <= 254) {
            if (at + 2 > end)
                return false;
            const int b1 = uchar(cff[at + 1]);
            operands.push_back(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
            at += 2;
        } else {
            return false;
        }
    }
    return at == end;
}

// Whether a PDF viewer finds each of the glyphs under its own id. A viewer
// selects the glyphs of a CID-keyed CFF font by CID, through the font's
// charset, so its glyph ids only serve where each of them is its own CID
// (fonts keyed by Adobe-Identity); a name-keyed font is selected by glyph
// id. False also for a CFF table that cannot be read.
}  // namespace

bool CPdfFontSubset::CffSelectsByGlyphId(const QByteArray& cff, const std::vector<quint32>& used)
{
    if (cff.size() < 4)
        return false;
    CffIndex names, tops;
    if (!ReadCffIndex(cff, uchar(cff[2]), names) || !ReadCffIndex(cff, names.end, tops))
        return false;
    int start = 0;
    int end = 0;
    CffTop top;
    if (!CffItem(cff, tops, 0, start, end) || !ReadCffTop(cff, start, end, top))
        return false;
    if (!top.cidKeyed)
        return true;
    CffIndex charStrings;
    if (top.charStrings < 0 || top.charStrings >= cff.size()
        || !ReadCffIndex(cff, int(top.charStrings), charStrings))
        return false;
    const quint32 glyphs = quint32(charStrings.count);
    if (glyphs == 0)
        return false;
    if (top.charset <= 2 || top.charset >= cff.size())
        return false;  // a CID-keyed font always has its own charset
    // The CID of every glyph up to the highest used one; .notdef is CID 0.
    const quint32 highest = used.empty() ? 0 : *std::max_element(used.begin(), used.end());
    const quint32 last = std::min<quint32>(highest, glyphs - 1);
    std::vector<quint32> cids(last + 1, 0);
    int at = int(top.charset);
    const int format = uchar(cff[at++]);
    quint32 gid = 1;
    while (gid <= last) {
        if (format == 0) {
            if (at + 2 > cff.size())
                return false;
            cids[gid++] = U16(cff, at);
            at += 2;
        } else if (format == 1 || format == 2) {
            const int step = format == 1 ? 3 : 4;
            if (at + step > cff.size())
                return false;
            const quint32 first = U16(cff, at);
            const quint32 left = format == 1 ? uchar(cff[at + 2]) : U16(cff, at + 2);
            at += step;
            for (quint32 k = 0; k <= left && gid <= last; ++k)
                cids[gid++] = first + k;
        } else {
            return false;
        }
    }
    for (quint32 g : used) {
        if (g <= last && cids[g] != g)
            return false;
    }
    return true;
}

namespace {

constexpr int FlagFixedPitch = 1 << 0;
constexpr int FlagSerif = 1 << 1;
constexpr int FlagSymbolic = 1 << 2;
constexpr int FlagNonsymbolic = 1 << 5;
constexpr int FlagItalic = 1 << 6;

}  // namespace

CPdfFontSubset::CPdfFontSubset(const QRawFont& font) : m_font(font) {}

void CPdfFontSubset::Use(quint32 glyph, const QString& text)
{
    // The first text a glyph is used with stands; a glyph first seen as a
    // cluster's follower takes the text it is used with later.
    auto [it, added] = m_used.try_emplace(glyph, text);
    if (!added && it->second.isEmpty())
        it->second = text;
}

bool CPdfFontSubset::Build(Objects& out, QString& error) const
{
    if (!m_font.isValid()) {
        error = QStringLiteral("The font could not be read.");
        return false;
    }
    const FontTables tables(m_font);
    const bool cff = tables.Has("CFF ");
    if (!cff && !(tables.Has("glyf") && tables.Has("loca"))) {
        error = QStringLiteral("The font %1 has no outlines to embed.").arg(m_font.familyName());
        return false;
    }
    const QByteArray& head = tables["head"];
    const QByteArray& hhea = tables["hhea"];
    const QByteArray& hmtx = tables["hmtx"];
    const QByteArray& maxp = tables["maxp"];
    const QByteArray& os2 = tables["OS/2"];
    const QByteArray& post = tables["post"];
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6) {
        error = QStringLiteral("The font %1 lacks the tables an embedded font needs.")
                    .arg(m_font.familyName());
        return false;
    }
    // Usage permissions: "restricted licence" alone forbids embedding, as
    // does "bitmap embedding only" for an outline font.
    const quint16 fsType = U16(os2, 8);
    if ((fsType & 0x000F) == 0x0002 || (fsType & 0x0200)) {
        error = QStringLiteral("The licence of the font %1 does not allow embedding it.")
                    .arg(m_font.familyName());
        return false;
    }
    // A variable font may be drawn at any of its instances, which QRawFont
    // does not tell; its tables hold the default one only. Outlines drawn
    // by the writer show the instance the document uses.
    if (!m_font.fontTable("fvar").isEmpty()) {
        error = QStringLiteral("The font %1 is a variable font.").arg(m_font.familyName());
        return false;
    }
    std::vector<quint32> usedGlyphs;
    usedGlyphs.reserve(m_used.size());
    for (const auto& entry : m_used)
        usedGlyphs.push_back(entry.first);
    if (cff && !CffSelectsByGlyphId(tables["CFF "], usedGlyphs)) {
        error = QStringLiteral("The font %1 numbers its glyphs by character ids of its own.")
                    .arg(m_font.familyName());
        return false;
    }
    const int numGlyphs = U16(maxp, 4);
    int unitsPerEm = U16(head, 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        unitsPerEm = 1000;

    // Where the licence forbids subsetting, the whole font goes in.
    const bool whole = (fsType & 0x0100) != 0;
    const QByteArray file = FontFile(tables, cff, whole);
    HbBlob blob(hb_blob_create(file.constData(), unsigned(file.size()), HB_MEMORY_MODE_READONLY,
                               nullptr, nullptr));
    HbFace face(hb_face_create(blob.get(), 0));
    HbInput input(hb_subset_input_create_or_fail());
    if (!face || !input) {
        error = QStringLiteral("The font %1 could not be prepared for embedding.")
                    .arg(m_font.familyName());
        return false;
    }
    // The subset: the used glyphs under their own ids (and .notdef, which
    // the subsetter always keeps, with the components of composites).
    // Hinting goes: PDF viewers draw embedded fonts unhinted, so the pages
    // look the same, and it is about two thirds of a text font's subset.
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    for (const auto& entry : m_used) {
        if (entry.first < quint32(numGlyphs))
            hb_set_add(glyphs, entry.first);
    }
    hb_set_clear(hb_subset_input_set(input.get(), HB_SUBSET_SETS_UNICODE));
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    QByteArray program;
    if (whole) {
        program = file;
    } else {
        HbFace subset(hb_subset_or_fail(face.get(), input.get()));
        if (subset)
            program = BytesOf(subset.get());
    }
    if (program.isEmpty()) {
        error = QStringLiteral("The font %1 could not be subset for embedding.")
                    .arg(m_font.familyName());
        return false;
    }

    Objects result;
    result.cff = cff;
    result.fontProgram = std::move(program);
    result.baseFont = SubsetTag(m_used) + '+' + PostScriptName(m_font, tables["name"]);

    // Advances straight from hmtx: glyphs past the last long metric share
    // its advance.
    const int longMetrics = std::min<int>(U16(hhea, 34), int(hmtx.size() / 4));
    Widths widths;
    widths.reserve(m_used.size());
    for (const auto& entry : m_used) {
        if (entry.first >= quint32(numGlyphs) || longMetrics == 0)
            continue;
        const int index = std::min<int>(int(entry.first), longMetrics - 1);
        widths.emplace_back(entry.first, Scale(U16(hmtx, index * 4), unitsPerEm));
    }
    result.defaultWidth = widths.empty() ? (longMetrics ? Scale(U16(hmtx, 0), unitsPerEm) : 0)
                                         : MostCommonWidth(widths);
    result.widths = WidthArray(widths, result.defaultWidth);
    result.toUnicode = ToUnicodeCMap(m_used);

    result.ascent = Scale(S16(hhea, 4), unitsPerEm);
    result.descent = Scale(S16(hhea, 6), unitsPerEm);
    const int os2Version = U16(os2, 0);
    result.capHeight = (os2Version >= 2 && os2.size() >= 90) ? Scale(S16(os2, 88), unitsPerEm) : 0;
    result.bbox = QRect(QPoint(Scale(S16(head, 36), unitsPerEm), Scale(S16(head, 38), unitsPerEm)),
                        QPoint(Scale(S16(head, 40), unitsPerEm), Scale(S16(head, 42), unitsPerEm)));
    // Fonts without a cap height (symbol fonts) give the top of their
    // tallest glyph, no higher than the ascent.
    if (result.capHeight <= 0)
        result.capHeight = std::min(result.ascent, result.bbox.bottom());
    const qint32 angle = qint32(U32(post, 4));
    result.italicAngle = post.size() >= 16 ? int(std::lround(angle / 65536.0)) : 0;

    int flags = HasLatinCmap(tables["cmap"]) ? FlagNonsymbolic : FlagSymbolic;
    if (post.size() >= 16 && U32(post, 12) != 0)
        flags |= FlagFixedPitch;
    // Panose: Latin text with a serif style (2..10; 11 and up are sans).
    if (os2.size() >= 42 && uchar(os2[32]) == 2 && uchar(os2[33]) >= 2 && uchar(os2[33]) <= 10)
        flags |= FlagSerif;
    if (result.italicAngle != 0 || (U16(head, 44) & 0x0002) || (U16(os2, 62) & 0x0001))
        flags |= FlagItalic;
    result.flags = flags;
    result.stemV = (os2.size() >= 6 && U16(os2, 4) >= 600) ? 140 : 80;

    out = std::move(result);
    return true;
}
