// Fonts as a PDF file embeds them: the subset program keeps the glyphs a
// document uses under their own ids and with their own outlines, the W
// array and the ToUnicode map read back to the font's advances and the
// document's text, and a font that cannot be embedded says why.
#include "platform/dc/pdf/PdfFont.h"

#include <QFile>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <hb.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

const QString SansPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const QString SerifItalicPath = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf";
const QString MonoPath = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
const QString MusicPath = QString(MELVORA_PROGRAM_DIR) + "/Melvora3.ttf";
const QString CffPath = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<quint32> GlyphsOf(const QRawFont& font, const QString& text)
{
    std::vector<quint32> out;
    for (quint32 g : font.glyphIndexesForString(text))
        out.push_back(g);
    return out;
}

// A glyph's outline as the font file holds it, unhinted (as PDF viewers
// draw embedded fonts), drawn by HarfBuzz: one entry per drawing step.
using Outline = std::vector<std::array<float, 7>>;

Outline OutlineOf(const QByteArray& file, quint32 glyph)
{
    Outline out;
    hb_blob_t* blob = hb_blob_create(file.constData(), unsigned(file.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_draw_funcs_t* funcs = hb_draw_funcs_create();
    auto put = [](void* data, std::array<float, 7> step) {
        static_cast<Outline*>(data)->push_back(step);
    };
    hb_draw_funcs_set_move_to_func(
        funcs, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void* p) {
            (*static_cast<decltype(put)*>(p))(d, {0, x, y});
        }, &put, nullptr);
    hb_draw_funcs_set_line_to_func(
        funcs, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void* p) {
            (*static_cast<decltype(put)*>(p))(d, {1, x, y});
        }, &put, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        funcs, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y,
                  void* p) { (*static_cast<decltype(put)*>(p))(d, {2, cx, cy, x, y}); },
        &put, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        funcs, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x,
                  float c2y, float x, float y, void* p) {
            (*static_cast<decltype(put)*>(p))(d, {3, c1x, c1y, c2x, c2y, x, y});
        }, &put, nullptr);
    hb_draw_funcs_set_close_path_func(
        funcs, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void* p) {
            (*static_cast<decltype(put)*>(p))(d, {4});
        }, &put, nullptr);
    hb_font_get_glyph_shape(font, glyph, funcs, &out);
    hb_draw_funcs_destroy(funcs);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

// The W array read back: glyph -> width, the default for glyphs not listed.
std::map<quint32, int> ParseWidths(const QByteArray& w)
{
    std::map<quint32, int> out;
    QByteArray s = w.trimmed();
    EXPECT_TRUE(s.startsWith('[') && s.endsWith(']')) << s.constData();
    s = s.mid(1, s.size() - 2);
    s.replace('[', " [ ").replace(']', " ] ");
    const QList<QByteArray> tokens = s.simplified().split(' ');
    int i = 0;
    while (i < tokens.size() && !tokens[i].isEmpty()) {
        const quint32 first = tokens[i].toUInt();
        if (i + 1 < tokens.size() && tokens[i + 1] == "[") {
            i += 2;
            quint32 g = first;
            while (i < tokens.size() && tokens[i] != "]")
                out[g++] = tokens[i++].toInt();
            ++i;
        } else {
            if (i + 2 >= tokens.size()) {
                ADD_FAILURE() << "a range without its width: " << s.constData();
                break;
            }
            const quint32 last = tokens[i + 1].toUInt();
            for (quint32 g = first; g <= last; ++g)
                out[g] = tokens[i + 2].toInt();
            i += 3;
        }
    }
    return out;
}

