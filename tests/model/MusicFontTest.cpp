// The generated music font: it loads, covers every character the drawing
// code uses (in the Latin-1 and the symbol-font range), and its glyphs sit
// where the drawing code puts them. Measured at 1024 pixels per em, so one
// pixel is one font unit and a staff space is 256.
#include "model/font/MusicGlyphs.h"
#include "platform/fonts/ApplicationFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string FontPath = std::string(MELVORA_PROGRAM_DIR) + "/Melvora3.ttf";
constexpr int Space = 256;

// Every character the score, the dialogs' previews and the graphic objects
// draw in the music font.
std::vector<int> DrawnCodes()
{
    std::vector<int> codes = {'.', ':', ';', 'l', 't', 0xA2, 0xA3, 0xAE, 176, 177, 222, 223, 224, 225};
    for (int c = '0'; c <= '9'; ++c) codes.push_back(c);          // time signatures
    for (int c = 'A'; c <= 'H'; ++c) codes.push_back(c);          // clefs, octave sign
    for (int c = 'I'; c <= 'O'; ++c) codes.push_back(c);          // rests
    for (int c = 'P'; c <= 'U'; ++c) codes.push_back(c);          // accidentals, breve
    for (int c = 0xA1; c <= 0xA9; ++c) codes.push_back(c);        // melody notes
    for (int c = 200; c <= 207; ++c) codes.push_back(c);          // articulations
    for (int c = 227; c <= 245; ++c) codes.push_back(c);          // heads, flags
    for (int c = 0xF6; c <= 0xFF; ++c) codes.push_back(c);        // tuplet digits
    return codes;
}

// The symbols the palette cards of Melvora.dat offer.
std::set<int> PaletteCodes()
{
    std::ifstream in(std::string(MELVORA_SOURCE_DIR) + "/resources/data/Melvora.dat", std::ios::binary);
    std::string line, section;
    char separator = ',';
    std::vector<std::string> cards;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        if (section != "Symbols")
            continue;
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "Separator")
            separator = value.empty() ? ',' : value[0];
        else if (key != "N")
            cards.push_back(value);
    }
    std::set<int> codes;
    for (const std::string& card : cards) {
        auto sep = card.find(separator);
        if (sep == std::string::npos)
            continue;
        for (unsigned char c : card.substr(sep + 1, 20))
            if (c != ' ')
                codes.insert(c);
    }
    return codes;
}

class MusicFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_raw = QRawFont(QString::fromStdString(FontPath), 1024, QFont::PreferNoHinting);
        ASSERT_TRUE(m_raw.isValid()) << FontPath;
    }

    // The ink box of a character in font units, y upwards from the baseline.
    struct Ink {
        double left, bottom, right, top;
        double cx() const { return (left + right) / 2; }
        double cy() const { return (bottom + top) / 2; }
        double width() const { return right - left; }
        double height() const { return top - bottom; }
    };
    Ink InkOf(int code) const
    {
        auto glyphs = m_raw.glyphIndexesForString(QString(QChar(char16_t(code))));
        QRectF r = m_raw.boundingRect(glyphs.value(0));
        return {r.left(), -r.bottom(), r.right(), -r.top()};
    }
    double Advance(int code) const
    {
        auto glyphs = m_raw.glyphIndexesForString(QString(QChar(char16_t(code))));
        return m_raw.advancesForGlyphIndexes(glyphs).value(0).x();
    }

    QRawFont m_raw;
};

