// Text output through the device context: font heights, alignment, the
// background and the two byte codings.
#include "platform/dc/DC.h"
#include "platform/dc/PainterProvider.h"
#include "platform/dc/PdfFileProvider.h"
#include "platform/dc/TextInkBox.h"
#include "platform/fonts/ApplicationFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {


struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool Any() const { return right >= 0; }
};

Ink InkOf(const QImage& image, QRgb background = qRgb(255, 255, 255))
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

CFont Arial(int height)
{
    CFont font;
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    return font;
}

TEST(DcText, NegativeHeightIsTheEmPositiveHeightIsTheCell)
{
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    lf.lfHeight = -40;
    EXPECT_EQ(CDC::ResolveFont(lf).pixelSize(), 40);

    QImage image(4, 4, QImage::Format_RGB32);
    CImageDC dc(image);
    dc.SelectObject(Arial(40));
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(tm));
    EXPECT_NEAR(tm.tmHeight, 40, 1);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmInternalLeading, 0);  // the em is smaller than the cell
    dc.SelectObject(Arial(-40));
    ASSERT_TRUE(dc.GetTextMetrics(tm));
    EXPECT_GT(tm.tmHeight, 40);
    EXPECT_EQ(dc.GetTextExtent("Mm").cy, tm.tmHeight);
}

// Qt's font engines make ems up to 0xFFFF pixels; beyond that the font
// database answers a box engine without a face, which the program's own PDF
// writer cannot name. However absurd the height, the context hands its
// providers a font the engines make, and the text prints.
TEST(DcText, AHeightBeyondTheFontEnginesIsHeldToTheLargestEm)
{
    const int heights[] = {std::numeric_limits<int>::min(), -2000000000, -70000, -65536, 65536, 70000,
                           std::numeric_limits<int>::max()};
    for (const int height : heights) {
        LOGFONT lf;
        lf.lfFaceName = "Times New Roman";
        lf.lfHeight = height;
        const QFont font = CDC::ResolveFont(lf);
        EXPECT_GE(font.pixelSize(), 1) << height;
        EXPECT_LE(font.pixelSize(), CDC::LargestTextEm) << height;
        EXPECT_GT(QRawFont::fromFont(font).pixelSize(), 0) << height;
    }
    LOGFONT largest;
    largest.lfFaceName = "Times New Roman";
    largest.lfHeight = -CDC::LargestTextEm;
    EXPECT_EQ(CDC::ResolveFont(largest).pixelSize(), CDC::LargestTextEm);

    QTemporaryDir dir;
    const std::string path = dir.filePath("huge.pdf").toStdString();
    CPdfFileDC dc(path, false);
    ASSERT_TRUE(dc.StartDoc("huge"));
    ASSERT_TRUE(dc.StartPage());
    for (const int height : heights) {
        CFont font;
        font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
        const CFont old = dc.SelectObject(font);
        EXPECT_TRUE(dc.TextOut(100, 100, "Violino I"));
        dc.SelectObject(old);
    }
    ASSERT_TRUE(dc.EndPage());
    ASSERT_TRUE(dc.EndDoc());
    EXPECT_TRUE(IsCompletePdf(path));
}

