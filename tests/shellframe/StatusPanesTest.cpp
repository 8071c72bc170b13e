#include "shell/frame/StatusPanes.h"

#include "shell/frame/FrameResources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <set>

namespace {

using namespace StatusGlyphs;

TEST(EntryPane, ShowsTheNextNoteAndTheValueToReturnTo)
{
    struct Case {
        const char* what;
        int accidental, value, mode;
        std::vector<CPaneGlyph> expected;
    };
    const CGlyphRegion quarter = NoteValue(2, false), eighthBlue = NoteValue(3, true);
    const Case cases[] = {
        {"plain quarter", 0, 2, 0, {{quarter, 10}}},
        {"dotted pair: quarter, dot, blue eighth", 0, 2, 3,
         {{quarter, 10}, {Dot, 18}, {eighthBlue, 28}}},
        {"two flats side by side", -2, 2, 0, {{Flat, 0}, {Flat, 5}, {quarter, 10}}},
        {"flat", -1, 2, 0, {{Flat, 3}, {quarter, 10}}},
        {"sharp", 1, 2, 0, {{Sharp, 3}, {quarter, 10}}},
        {"double sharp", 2, 2, 0, {{DoubleSharp, 2}, {quarter, 10}}},
        {"one shorter: eighth now, blue quarter after", 0, 2, 1,
         {{NoteValue(3, false), 10}, {NoteValue(2, true), 28}}},
        {"double dotted pair", 0, 2, 5,
         {{quarter, 10}, {Dot, 18}, {Dot, 23}, {NoteValue(4, true), 28}}},
        {"double dotted", 0, -1, 6, {{NoteValue(-1, false), 10}, {Dot, 18}, {Dot, 23}}},
        // 1/128 shortened stays 1/128: no picture from past the ninth.
        {"1/128 one shorter", 0, 7, 1, {{NoteValue(7, false), 10}, {NoteValue(7, true), 28}}},
        {"1/128 two shorter", 0, 7, 2, {{NoteValue(7, false), 10}, {NoteValue(7, true), 28}}},
        {"1/64 two shorter", 0, 6, 2, {{NoteValue(7, false), 10}, {NoteValue(6, true), 28}}},
        {"1/128 dotted pair", 0, 7, 3, {{NoteValue(7, false), 10}, {Dot, 18}, {NoteValue(7, true), 28}}},
        {"1/128 double dotted pair", 0, 7, 5,
         {{NoteValue(7, false), 10}, {Dot, 18}, {Dot, 23}, {NoteValue(7, true), 28}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryPaneGlyphs(c.accidental, c.value, c.mode), c.expected) << c.what;
}

TEST(EntryPane, EveryRegionLiesInsideTheBitmap)
{
    const QRect bitmap(0, 0, BitmapWidth, BitmapHeight);
    for (int value = -3; value <= 9; ++value) {
        for (int mode = 0; mode < 7; ++mode) {
            for (const CPaneGlyph& glyph : EntryPaneGlyphs(-2, value, mode)) {
                const QRect r(glyph.region.x, glyph.region.y, glyph.region.width, glyph.region.height);
                EXPECT_TRUE(bitmap.contains(r)) << value << " " << mode;
                // Note values never reach the natural sign at x 72 and beyond.
                if (r.y() >= 12 && r.y() < 36 && r.width() == 8) {
                    EXPECT_LE(r.right(), 71) << value << " " << mode;
                }
            }
        }
    }
    EXPECT_EQ(OctavePane(-2), (CGlyphRegion{4, 40, 8, 12}));
    EXPECT_EQ(OctavePane(2), (CGlyphRegion{48, 36, 8, 12}));
    EXPECT_EQ(OctaveChoice(4), (CGlyphRegion{44, 36, 16, 15}));
}

// The black pixels of a picture cut from the glyph bitmap: the stave lines
// (rows black across the whole width) and the rest, the note with its stem.
struct StavePicture {
    std::vector<int> lines;
    int headPixels = 0;
    int headY = -1;  // the first row of the head: three or more pixels wide
    int headLeft = 1000, headRight = -1;
};

StavePicture ReadStavePicture(const QImage& bitmap, const CGlyphRegion& r)
{
    StavePicture picture;
    const QRect cut = QRect(r.x, r.y, r.width, r.height) & bitmap.rect();
    for (int y = cut.top(); y <= cut.bottom(); ++y) {
        int black = 0;
        for (int x = cut.left(); x <= cut.right(); ++x)
            black += bitmap.pixel(x, y) == qRgb(0, 0, 0);
        if (black == cut.width())
            picture.lines.push_back(y - r.y);
    }
    for (int y = cut.top(); y <= cut.bottom(); ++y) {
        if (std::find(picture.lines.begin(), picture.lines.end(), y - r.y) != picture.lines.end())
            continue;
        int row = 0;
        for (int x = cut.left(); x <= cut.right(); ++x)
            if (bitmap.pixel(x, y) == qRgb(0, 0, 0)) {
                ++row;
                picture.headLeft = std::min(picture.headLeft, x - r.x);
                picture.headRight = std::max(picture.headRight, x - r.x);
            }
        picture.headPixels += row;
        if (row >= 3 && picture.headY < 0)
            picture.headY = y - r.y;
    }
    return picture;
}

// Every picture the panes and popups take from the bitmap has ink.
TEST(StatusPictures, EveryRegionOfTheBitmapShowsSomething)
{
    const QImage bitmap = FrameResources::StatusGlyphBitmap();
    const auto inked = [&](const CGlyphRegion& r) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (bitmap.rect().contains(x, y) && bitmap.pixel(x, y) != Transparent.rgb())
                    return true;
        return false;
    };
    const std::pair<const char*, CGlyphRegion> named[] = {
        {"page", Page}, {"system", System}, {"clock", Clock}, {"chord on", ChordOn}, {"chord off", ChordOff},
        {"sharp", Sharp}, {"flat", Flat}, {"double sharp", DoubleSharp}, {"dot", Dot}, {"mouse on", MouseOn},
        {"mouse off", MouseOff}, {"natural", Natural}, {"no dot", NoDot},
    };
    for (const auto& [name, region] : named)
        EXPECT_TRUE(inked(region)) << name;
    for (int v = -1; v <= 7; ++v)
        for (bool blue : {false, true})
            EXPECT_TRUE(inked(NoteValue(v, blue))) << "note value " << v;
}

// The octave choices and the octave pane are a piece of stave with one note
// head, lowest for two octaves down and highest for two up.
TEST(OctavePictures, APieceOfStaveWithTheHeadAtOneOfFiveHeights)
{
    const QImage bitmap = FrameResources::StatusGlyphBitmap();
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    bitmap.scaled(bitmap.size() * 8).save(QString(MELVORA_TEST_OUTPUT_DIR) + "/status-glyphs-x8.png");
    int above = 1000;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const StavePicture choice = ReadStavePicture(bitmap, OctaveChoice(k));
        EXPECT_EQ(choice.lines.size(), 5u) << "a stave of five lines";
        EXPECT_GE(choice.headPixels, 6) << "a note head";
        EXPECT_GE(choice.headY, 0);
        EXPECT_LE(choice.headRight - choice.headLeft, 5) << "one head, not parts of its neighbours";
        EXPECT_LT(choice.headY, above) << "higher than the one before";
        above = choice.headY;
    }
    // The pane's cut: lines and a head, every octave a different picture.
    std::set<std::vector<int>> pictures;
    for (int o = -2; o <= 2; ++o) {
        SCOPED_TRACE(o);
        const CGlyphRegion r = OctavePane(o);
        const StavePicture pane = ReadStavePicture(bitmap, r);
        EXPECT_GE(pane.lines.size(), 3u);
        EXPECT_GE(pane.headPixels, 6);
        std::vector<int> pixels;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                pixels.push_back(bitmap.rect().contains(r.x + x, r.y + y) &&
                                 bitmap.pixel(r.x + x, r.y + y) == qRgb(0, 0, 0));
        pictures.insert(pixels);
    }
    EXPECT_EQ(pictures.size(), 5u);
}

TEST(CursorPanes, NumbersFromOneAndEmptyForNoPage)
{
    const CCursorTexts shown = CursorPositionTexts(0, 11, "3+1/4");
    EXPECT_EQ(shown.page, "1");
    EXPECT_EQ(shown.system, "12");
    EXPECT_EQ(shown.time, "3+1/4");
    const CCursorTexts none = CursorPositionTexts(-1, 4, "3+1/4");
    EXPECT_TRUE(none.page.empty() && none.system.empty() && none.time.empty());
}

TEST(CursorPanes, GlyphsAreDrawnWithLightGreyLeftOut)
{
    QImage bitmap(BitmapWidth, BitmapHeight, QImage::Format_RGB32);
    bitmap.fill(Transparent);
    bitmap.setPixel(2, 3, qRgb(0, 0, 0));  // a pixel of the page picture
    QImage pane(30, 20, QImage::Format_ARGB32);
    pane.fill(qRgb(255, 255, 255));
    {
        QPainter painter(&pane);
        DrawPaneGlyphs(painter, bitmap, QRect(0, 0, 30, 20), {{Page, 4}});
    }
    // Centred: y = (20 - 12) / 2 = 4.
    EXPECT_EQ(pane.pixel(4 + 2, 4 + 3), qRgb(0, 0, 0));
    EXPECT_EQ(pane.pixel(4, 4), qRgb(255, 255, 255));
}

}  // namespace