TEST_F(MusicFontTest, LoadsAsFamilyMelvora3ForThisProcessOnly)
{
    int before = LoadedApplicationFontCount();
    int error = -1;
    int id = LoadApplicationFont(FontPath, &error);
    ASSERT_GE(id, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ApplicationFontFamilies(id), std::vector<std::string>{"Melvora3"});
    EXPECT_TRUE(IsFontFamilyAvailable("Melvora3"));
    EXPECT_FALSE(IsFontFamilyAvailable("melvora3"));  // the face name is matched exactly
    EXPECT_EQ(LoadedApplicationFontCount(), before + 1);

    QFont font("Melvora3");
    font.setPixelSize(80);
    QFontMetrics metrics(font);
    for (int code : DrawnCodes())
        EXPECT_TRUE(metrics.inFont(QChar(char16_t(code)))) << "code " << code;

    EXPECT_TRUE(UnloadApplicationFont(id));
    EXPECT_FALSE(IsFontFamilyAvailable("Melvora3"));
    EXPECT_EQ(LoadedApplicationFontCount(), before);
}

TEST_F(MusicFontTest, EveryDrawnCodeHasAGlyphInBothRanges)
{
    for (int code : DrawnCodes()) {
        EXPECT_TRUE(m_raw.supportsCharacter(QChar(char16_t(code)))) << "U+00" << std::hex << code;
        EXPECT_TRUE(m_raw.supportsCharacter(QChar(char16_t(0xF000 + code)))) << "U+F0" << std::hex << code;
        auto a = m_raw.glyphIndexesForString(QString(QChar(char16_t(code))));
        auto b = m_raw.glyphIndexesForString(QString(QChar(char16_t(0xF000 + code))));
        EXPECT_EQ(a, b) << code;
        EXPECT_GT(InkOf(code).width(), 0) << "code " << code << " has no ink";
    }
    for (int code : PaletteCodes())
        EXPECT_TRUE(m_raw.supportsCharacter(QChar(char16_t(code)))) << "palette symbol " << code;
    EXPECT_GE(PaletteCodes().size(), 20u);
}

TEST_F(MusicFontTest, EmIsFourStaffSpacesWithRoomAboveForTopAlignedText)
{
    EXPECT_EQ(m_raw.unitsPerEm(), 1024);
    // Top-aligned text (the multi-bar count, the palette buttons) puts the
    // baseline five staff spaces below the top.
    EXPECT_NEAR(m_raw.ascent(), 5 * Space, 1);
    EXPECT_NEAR(m_raw.descent(), 2 * Space, 1);
}

TEST_F(MusicFontTest, HeadsMatchTheStyleWidthsAndFillOneSpace)
{
    struct Case { int code; double width; };
    const Case cases[] = {{'U', 512}, {225, 512}, {227, 384}, {228, 307}, {229, 307},
                          {238, 307}, {239, 307}, {240, 307}, {241, 307}, {242, 307},
                          {243, 307}, {244, 307}, {245, 307}};
    for (const Case& c : cases) {
        Ink ink = InkOf(c.code);
        EXPECT_NEAR(ink.left, 0, 2) << c.code;
        EXPECT_NEAR(ink.width(), c.width, 3) << c.code;
        EXPECT_NEAR(ink.cy(), 0, 12) << c.code;
        EXPECT_NEAR(Advance(c.code), c.width, 1) << c.code;
    }
    for (int code : {227, 228, 229}) {
        Ink ink = InkOf(code);
        EXPECT_NEAR(ink.height(), Space, 16) << code;
    }
    // The stem points {0, -43} and {307, 43} lie on the black head's outline
    // region: the head reaches both stem sides at those heights.
    Ink black = InkOf(229);
    EXPECT_GT(black.top, 43);
    EXPECT_LT(black.bottom, -43);
}

TEST_F(MusicFontTest, AccidentalsEndBeforeTheHeadAndCentreOnTheirStep)
{
    // Drawn one space left of the head (two for the double flat).
    struct Case { int code; double right; };
    const Case cases[] = {{'P', 474}, {'Q', 218}, {'R', 218}, {'S', 218}, {'T', 218}};
    for (const Case& c : cases) {
        Ink ink = InkOf(c.code);
        EXPECT_NEAR(ink.right, c.right, 2) << char(c.code);
        EXPECT_LT(ink.right, c.code == 'P' ? 2 * Space : Space) << char(c.code);
    }
    EXPECT_NEAR(InkOf('S').cy(), 0, 4);
    EXPECT_NEAR(InkOf('R').cy(), 0, 4);
    EXPECT_NEAR(InkOf('T').cy(), 0, 4);
    // A flat's bowl sits on its step: most of the ink (the stem) is above.
    EXPECT_NEAR(InkOf('Q').bottom, -0.65 * Space * 0.92, 20);
    // Key signatures step the accidentals one space apart; a sharp starts
    // at its position, inside the key signature's left extent.
    EXPECT_NEAR(InkOf('S').left, 0, 8);
}