// A width far beyond the natural one stretches the glyphs past what
// FreeType's rasterizer renders (it overflows on some glyphs, and Qt's
// glyph cache then reads a bitmap that is not there): the stretch is held
// to LargestTextStretch, and the text draws.
TEST(DcText, AWidthBeyondTheRasterizerIsHeldToTheLargestStretch)
{
    QImage image(480, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    for (const int width : {43918, 100000, std::numeric_limits<int>::max()}) {
        CFont font;
        font.CreateFont(-55, width, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
        EXPECT_LE(CDC::ResolveFont(font.GetLogFont()).stretch(), CDC::LargestTextStretch) << width;
        const CFont old = dc.SelectObject(font);
        // The text of a damaged score that crashed the drawing.
        EXPECT_TRUE(dc.TextOut(10, 100, "an;}}\\f0\\fs20 \\b Andante"));
        dc.SelectObject(old);
    }
    // A moderate width stays as asked.
    CFont twice;
    twice.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    const int natural = QFontMetrics(CDC::ResolveFont(twice.GetLogFont())).averageCharWidth();
    twice.CreateFont(-40, 2 * natural, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    EXPECT_EQ(CDC::ResolveFont(twice.GetLogFont()).stretch(), 200);
}

TEST(DcText, TextFontsResolveToTheMetricCompatibleFaces)
{
    QImage image(4, 4, QImage::Format_RGB32);
    CImageDC dc(image);
    dc.SelectObject(Arial(-20));
    EXPECT_EQ(dc.GetTextFace(), "Liberation Sans");
    CFont times;
    times.CreateFont(-20, 0, 0, 0, FW_BOLD, 1, 1, 1, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    dc.SelectObject(times);
    EXPECT_EQ(dc.GetTextFace(), "Liberation Serif");
    const QFont q = CDC::ResolveFont(times.GetLogFont());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_TRUE(q.strikeOut());
    EXPECT_EQ(q.weight(), QFont::Bold);
    EXPECT_EQ(q.pixelSize(), 20);
}

TEST(DcText, AlignmentPlacesTheReferencePoint)
{
    const int x = 100, y = 50;
    Ink inks[9];
    int i = 0;
    int width = 0;
    TEXTMETRIC tm;
    for (uint32_t v : {TA_TOP, TA_BASELINE, TA_BOTTOM}) {
        for (uint32_t h : {TA_LEFT, TA_CENTER, TA_RIGHT}) {
            QImage image(200, 100, QImage::Format_RGB32);
            image.fill(Qt::white);
            CImageDC dc(image);
            dc.SelectObject(Arial(-30));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(v | h);
            dc.TextOut(x, y, "HHH");
            width = dc.GetTextExtent("HHH").cx;
            dc.GetTextMetrics(tm);
            dc.Flush();
            inks[i++] = InkOf(image);
        }
    }
    for (const Ink& ink : inks)
        ASSERT_TRUE(ink.Any());
    // Capitals sit on the baseline: bottom of ink just above y for TA_BASELINE.
    EXPECT_NEAR(inks[3].bottom, y - 1, 1);
    // Top: the cell starts at y, so the ink starts a little below it.
    EXPECT_GE(inks[0].top, y);
    EXPECT_NEAR(inks[0].bottom, y + tm.tmAscent - 1, 1);
    // Bottom: the descent lies above y.
    EXPECT_NEAR(inks[6].bottom, y - tm.tmDescent - 1, 1);
    // Horizontal: left starts at x, right ends at x, centre straddles it.
    EXPECT_NEAR(inks[0].left, x, 3);
    EXPECT_NEAR(inks[2].right, x - 1, 3);
    EXPECT_NEAR((inks[1].left + inks[1].right) / 2, x, 2);
    EXPECT_NEAR(inks[2].left, x - width, 3);
}

TEST(DcText, OpaqueBackgroundFillsTheCell)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    CSize extent;
    {
        CImageDC dc(image);
        dc.SelectObject(Arial(-20));
        dc.SetBkColor(RGB(255, 255, 0));
        dc.SetTextColor(RGB(0, 0, 255));
        dc.TextOut(10, 10, "Ab");
        extent = dc.GetTextExtent("Ab");
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 35, "Ab");
    }
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(10 + extent.cx - 1, 10 + extent.cy - 1), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(10 + extent.cx, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10 + extent.cy), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 35), qRgb(255, 255, 255));
}

TEST(DcText, ClippedTextStaysInItsRectangle)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CImageDC dc(image);
        dc.SelectObject(Arial(-40));
        dc.SetBkMode(TRANSPARENT);
        const CRect r(10, 10, 30, 30);
        dc.ExtTextOut(10, 5, ETO_CLIPPED, &r, "WWW");
        // The clip is back afterwards.
        dc.FillSolidRect(100, 50, 5, 5, RGB(0, 0, 0));
    }
    const Ink ink = InkOf(image);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_EQ(image.pixel(100, 50), qRgb(0, 0, 0));
}

TEST(DcText, EscapementTurnsTheText)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CImageDC dc(image);
        CFont font;
        font.CreateFont(-24, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(100, 150, "HHHHH");
    }
    // Turned a quarter counter-clockwise: the line runs upwards from the
    // reference point, the letters standing left of it.
    const Ink ink = InkOf(image);
    ASSERT_TRUE(ink.Any());
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    EXPECT_LE(ink.bottom, 150);
    EXPECT_LE(ink.right, 100);
}

TEST(DcText, SymbolFontsMapBytesToLatin1AndDoNotMerge)
{
    const std::string bytes = "\x80\x9f\xa2\x41";
    const QString symbol = CDC::DecodeText(bytes, SYMBOL_CHARSET);
    ASSERT_EQ(symbol.size(), 4);
    EXPECT_EQ(symbol[0].unicode(), 0x80);
    EXPECT_EQ(symbol[1].unicode(), 0x9F);
    EXPECT_EQ(symbol[2].unicode(), 0xA2);
    const QString text = CDC::DecodeText(bytes, ANSI_CHARSET);
    EXPECT_EQ(text[0].unicode(), 0x20AC);  // the euro sign of Windows-1252
    EXPECT_EQ(text[1].unicode(), 0x0178);

    LOGFONT lf;
    lf.lfFaceName = "Melvora3";
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfHeight = -80;
    EXPECT_TRUE(CDC::ResolveFont(lf).styleStrategy() & QFont::NoFontMerging);
    lf.lfCharSet = ANSI_CHARSET;
    EXPECT_FALSE(CDC::ResolveFont(lf).styleStrategy() & QFont::NoFontMerging);
}