QString FromHex(const QByteArray& hex)
{
    QString out;
    for (int i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(ushort(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

// The ToUnicode CMap read back: glyph -> text. Checks that every block holds
// at most 100 entries and that a range only counts up its last byte.
std::map<quint32, QString> ParseToUnicode(const QByteArray& cmap)
{
    std::map<quint32, QString> out;
    const QList<QByteArray> lines = cmap.split('\n');
    int expected = 0;
    int seen = 0;
    QByteArray block;
    static const QRegularExpression entry("^<([0-9A-F]+)> <([0-9A-F]+)>(?: <([0-9A-F]+)>)?$");
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.endsWith("beginbfchar") || line.endsWith("beginbfrange")) {
            expected = line.split(' ')[0].toInt();
            EXPECT_LE(expected, 100);
            block = line.endsWith("beginbfchar") ? "char" : "range";
            seen = 0;
        } else if (line == "endbfchar" || line == "endbfrange") {
            EXPECT_EQ(seen, expected) << line.constData();
            block.clear();
        } else if (!block.isEmpty()) {
            const auto m = entry.match(QString::fromLatin1(line));
            ++seen;
            if (!m.hasMatch()) {
                ADD_FAILURE() << "not an entry: " << line.constData();
                continue;
            }
            const quint32 g = m.captured(1).toUInt(nullptr, 16);
            if (block == "char") {
                out[g] = FromHex(m.captured(2).toLatin1());
            } else {
                const quint32 last = m.captured(2).toUInt(nullptr, 16);
                const QString first = FromHex(m.captured(3).toLatin1());
                EXPECT_EQ(g >> 8, last >> 8) << line.constData();
                if (first.size() != 1) {
                    ADD_FAILURE() << "a range to several characters: " << line.constData();
                    continue;
                }
                EXPECT_LE((first[0].unicode() & 0xFF) + (last - g), 0xFFu) << line.constData();
                for (quint32 k = g; k <= last; ++k)
                    out[k] = QChar(ushort(first[0].unicode() + (k - g)));
            }
        }
    }
    return out;
}

struct Built {
    CPdfFontSubset::Objects objects;
    QString error;
    bool ok = false;
};

Built Build(const QRawFont& font, const std::map<quint32, QString>& used)
{
    CPdfFontSubset subset(font);
    for (const auto& [glyph, text] : used)
        subset.Use(glyph, text);
    Built b;
    b.ok = subset.Build(b.objects, b.error);
    return b;
}

std::map<quint32, QString> UsedFor(const QRawFont& font, const QString& text)
{
    std::map<quint32, QString> used;
    for (QChar c : text)
        used.emplace(font.glyphIndexesForString(QString(c)).value(0), QString(c));
    return used;
}

// The offset of a table in a font file's table directory, -1 if absent.
int TableRecord(const QByteArray& file, const char* tag)
{
    const int count = (uchar(file[4]) << 8) | uchar(file[5]);
    for (int i = 0; i < count; ++i) {
        const int rec = 12 + 16 * i;
        if (file.mid(rec, 4) == QByteArray(tag, 4))
            return rec;
    }
    return -1;
}

int TableOffset(const QByteArray& file, const char* tag)
{
    const int rec = TableRecord(file, tag);
    if (rec < 0)
        return -1;
    return int((uchar(file[rec + 8]) << 24) | (uchar(file[rec + 9]) << 16)
               | (uchar(file[rec + 10]) << 8) | uchar(file[rec + 11]));
}

}  // namespace

class PdfFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(SansPath)) << "fonts-liberation2 is missing";
        ASSERT_TRUE(QFile::exists(MusicPath)) << "the build has no music font";
    }
    static QRawFont Load(const QString& path, qreal size = 1000)
    {
        return QRawFont(path, size);
    }
};