TEST_F(MusicFontTest, RestsSitOnTheirLines)
{
    // The origin is the middle line.
    Ink whole = InkOf('I'), half = InkOf('J'), breve = InkOf(176), longa = InkOf(177);
    EXPECT_NEAR(whole.top, Space, 2);   // hangs from the line above
    EXPECT_NEAR(whole.height(), 0.6 * Space, 0.1 * Space);
    EXPECT_NEAR(half.bottom, 0, 2);     // sits on the line
    EXPECT_NEAR(half.height(), 0.6 * Space, 0.1 * Space);
    EXPECT_NEAR(breve.bottom, 0, 2);
    EXPECT_NEAR(breve.top, Space, 2);
    EXPECT_NEAR(longa.bottom, -Space, 2);
    EXPECT_NEAR(longa.top, Space, 2);
    Ink quarter = InkOf('K');
    EXPECT_LT(quarter.bottom, -Space);
    EXPECT_GT(quarter.top, Space);
    // Flagged rests: the top blob in the space above the middle line, one more
    // space downwards per flag.
    double lowest[] = {-1, -2, -2, -3, -3};
    int codes[] = {'L', 'M', 'N', 'O', 222};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(InkOf(codes[i]).bottom / Space, lowest[i], 0.1) << codes[i];
}

TEST_F(MusicFontTest, ClefsStandOnTheirLines)
{
    // Origin on the G line: the curl round it, two spaces above reach the top
    // line region and the tail goes below the staff.
    Ink g = InkOf('A');
    EXPECT_GT(g.top, 4 * Space);
    EXPECT_LT(g.bottom, -2 * Space);
    EXPECT_NEAR(g.left, 0, 8);
    // F clef: the dots and head around the F line, the body below it.
    Ink f = InkOf('E');
    EXPECT_NEAR(f.top, Space, 16);
    EXPECT_NEAR(f.bottom, -2 * Space, 16);
    // C clef symmetric about its line.
    EXPECT_NEAR(InkOf('C').cy(), 0, 2);
    EXPECT_NEAR(InkOf('C').height(), 4 * Space, 4);
    // The narrow forms are smaller.
    EXPECT_LT(InkOf('B').height(), g.height());
    EXPECT_LT(InkOf('D').height(), InkOf('C').height());
    EXPECT_LT(InkOf('F').height(), f.height());
    // Octave sign: a small 8 on the baseline.
    Ink eight = InkOf('H');
    EXPECT_NEAR(eight.bottom, 0, 2);
    EXPECT_NEAR(eight.height(), 1.2 * Space, 8);
}

TEST_F(MusicFontTest, TimeSignatureDigitsAndSymbolsCentreOnTheirBaseline)
{
    for (int code = '0'; code <= '9'; ++code) {
        Ink ink = InkOf(code);
        EXPECT_NEAR(ink.cy(), 0, 4) << char(code);
        EXPECT_NEAR(ink.height(), 2 * Space, 8) << char(code);
        EXPECT_NEAR(ink.left, 0, 4) << char(code);
    }
    EXPECT_NEAR(InkOf(':').cy(), 0, 2);
    EXPECT_NEAR(InkOf(';').cy(), 0, 2);
    for (int code = 0xF6; code <= 0xFF; ++code) {
        Ink ink = InkOf(code);
        EXPECT_NEAR(ink.cy(), 0, 4) << code;
        EXPECT_LT(ink.height(), 1.3 * Space) << code;
    }
}