// Kept measures answer for their own font and text however the asks
// interleave: the same text again, a copy of the font, a font changed after
// copying, another text, and after the measures were dropped.
TEST(DcText, KeptMeasuresAnswerForTheirOwnFontAndText)
{
    const QFont font("DejaVu Sans", 12);
    QFont larger = font;
    larger.setPixelSize(40);
    const QFont copy = font;
    struct Ask {
        const QFont* font;
        QString text;
    };
    const Ask asks[] = {{&font, "Andante"}, {&font, "Andante"}, {&larger, "Andante"}, {&copy, "Andante"},
                        {&font, "A"},       {&larger, "A"},     {&larger, "W"},       {&font, "Andante"}};
    for (int round = 0; round < 2; ++round) {
        for (const Ask& ask : asks) {
            EXPECT_EQ(TextAdvance(*ask.font, ask.text), QFontMetrics(*ask.font).horizontalAdvance(ask.text))
                << ask.text.toStdString() << " " << ask.font->pixelSize();
            EXPECT_EQ(TextInkBox(*ask.font, ask.text),
                      QFontMetricsF(*ask.font).boundingRect(ask.text).adjusted(-2, -2, 2, 2))
                << ask.text.toStdString() << " " << ask.font->pixelSize();
        }
        ForgetTextMeasures();
    }
}

// Texts on images are drawn from glyphs shaped once per font and text: the
// pixels are those drawText gives, for the music font and text fonts, with
// and without anti-aliasing, at fractional and whole positions.
TEST(DcText, KeptShapedTextsDrawAsDrawTextDoes)
{
    ASSERT_GE(LoadApplicationFont(std::string(MELVORA_PROGRAM_DIR) + "/Melvora3.ttf"), 0);
    struct Case {
        const char* family;
        uint8_t charSet;
        int height;
        bool bold, italic, antialias;
    };
    const Case cases[] = {
        {"Melvora3", SYMBOL_CHARSET, -40, false, false, true},
        {"Melvora3", SYMBOL_CHARSET, -13, false, false, false},
        {"Melvora3", SYMBOL_CHARSET, -97, false, false, true},
        {"DejaVu Sans", ANSI_CHARSET, -15, false, false, true},
        {"DejaVu Sans", ANSI_CHARSET, -22, true, true, true},
        {"DejaVu Serif", ANSI_CHARSET, -11, false, true, false},
        {"No Such Family", ANSI_CHARSET, -18, false, false, true},
    };
    const std::string texts[] = {"q", "&&ww", "\x80\x9f\xa2\x41", "lu la li", "Allegro ma non troppo",
                                 "fi fl ffi", "\xe9t\xe9 \x80", "  ", "\xad-"};
    const QPointF origins[] = {{20, 70}, {33.5, 81.25}};
    for (const Case& c : cases) {
        LOGFONT lf;
        lf.lfFaceName = c.family;
        lf.lfCharSet = c.charSet;
        lf.lfHeight = c.height;
        lf.lfWeight = c.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = c.italic;
        lf.lfQuality = c.antialias ? 0 : NONANTIALIASED_QUALITY;
        const QFont font = CDC::ResolveFont(lf);
        for (const std::string& bytes : texts) {
            const QString text = CDC::DecodeText(bytes, c.charSet);
            for (const QPointF& origin : origins) {
                QImage expected(400, 160, QImage::Format_RGB32);
                expected.fill(Qt::white);
                QImage drawn = expected;
                {
                    QPainter p(&expected);
                    p.setRenderHint(QPainter::Antialiasing, false);
                    p.setFont(font);
                    p.setPen(QColor(10, 20, 30));
                    p.drawText(origin, text);
                }
                CImageProvider provider(&drawn, DeviceKind::Memory);
                provider.DrawText(origin, text, font, QColor(10, 20, 30), 0.0);
                provider.DrawText(origin + QPointF(0, 60), text, font, QColor(10, 20, 30), 0.0);
                provider.Suspend();
                {
                    QPainter p(&expected);
                    p.setRenderHint(QPainter::Antialiasing, false);
                    p.setFont(font);
                    p.setPen(QColor(10, 20, 30));
                    p.drawText(origin + QPointF(0, 60), text);
                }
                EXPECT_TRUE(drawn == expected) << c.family << " " << c.height << " \"" << text.toStdString() << "\" at "
                                               << origin.x() << "," << origin.y();
            }
        }
    }
}

}  // namespace