// Both kinds of font the program prints with: the subset loads back, keeps
// the used glyphs (an accented letter built of components among them) under
// their ids with the same outlines, drops the unused ones and is a small
// part of the whole font.
TEST_F(PdfFontTest, SubsetKeepsTheUsedGlyphsUnderTheirIdsWithTheirOutlines)
{
    struct Case {
        QString path;
        bool cff;
        int maxPercent;  // of the whole font file
    };
    std::vector<Case> cases = {{SansPath, false, 10}, {MusicPath, false, 50}};
    if (QFile::exists(CffPath))
        cases.push_back({CffPath, true, 15});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QRawFont font = Load(c.path);
        ASSERT_TRUE(font.isValid());
        std::vector<quint32> used;
        std::vector<quint32> unused;
        if (c.path == MusicPath) {
            // Every other glyph with an outline among the first ones.
            for (quint32 g = 1; g < 200 && used.size() < 12; ++g) {
                if (font.pathForGlyph(g).isEmpty())
                    continue;
                (g % 2 ? used : unused).push_back(g);
            }
        } else {
            used = GlyphsOf(font, QString::fromUtf8("Hé,Wörld"));
            unused = GlyphsOf(font, "QXZqxz");
        }
        ASSERT_FALSE(used.empty());
        std::map<quint32, QString> map;
        for (quint32 g : used)
            map.emplace(g, QString());
        const Built b = Build(font, map);
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        EXPECT_EQ(b.objects.cff, c.cff);
        const QByteArray whole = ReadAll(c.path);
        EXPECT_LT(b.objects.fontProgram.size(), whole.size() * c.maxPercent / 100)
            << b.objects.fontProgram.size() << " of " << whole.size();

        const QRawFont back = QRawFont(b.objects.fontProgram, 1000);
        ASSERT_TRUE(back.isValid());
        for (quint32 g : used) {
            EXPECT_FALSE(back.pathForGlyph(g).isEmpty()) << "glyph " << g;
            const Outline outline = OutlineOf(whole, g);
            EXPECT_FALSE(outline.empty()) << "glyph " << g;
            EXPECT_EQ(OutlineOf(b.objects.fontProgram, g), outline) << "glyph " << g;
        }
        for (quint32 g : unused) {
            EXPECT_TRUE(back.pathForGlyph(g).isEmpty()) << "glyph " << g;
            EXPECT_TRUE(OutlineOf(b.objects.fontProgram, g).empty()) << "glyph " << g;
        }
        EXPECT_TRUE(QRegularExpression("^[A-Z]{6}\\+[!-~]+$")
                        .match(QString::fromLatin1(b.objects.baseFont))
                        .hasMatch())
            << b.objects.baseFont.constData();
    }
}

TEST_F(PdfFontTest, SubsetTagFollowsTheGlyphSet)
{
    const QRawFont font = Load(SansPath);
    const Built a = Build(font, UsedFor(font, "abc"));
    const Built again = Build(font, UsedFor(font, "cab"));
    const Built other = Build(font, UsedFor(font, "abd"));
    ASSERT_TRUE(a.ok && again.ok && other.ok);
    EXPECT_EQ(a.objects.baseFont, again.objects.baseFont);
    EXPECT_NE(a.objects.baseFont.left(6), other.objects.baseFont.left(6));
    EXPECT_EQ(a.objects.baseFont.mid(6), "+LiberationSans");
    EXPECT_EQ(a.objects.fontProgram, again.objects.fontProgram);
}