TEST_F(MusicFontTest, DotsAndArticulationsLieWhereTheChordDrawingPutsThem)
{
    // The dot glyph's ink is 27/16 space right of its origin: staccato,
    // augmentation and repeat dots are all placed with that offset.
    Ink dot = InkOf('.');
    EXPECT_NEAR(dot.cx(), 27.0 / 16 * Space, 2);
    EXPECT_NEAR(dot.cy(), 0, 2);
    // Where its ink ends, the chord's extent must reach.
    EXPECT_NEAR(dot.right, MusicGlyph::DotInkRight * Space / 256, 2);
    EXPECT_NEAR(InkOf(200).cx(), 15.0 / 16 * Space, 2);   // tenuto
    // Signs 4-8 above (201-205) and below (206, 202-204, 207); the wedges sit
    // a little further out than centred.
    struct Case { int code; double cx, cy; };
    const Case cases[] = {{201, 64, 32}, {202, 128, 0}, {203, 64, 0}, {204, 128, 0}, {205, 0, 0},
                          {206, 64, -32}, {207, 0, 0}};
    for (const Case& c : cases) {
        Ink ink = InkOf(c.code);
        EXPECT_NEAR(ink.cx(), c.cx, 2) << c.code;
        EXPECT_NEAR(ink.cy(), c.cy, 2) << c.code;
    }
}

TEST_F(MusicFontTest, FlagsHangFromTheStemEnd)
{
    for (int code : {230, 231, 232, 233, 223}) {
        Ink ink = InkOf(code);
        EXPECT_NEAR(ink.top, 0, 2) << code;
        EXPECT_NEAR(ink.left, -24, 2) << code;  // covers the up stem left of its right edge
    }
    for (int code : {234, 235, 236, 237, 224}) {
        Ink ink = InkOf(code);
        EXPECT_NEAR(ink.bottom, 0, 2) << code;
        EXPECT_NEAR(ink.left, 0, 2) << code;
    }
    // More beams, longer flags, but each ends before the head (stems of 7
    // half spaces up to the 16th, one more per shorter value).
    const int up[] = {230, 231, 232, 233, 223};
    const int down[] = {234, 235, 236, 237, 224};
    const double stem[] = {3.5, 3.5, 4.5, 5, 5.5};
    for (int beams = 0; beams < 5; ++beams) {
        EXPECT_LE(-InkOf(up[beams]).bottom, (stem[beams] - 0.5) * Space + 2) << up[beams];
        EXPECT_LE(InkOf(down[beams]).top, (stem[beams] - 0.5) * Space + 2) << down[beams];
        if (beams > 1) {
            EXPECT_LT(InkOf(up[beams]).bottom, InkOf(up[beams - 1]).bottom);
        }
    }
}

TEST_F(MusicFontTest, TrillAndItsWaveChain)
{
    EXPECT_NEAR(InkOf('t').bottom, 0, 4);
    EXPECT_NEAR(Advance('l'), 2 * Space, 1);     // one wave character is two spaces
    // The wave starts 72/32 space after the sign's origin: the sign ends before.
    EXPECT_LT(InkOf('t').right, 72.0 / 32 * Space - InkOf('l').left * -1 + 1);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MusicFontGeneration, GivesTheSameBytesOnEveryRun)
{
    if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 to run the generator";
    // A folder of this run's own: other test runs on the machine regenerate too.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    std::filesystem::path out = std::filesystem::path(scratch.path().toStdString()) / "regenerated.ttf";
    std::string command = "python3 '" + std::string(MELVORA_SOURCE_DIR) +
                          "/resources/fonts/make_music_font.py' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string again = ReadBytes(out.string());
    std::filesystem::remove(out);
    EXPECT_FALSE(again.empty());
    EXPECT_TRUE(again == ReadBytes(FontPath)) << "the generated font differs from the built one";
}

}  // namespace