// The PostScript name after the tag: the font's own (name 6, Windows
// record before Macintosh), without spaces and PDF delimiters, else family
// and style. Shown on copies of Liberation Sans with their name records
// changed.
TEST_F(PdfFontTest, BaseFontNamesTheFontByItsPostScriptName)
{
    const QByteArray original = ReadAll(SansPath);
    const int name = TableOffset(original, "name");
    ASSERT_GT(name, 0);
    auto u16 = [&](const QByteArray& f, int at) { return (uchar(f[at]) << 8) | uchar(f[at + 1]); };
    const int count = u16(original, name + 2);
    const int strings = name + u16(original, name + 4);
    // Changes the name 6 records: platform 1 gets `mac`, platform 3 `windows`
    // (each as long as the original), or their id becomes 99 where empty.
    auto withPostScriptName = [&](const QByteArray& mac, const QString& windows) {
        QByteArray file = original;
        for (int i = 0; i < count; ++i) {
            const int rec = name + 6 + 12 * i;
            if (u16(file, rec + 6) != 6)
                continue;
            const int platform = u16(file, rec);
            const int at = strings + u16(file, rec + 10);
            const int length = u16(file, rec + 8);
            if ((platform == 1 && mac.isEmpty()) || (platform == 3 && windows.isEmpty())) {
                file[rec + 7] = char(99);
            } else if (platform == 1) {
                EXPECT_EQ(mac.size(), length);
                file.replace(at, length, mac);
            } else if (platform == 3) {
                EXPECT_EQ(windows.size() * 2, length);
                for (int k = 0; k < windows.size(); ++k) {
                    file[at + 2 * k] = char(windows[k].unicode() >> 8);
                    file[at + 2 * k + 1] = char(windows[k].unicode());
                }
            }
        }
        return file;
    };
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"as it is", original, "LiberationSans"},
        {"spaces and delimiters", withPostScriptName("MacName (Bold)", "My Font[Bold]/"), "MyFontBold"},
        {"a Macintosh record only", withPostScriptName("MacintoshPSNam", ""), "MacintoshPSNam"},
        {"none", withPostScriptName("", ""), "LiberationSans-Regular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRawFont font(c.file, 1000);
        ASSERT_TRUE(font.isValid());
        const Built b = Build(font, UsedFor(font, "Ab"));
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        EXPECT_EQ(b.objects.baseFont.mid(6), "+" + c.expected);
    }
}

// The W array and the ToUnicode map read back to the font's advances and
// the text each glyph stands for.
TEST_F(PdfFontTest, WidthsAndToUnicodeReadBackToAdvancesAndText)
{
    const QRawFont font = Load(SansPath);
    const int upem = int(font.unitsPerEm());
    const QRawFont unitFont = Load(SansPath, upem);
    const quint32 a = GlyphsOf(font, "a")[0];
    const quint32 f = GlyphsOf(font, "f")[0];
    std::map<quint32, QString> hundreds;  // more entries than one block holds
    for (quint32 g = 3; g < 260; g += 2)
        hundreds.emplace(g, QString(QChar(ushort(0x4E00 + g * 3))));
    std::map<quint32, QString> acrossByte;  // ids and characters across a high byte
    for (quint32 g = 250; g < 262; ++g)
        acrossByte.emplace(g, QString(QChar(ushort(0x30F8 + (g - 250)))));

    struct Case {
        const char* name;
        std::map<quint32, QString> used;
        std::vector<QByteArray> lines;  // lines the CMap must hold
    };
    const std::vector<Case> cases = {
        {"a range", UsedFor(font, "abcdefg"),
         {"1 beginbfrange", "<" + QByteArray::number(a, 16).toUpper().rightJustified(4, '0') + "> <"
                                + QByteArray::number(a + 6, 16).toUpper().rightJustified(4, '0')
                                + "> <0061>"}},
        {"a gap", UsedFor(font, "ace"), {"3 beginbfchar"}},
        {"a ligature and a character above U+FFFF",
         {{f, "ffi"}, {a, QString::fromUcs4(U"\U0001D11E")}, {a + 1, QString()}},
         {"<" + QByteArray::number(f, 16).toUpper().rightJustified(4, '0') + "> <006600660069>",
          "<" + QByteArray::number(a, 16).toUpper().rightJustified(4, '0') + "> <D834DD1E>"}},
        {"two blocks", hundreds, {"100 beginbfchar", "29 beginbfchar"}},
        {"across a high byte", acrossByte, {"3 beginbfrange"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Built b = Build(font, c.used);
        ASSERT_TRUE(b.ok) << b.error.toStdString();

        std::map<quint32, QString> expectedText;
        for (const auto& [g, text] : c.used) {
            if (!text.isEmpty())
                expectedText[g] = text;
        }
        EXPECT_EQ(ParseToUnicode(b.objects.toUnicode), expectedText) << b.objects.toUnicode.constData();
        const QList<QByteArray> lines = b.objects.toUnicode.split('\n');
        for (const QByteArray& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.constData() << "\n" << b.objects.toUnicode.constData();

        const std::map<quint32, int> listed = ParseWidths(b.objects.widths);
        for (const auto& [g, text] : c.used) {
            const QList<QPointF> advance = unitFont.advancesForGlyphIndexes(QList<quint32>{g});
            const int expected = int(std::lround(advance.value(0).x() * 1000.0 / upem));
            auto it = listed.find(g);
            EXPECT_EQ(it == listed.end() ? b.objects.defaultWidth : it->second, expected)
                << "glyph " << g << " in " << b.objects.widths.constData();
        }
        for (const auto& [g, w] : listed)
            EXPECT_TRUE(c.used.count(g)) << "unused glyph " << g << " listed";
    }
}

// The W array is compact: the most common width is the default and stays
// out of the array, a run of one width is one range.
TEST_F(PdfFontTest, WidthArrayIsCompact)
{
    const QRawFont mono = Load(MonoPath);
    const Built allSame = Build(mono, UsedFor(mono, "abcdef"));
    ASSERT_TRUE(allSame.ok);
    EXPECT_EQ(allSame.objects.widths, "[]");
    EXPECT_EQ(allSame.objects.defaultWidth, 600);

    const QRawFont sans = Load(SansPath);
    // In Liberation Sans "a".."e" are 556 wide except "c" (500): "c" alone
    // is listed.
    const quint32 c = GlyphsOf(sans, "c")[0];
    const Built gap = Build(sans, UsedFor(sans, "abcde"));
    ASSERT_TRUE(gap.ok);
    EXPECT_EQ(gap.objects.defaultWidth, 556);
    EXPECT_EQ(gap.objects.widths, "[" + QByteArray::number(c) + " [500]]");

    // The digits set the default; the four accented i's, one after the
    // other in the font and all 278 wide, are one range.
    const quint32 i = GlyphsOf(sans, QString::fromUtf8("ì"))[0];
    ASSERT_EQ(GlyphsOf(sans, QString::fromUtf8("ï"))[0], i + 3);
    const Built run = Build(sans, UsedFor(sans, QString::fromUtf8("0123456789ìíîï")));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.objects.widths, "[" + QByteArray::number(i) + ' ' + QByteArray::number(i + 3) + " 278]");
}

TEST_F(PdfFontTest, DescriptorValuesComeFromTheFontsTables)
{
    struct Case {
        QString path;
        int flags;
        bool italic;
    };
    const std::vector<Case> cases = {
        {SansPath, 32, false},          // nonsymbolic
        {SerifItalicPath, 32 | 2 | 64, true},  // nonsymbolic, serif, italic
        {MonoPath, 32 | 2 | 1, false},  // nonsymbolic, serif by its Panose, fixed pitch
        {MusicPath, 4, false},          // symbolic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QRawFont font = Load(c.path);
        const Built b = Build(font, UsedFor(font, "A"));
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        const auto& o = b.objects;
        EXPECT_EQ(o.flags, c.flags);
        EXPECT_EQ(o.italicAngle != 0, c.italic);
        // The font is loaded at 1000 pixels to the em.
        EXPECT_NEAR(o.ascent, font.ascent(), 1);
        EXPECT_NEAR(o.descent, -font.descent(), 1);
        EXPECT_GT(o.capHeight, 0);
        EXPECT_LE(o.capHeight, o.bbox.bottom());
        EXPECT_LT(o.bbox.left(), o.bbox.right());
        EXPECT_LT(o.bbox.top(), 0);
        EXPECT_GT(o.bbox.bottom(), o.ascent / 2);
        EXPECT_GT(o.stemV, 0);
    }
}

// Fonts that cannot be embedded are refused with a reason, from a copy of
// Liberation Sans with its licence bits or its table directory changed.
TEST_F(PdfFontTest, FontsThatCannotBeEmbeddedAreRefusedWithTheReason)
{
    const QByteArray original = ReadAll(SansPath);
    const int os2 = TableOffset(original, "OS/2");
    ASSERT_GT(os2, 0);
    auto withFsType = [&](quint16 fsType) {
        QByteArray file = original;
        file[os2 + 8] = char(fsType >> 8);
        file[os2 + 9] = char(fsType);
        return file;
    };
    struct Case {
        const char* name;
        QByteArray file;
        bool ok;
        const char* reason;
    };
    QByteArray noOutlines = original;
    noOutlines.replace(TableRecord(original, "glyf"), 4, "zzzz");
    QByteArray variable = original;  // any table will do as an 'fvar'
    variable.replace(TableRecord(original, "FFTM"), 4, "fvar");
    const std::vector<Case> cases = {
        {"installable", withFsType(0x0000), true, ""},
        {"restricted licence", withFsType(0x0002), false, "licence"},
        {"preview and print", withFsType(0x0004), true, ""},
        {"restricted with print allowed", withFsType(0x0006), true, ""},
        {"bitmaps only", withFsType(0x0200), false, "licence"},
        {"no outlines", noOutlines, false, "outlines"},
        {"variable", variable, false, "variable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRawFont font = QRawFont(c.file, 1000);
        if (!font.isValid()) {
            // FreeType refuses the font itself; the subset says so too.
            EXPECT_FALSE(c.ok);
        }
        const Built b = Build(font, UsedFor(font, "Ab"));
        EXPECT_EQ(b.ok, c.ok) << b.error.toStdString();
        if (!c.ok && font.isValid()) {
            EXPECT_TRUE(b.error.contains(c.reason)) << b.error.toStdString();
        }
        if (!c.ok) {
            EXPECT_FALSE(b.error.isEmpty());
        }
    }

    // No subsetting allowed: the whole font goes in, glyphs unchanged.
    const QRawFont whole = QRawFont(withFsType(0x0100), 1000);
    const Built b = Build(whole, UsedFor(whole, "Ab"));
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const quint32 z = GlyphsOf(whole, "z")[0];
    EXPECT_FALSE(OutlineOf(b.objects.fontProgram, z).empty());
    EXPECT_EQ(OutlineOf(b.objects.fontProgram, z), OutlineOf(original, z));
}

namespace {

// A small CFF table: one font of `glyphs` glyphs, CID-keyed where `ros`,
// with the charset bytes given (empty: none, offset 0) at its end.
QByteArray CffTable(bool ros, int glyphs, const QByteArray& charset)
{
    auto int32 = [](quint32 v) {
        return QByteArray("\x1D") + char(v >> 24) + char(v >> 16) + char(v >> 8) + char(v);
    };
    const QByteArray head("\x01\x00\x04\x01", 4);
    const QByteArray names("\x00\x01\x01\x01\x02" "A", 6);
    const QByteArray stringsAndSubrs(4, '\0');  // two empty INDEXes
    QByteArray charStrings;
    charStrings += char(glyphs >> 8);
    charStrings += char(glyphs);
    charStrings += '\x01';
    for (int i = 0; i <= glyphs; ++i)
        charStrings += char(1 + i);
    charStrings += QByteArray(glyphs, '\x0E');  // endchar
    const int dictSize = (ros ? 5 : 0) + 6 + 6;
    const int charStringsAt = head.size() + names.size() + 5 + dictSize + stringsAndSubrs.size();
    const int charsetAt = charStringsAt + charStrings.size();
    QByteArray dict;
    if (ros)
        dict += QByteArray("\x8B\x8B\x8B\x0C\x1E", 5);
    dict += int32(charset.isEmpty() ? 0 : charsetAt) + '\x0F';
    dict += int32(charStringsAt) + '\x11';
    QByteArray top("\x00\x01\x01\x01", 4);
    top += char(1 + dict.size());
    top += dict;
    return head + names + top + stringsAndSubrs + charStrings + charset;
}

QByteArray U16s(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out += char(v >> 8);
        out += char(v);
    }
    return out;
}

}  // namespace

// A viewer selects the glyphs of a CID-keyed CFF font by CID, through the
// charset; the text is written in glyph ids, so such a font only embeds
// where the used glyphs are their own CIDs.
TEST_F(PdfFontTest, CffGlyphsAreFoundUnderTheirOwnIds)
{
    struct Case {
        const char* name;
        QByteArray cff;
        std::vector<quint32> glyphs;
        bool expected;
    };
    const QByteArray identity0 = '\0' + U16s({1, 2, 3, 4, 5, 6, 7});
    const QByteArray shifted0 = '\0' + U16s({1, 2, 9, 4, 5, 6, 7});
    const std::vector<Case> cases = {
        {"name-keyed", CffTable(false, 8, QByteArray()), {1, 5, 7}, true},
        {"identity charset, format 0", CffTable(true, 8, identity0), {1, 5, 7}, true},
        {"identity charset, format 2", CffTable(true, 8, '\x02' + U16s({1, 6})), {2, 7}, true},
        {"one glyph with another CID, unused", CffTable(true, 8, shifted0), {1, 2, 4}, true},
        {"one glyph with another CID, used", CffTable(true, 8, shifted0), {1, 3}, false},
        {"ranges from CID 100", CffTable(true, 8, QByteArray("\x01\x00\x64\x06", 4)), {1}, false},
        {"no charset", CffTable(true, 8, QByteArray()), {1}, false},
        {"charset cut short", CffTable(true, 8, identity0.left(9)), {7}, false},
        {"not a CFF table", QByteArray("\x01\x00\x04", 3), {1}, false},
        {"index past the end", QByteArray("\x01\x00\x04\x01\x00\x05\x04", 7), {1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPdfFontSubset::CffSelectsByGlyphId(c.cff, c.glyphs), c.expected);
    }
    // A name-keyed font from the system passes.
    if (QFile::exists(CffPath)) {
        const QRawFont font = Load(CffPath);
        EXPECT_TRUE(CPdfFontSubset::CffSelectsByGlyphId(font.fontTable("CFF "), GlyphsOf(font, "Ab")));
    }
}

// The objects make a PDF that qpdf finds clean, whose text reads back and
// whose font a viewer takes as embedded: TrueType as FontFile2 under a
// CIDFontType2, CFF outlines as FontFile3 /OpenType under a CIDFontType0.
TEST_F(PdfFontTest, ObjectsMakeAValidPdfWithSearchableText)
{
    if (QProcess::execute("sh", {"-c", "command -v qpdf >/dev/null && command -v pdftotext >/dev/null"
                                       " && command -v pdffonts >/dev/null"}) != 0)
        GTEST_SKIP() << "qpdf or poppler-utils missing";
    std::vector<QString> paths = {SansPath};
    if (QFile::exists(CffPath))
        paths.push_back(CffPath);
    for (const QString& fontPath : paths) {
        SCOPED_TRACE(fontPath.toStdString());
        const QRawFont font = Load(fontPath);
        const QString text = QString::fromUtf8("Grüße, Welt");
        CPdfFontSubset subset(font);
        QByteArray shown;
        for (QChar c : text) {
            const quint32 g = font.glyphIndexesForString(QString(c)).value(0);
            subset.Use(g, QString(c));
            shown += QByteArray::number(g, 16).rightJustified(4, '0');
        }
        CPdfFontSubset::Objects o;
        QString error;
        ASSERT_TRUE(subset.Build(o, error)) << error.toStdString();

        const auto r = o.bbox;
        auto num = [](int v) { return QByteArray::number(v); };
        const std::vector<QByteArray> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R"
            " /Resources << /Font << /F1 5 0 R >> >> >>",
            "",  // content stream
            "<< /Type /Font /Subtype /Type0 /BaseFont /" + o.baseFont
                + " /Encoding /Identity-H /DescendantFonts [6 0 R] /ToUnicode 8 0 R >>",
            "<< /Type /Font /Subtype " + QByteArray(o.cff ? "/CIDFontType0" : "/CIDFontType2")
                + " /BaseFont /" + o.baseFont
                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                  " /FontDescriptor 7 0 R /DW " + num(o.defaultWidth) + " /W " + o.widths
                + (o.cff ? "" : " /CIDToGIDMap /Identity") + " >>",
            "<< /Type /FontDescriptor /FontName /" + o.baseFont + " /Flags " + num(o.flags)
                + " /FontBBox [" + num(r.left()) + ' ' + num(r.top()) + ' ' + num(r.right()) + ' '
                + num(r.bottom()) + "] /ItalicAngle " + num(o.italicAngle) + " /Ascent "
                + num(o.ascent) + " /Descent " + num(o.descent) + " /CapHeight " + num(o.capHeight)
                + " /StemV " + num(o.stemV) + (o.cff ? " /FontFile3" : " /FontFile2") + " 9 0 R >>",
            "",  // ToUnicode
            "",  // font program
        };
        auto stream = [](const QByteArray& extra, const QByteArray& data) {
            return "<< /Length " + QByteArray::number(data.size()) + extra + " >>\nstream\n" + data
                   + "\nendstream";
        };
        QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<qsizetype> offsets;
        for (size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(pdf.size());
            QByteArray body = objects[i];
            if (i == 3)
                body = stream("", "BT /F1 24 Tf 10 40 Td <" + shown + "> Tj ET");
            else if (i == 7)
                body = stream("", o.toUnicode);
            else if (i == 8)
                body = stream(o.cff ? QByteArray(" /Subtype /OpenType")
                                    : " /Length1 " + QByteArray::number(o.fontProgram.size()),
                              o.fontProgram);
            pdf += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + body + "\nendobj\n";
        }
        const qsizetype xref = pdf.size();
        pdf += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1))
               + "\n0000000000 65535 f \n";
        for (qsizetype off : offsets)
            pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1))
               + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";

        QTemporaryDir dir;
        const QString path = dir.filePath("font.pdf");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(pdf);
        }
        auto run = [](const QString& tool, const QStringList& args, int* exitCode = nullptr) {
            QProcess p;
            p.start(tool, args);
            p.waitForFinished(-1);  // no deadline: a busy machine may take long
            if (exitCode)
                *exitCode = p.exitCode();
            return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        };
        int exitCode = -1;
        const QString check = run("qpdf", {"--check", path}, &exitCode);
        EXPECT_EQ(exitCode, 0) << check.toStdString();
        EXPECT_FALSE(check.contains("WARNING")) << check.toStdString();
        EXPECT_EQ(run("pdftotext", {path, "-"}).trimmed(), text);
        // Poppler complains on stderr about fonts it cannot read.
        const QString listing = run("pdffonts", {path});
        EXPECT_TRUE(listing.contains(QString::fromLatin1(o.baseFont))) << listing.toStdString();
        const char* kind = o.cff ? "CID Type 0C \\(OT\\)" : "CID TrueType";
        EXPECT_TRUE(QRegularExpression(QString(kind) + "\\s+Identity-H\\s+yes\\s+yes\\s+yes\\s")
                        .match(listing)
                        .hasMatch())
            << listing.toStdString();
        EXPECT_FALSE(listing.contains("Syntax Error")) << listing.toStdString();
    }
}
