// The program's own PDF writer against Qt's PDF engine: the same drawing
// through both gives files whose pages render to the same picture (clips,
// pens, turned text, images with and without alpha, empty pages), and the
// file itself is sound: qpdf's check, one image object however often an
// image is drawn, text a reader finds, and glyph outlines where a font
// cannot be embedded.
#include "platform/dc/PdfFileProvider.h"
#include "platform/dc/pdf/PdfContent.h"
#include "platform/dc/pdf/PdfWriterProvider.h"
#include "tests/shell/ExternalTools.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using externaltools::RunTool;

namespace {

using Scene = std::function<void(CDcProvider&)>;

// Draws the pages into a PDF through the provider; false at a failed step.
bool Write(CDcProvider& provider, const std::vector<Scene>& pages)
{
    // The first step that fails ends the run, so no page is drawn and no document closed after it;
    // callers print the provider's FailureReason.
    if (!provider.StartDoc("Scene"))
        return false;
    for (const Scene& page : pages) {
        if (!provider.StartPage())
            return false;
        page(provider);
        if (!provider.EndPage())
            return false;
    }
    return provider.EndDoc();
}

// Has pdftoppm write one grey picture per page and loads them in page order until a number has no
// picture. If the tool fails, the check records it and the list comes back short or empty.
std::vector<QImage> Render(const QString& pdf, int dpi)
{
    std::string output;
    // The pictures land beside the PDF, in the test's own folder, and own.pdf and qt.pdf get
    // different prefixes there.
    const QString prefix = pdf + ".page";
    EXPECT_EQ(RunTool("pdftoppm -r " + std::to_string(dpi) + " -gray '" + pdf.toStdString() + "' '" +
                          prefix.toStdString() + "'",
                      output),
              0)
        << output;
    std::vector<QImage> pages;
    for (int p = 1;; ++p) {
        QImage page;
        bool found = false;
        // pdftoppm pads page numbers to the width of the last one: page 3 is "-3.pgm" in a file of
        // 5 pages and "-03.pgm" in one of 20. Both names are tried, which covers files of up to 99
        // pages.
        for (const QString& name : {QString("%1-%2.pgm").arg(prefix).arg(p), QString("%1-%2.pgm").arg(prefix).arg(p, 2, 10, QChar('0'))})
            if (QFile::exists(name)) {
                found = page.load(name);
                break;
            }
        if (!found)
            break;
        // One byte per pixel from here on: Blurred and Compare index the scan lines by x directly.
        pages.push_back(page.convertToFormat(QImage::Format_Grayscale8));
    }
    return pages;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An image of colour or grey steps; with alpha its left third is clear,
// its middle opaque and its right third see-through, unless the alpha is
// binary (the right third opaque).
QImage Pattern(QImage::Format format, bool grey, bool binaryAlpha = false)
{
    QImage image(60, 40, format);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Steps of 4 per column and 3 per row that wrap at 256: the last pixel, 59 * 4 + 39 *
            // 3 = 353, becomes 97. The picture so has sharp edges as well as ramps.
            const int v = (x * 4 + y * 3) % 256;
            // The left third is tested first, so it stays clear with binary alpha too. Without
            // that, alpha in the right third runs from 128 in the top row to 167 in the bottom
            // one.
            const int alpha = format == QImage::Format_ARGB32 ? (x < 20 ? 0 : x < 40 || binaryAlpha ? 255 : 128 + y) : 255;
            image.setPixelColor(x, y, grey ? QColor(v, v, v, alpha) : QColor(v, 255 - v, (x * 9) % 256, alpha));
        }
    return image;
}

QFont TextFont(int pixels)
{
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(pixels);
    font.setKerning(false);
    return font;
}

// An open line of eight segments, each 600 wide: odd points lie 400 further down, even ones back
// at y, so it ends at (5100, y). Being open, it shows the pen's caps as well as its joins.
QPainterPath Zigzag(int y)
{
    QPainterPath path;
    path.moveTo(300, y);
    for (int i = 1; i <= 8; ++i)
        path.lineTo(300 + i * 600, y + (i % 2 ? 400 : 0));
    return path;
}

// Each pixel the mean of its 3 x 3 neighbourhood.
QImage Blurred(const QImage& image)
{
    // The copy keeps the outermost pixels, which the loops skip because they lack a full
    // neighbourhood. Sums are read from the input and not from the copy, or values already
    // averaged would flow into the next ones.
    QImage out = image.copy();
    for (int y = 1; y + 1 < image.height(); ++y)
        for (int x = 1; x + 1 < image.width(); ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += image.constScanLine(y + dy)[x + dx];
            // The largest sum is 9 * 255 = 2295, so the mean fits a byte.
            out.scanLine(y)[x] = uchar(sum / 9);
        }
    return out;
}

class PdfWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing folder or tool
        // is reported once and not as a row of failed comparisons.
        ASSERT_TRUE(dir.isValid());
        // PDFWRITER_KEEP=1 keeps the files, to look at the pages.
        dir.setAutoRemove(!qEnvironmentVariableIsSet("PDFWRITER_KEEP"));
        for (const char* tool : {"qpdf", "pdftoppm", "pdftotext"})
            ASSERT_TRUE(externaltools::Has(tool)) << tool << " is missing: scripts/install-deps.sh installs it";
    }

    // The pages through both writers, checked and compared at dpi; the
    // file of the program's own writer.
    // Glyph outlines are filled without the hinting a renderer gives font
    // glyphs: those pages are compared with a pixel's neighbours averaged.
    QString Compare(const std::vector<Scene>& pages, int dpi = 50, bool landscape = false, bool blurred = false)
    {
        // A new folder for each call: Render takes whatever page pictures exist, so pages left by
        // an earlier, longer document would be counted as pages of this one.
        const QString folder = dir.filePath(QString::number(++m_run));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString own = folder + "/own.pdf";
        const QString qt = folder + "/qt.pdf";
        // Both writers get the same layout and resolution, so a scene's coordinates mean the same
        // place in both files.
        CPdfWriterProvider writer(own.toStdString(), PdfFilePageLayout(landscape), PdfFileDpi);
        CPdfFileProvider reference(qt.toStdString(), PdfFilePageLayout(landscape), PdfFileDpi);
        // The checks in here do not end the function, since gtest's fatal ones need a void return.
        // The code below therefore has to cope with a file that failed or has too few pages.
        EXPECT_TRUE(Write(writer, pages)) << writer.FailureReason();
        EXPECT_TRUE(Write(reference, pages)) << reference.FailureReason();
        std::string output;
        EXPECT_EQ(RunTool("qpdf --check '" + own.toStdString() + "'", output), 0) << output;
        const std::vector<QImage> a = Render(own, dpi);
        const std::vector<QImage> b = Render(qt, dpi);
        EXPECT_EQ(a.size(), pages.size());
        EXPECT_EQ(a.size(), b.size());
        // Only pages that both files have are compared; a difference in number was recorded above.
        for (size_t p = 0; p < std::min(a.size(), b.size()); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            EXPECT_EQ(a[p].size(), b[p].size());
            // The loops below take their bounds from the first picture and would read past the end
            // of a smaller second one.
            if (a[p].size() != b[p].size())
                continue;
            // Antialiasing may move an edge pixel's grey; a changed stroke
            // or glyph changes many pixels by much more.
            size_t differing = 0;
            // Averaging twice lets each inner pixel draw on the 5 x 5 pixels around it. Both
            // pictures get the same treatment, so only their difference in edges is softened.
            const QImage pa = blurred ? Blurred(Blurred(a[p])) : a[p];
            const QImage pb = blurred ? Blurred(Blurred(b[p])) : b[p];
            for (int y = 0; y < pa.height(); ++y) {
                const uchar* ra = pa.constScanLine(y);
                const uchar* rb = pb.constScanLine(y);
                for (int x = 0; x < pa.width(); ++x)
                    differing += std::abs(int(ra[x]) - int(rb[x])) > 64;
            }
            // One pixel in 5000 may differ: an A4 page at 50 dpi has about 413 x 585 pixels, which
            // allows 48.
            EXPECT_LE(differing, size_t(a[p].width()) * size_t(a[p].height()) / 5000)
                << differing << " pixels differ";
        }
        return own;
    }

    // Removed with all its files when the test ends, unless SetUp was told to keep it. The paths
    // Compare returns are good until then.
    QTemporaryDir dir;
    int m_run = 0;
};

}  // namespace

TEST_F(PdfWriter, PagesRenderAsQtsPdfEngineDrawsThem)
{
    const QImage rgb = Pattern(QImage::Format_RGB32, false);
    const QImage grey = Pattern(QImage::Format_RGB32, true);
    const QImage alpha = Pattern(QImage::Format_ARGB32, false);
    const QImage stencilled = Pattern(QImage::Format_ARGB32, true, true);
    struct Case {
        const char* name;
        Scene scene;
    };
    // Each case becomes a document of its own, so no pen, clip or colour carries over from one to
    // the next and a failure names its case.
    const Case cases[] = {
        {"fills and paths",
         [](CDcProvider& p) {
             p.FillRect(QRect(300, 300, 2000, 1000), QColor(200, 30, 30), DcMix::Copy);
             QPainterPath rings;
             rings.addEllipse(QRectF(3000, 300, 2000, 2000));
             rings.addEllipse(QRectF(3500, 800, 1000, 1000));
             p.FillPath(rings, QColor(Qt::black), DcMix::Copy, true);  // winding: no hole
             // Both circles run the same way round, so winding counts 2 inside the inner one and
             // fills it, while odd-even leaves it open. The same path gives a disc on the left and
             // a ring on the right.
             rings.setFillRule(Qt::OddEvenFill);
             p.FillPath(rings.translated(2500, 0), QColor(Qt::black), DcMix::Copy, true);
             // Black at alpha 100 of 255 over white paper comes out as grey 155.
             p.FillRect(QRect(300, 2500, 3000, 1000), QColor(0, 0, 0, 100), DcMix::Copy);
         }},
        {"pens",
         [](CDcProvider& p) {
             QPen hairline(QColor(Qt::black), 0);
             hairline.setCapStyle(Qt::FlatCap);
             p.StrokePath(Zigzag(300), hairline, DcMix::Copy, false);
             hairline.setDashPattern({4, 2});
             p.StrokePath(Zigzag(1000), hairline, DcMix::Copy, false);
             QPen wide(QColor(Qt::black), 60);
             wide.setCapStyle(Qt::RoundCap);
             wide.setJoinStyle(Qt::RoundJoin);
             p.StrokePath(Zigzag(1800), wide, DcMix::Copy, true);
             wide.setCapStyle(Qt::SquareCap);
             wide.setJoinStyle(Qt::MiterJoin);
             // Dashes are measured in pen widths: 3 and 2 at width 60 are 180 on and 120 off.
             // Square caps add 30 at each end of a dash, which still leaves gaps of 60.
             wide.setDashPattern({3, 2});
             p.StrokePath(Zigzag(2600), wide, DcMix::Copy, true);
             QPainterPath box;
             box.addRect(QRectF(300, 3500, 2000, 1000));
             // Setting dashes changed the pen's style, so it has to be made solid again. The box
             // is a closed path: all four corners are joins and no caps show.
             wide.setStyle(Qt::SolidLine);
             wide.setJoinStyle(Qt::BevelJoin);
             p.StrokePath(box, wide, DcMix::Copy, true);
         }},
        {"clips",
         [](CDcProvider& p) {
             const QRegion two = QRegion(QRect(500, 500, 1500, 1500)) + QRegion(QRect(3000, 1000, 800, 3000));
             p.SetClip(&two);
             p.FillRect(QRect(0, 0, 6000, 6000), QColor(Qt::black), DcMix::Copy);
             // This clip lies apart from the first. Were it intersected with that one and not put
             // in its place, the square at (500, 6000) would be missing.
             const QRegion small(QRect(500, 6000, 400, 400));
             p.SetClip(&small);
             p.FillRect(QRect(0, 5500, 6000, 2000), QColor(Qt::black), DcMix::Copy);
             p.SetClip(nullptr);
             p.FillRect(QRect(5000, 8000, 1000, 1000), QColor(Qt::black), DcMix::Copy);
             // A region without rectangles is something else than nullptr: one lets nothing
             // through, the other lifts the clip. Were they confused, the band below would be
             // filled.
             const QRegion none;
             p.SetClip(&none);
             p.FillRect(QRect(0, 9000, 6000, 2000), QColor(Qt::black), DcMix::Copy);
             p.SetClip(nullptr);
         }},
        {"see-through fills around clips",
         [](CDcProvider& p) {
             // In a PDF, a clip is widened only by restoring a saved graphics state, and that
             // brings back the opacity of that moment too. Opacity therefore changes before,
             // within and after the clip, which shows up a writer that loses track of what is in
             // force.
             p.FillRect(QRect(300, 300, 3000, 1000), QColor(0, 0, 0, 100), DcMix::Copy);
             const QRegion box(QRect(300, 2000, 3000, 3000));
             p.SetClip(&box);
             p.FillRect(QRect(0, 0, 6000, 4000), QColor(Qt::black), DcMix::Copy);
             p.FillRect(QRect(0, 4000, 6000, 1000), QColor(0, 0, 0, 60), DcMix::Copy);
             p.SetClip(nullptr);
             p.FillRect(QRect(4000, 2000, 1000, 3000), QColor(Qt::black), DcMix::Copy);
         }},
        {"text at angles",
         [](CDcProvider& p) {
             p.DrawText(QPointF(600, 1000), "Allegro moderato", TextFont(300), QColor(Qt::black), 0);
             p.DrawText(QPointF(1000, 8000), "Violin I", TextFont(400), QColor(Qt::black), 90);
             p.DrawText(QPointF(3000, 5000), "rit. e dim.", TextFont(350), QColor(Qt::black), 30);
             p.DrawText(QPointF(3000, 9000), "upside", TextFont(350), QColor(Qt::black), 180);
         }},
        {"images",
         [&](CDcProvider& p) {
             const QImage big = rgb.scaled(600, 400);
             p.DrawImage(QPoint(300, 300), big, big.rect(), DcMix::Copy);
             p.DrawImage(QPoint(1200, 300), grey.scaled(600, 400), QRect(0, 0, 600, 400), DcMix::Copy);
             // A blue ground under the images with alpha, so that clear and half-clear parts show
             // something other than white paper.
             p.FillRect(QRect(300, 1200, 3000, 1000), QColor(0, 0, 200), DcMix::Copy);
             const QImage masked = alpha.scaled(1200, 800);
             p.DrawImage(QPoint(400, 1300), masked, masked.rect(), DcMix::Copy);
             // A part of the image across all three bands: enlarged 20 times, they meet at columns
             // 400 and 800, so columns 300 to 899 hold 100 clear, 400 opaque and 100 see-through
             // ones.
             p.DrawImage(QPoint(2000, 1300), masked, QRect(300, 0, 600, 800), DcMix::Copy);
             // scaled() repeats pixels by default and does not blend them, so the alpha stays 0 or
             // 255.
             const QImage cut = stencilled.scaled(600, 400);
             p.DrawImage(QPoint(2700, 1500), cut, cut.rect(), DcMix::Copy);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Compare({c.scene});
    }
}

TEST_F(PdfWriter, AFaceWithoutItalicOrBoldIsSlantedOrStruckTwiceAsQtDoes)
{
    // A face with no italic or bold of its own. Rendered larger and with
    // edges softened: the two writers embed the same outlines differently,
    // which moves edge pixels of small glyphs.
    const QString family = "DejaVu Math TeX Gyre";
    // Another face put in its place might have its own italic and bold, and the test would then
    // not reach the slanting and double striking.
    if (!QFontDatabase::families().contains(family))
        GTEST_SKIP() << family.toStdString() << " is not installed";
    Compare({[&](CDcProvider& p) {
                QFont font(family);
                font.setPixelSize(400);
                font.setItalic(true);
                p.DrawText(QPointF(600, 1000), "Italic text", font, QColor(Qt::black), 0);
                p.DrawText(QPointF(600, 6000), "turned", font, QColor(Qt::black), 40);
                // Italic goes off before bold comes on, so each effect is seen alone, upright and
                // turned.
                font.setItalic(false);
                font.setBold(true);
                p.DrawText(QPointF(600, 2000), "Bold text", font, QColor(Qt::black), 0);
                p.DrawText(QPointF(4000, 6000), "turned", font, QColor(Qt::black), -30);
            }},
            150, false, true);
}

TEST_F(PdfWriter, PagesComeOutInTheirOrderIncludingEmptyOnes)
{
    std::vector<Scene> pages;
    // The page number is captured by value because the scenes run after the loop has ended.
    // Indices 3, 10 and 17 are empty, so the landscape run below, which takes pages 4 and 3, ends
    // on an empty sheet.
    for (int i = 0; i < 20; ++i)
        pages.push_back([i](CDcProvider& p) {
            if (i % 7 == 3)
                return;  // an empty page
            // Page i has i + 1 bars at one of five heights, so pages that changed places would not
            // match.
            for (int bar = 0; bar <= i; ++bar)
                p.FillRect(QRect(300 + bar * 400, 300 + (i % 5) * 800, 200, 3000), QColor(Qt::black), DcMix::Copy);
            p.DrawText(QPointF(600, 6000), QString("Page %1").arg(i + 1), TextFont(300), QColor(Qt::black), 0);
        });
    Compare(pages);
    // Landscape sheets too.
    Compare({pages[4], pages[3]}, 50, true);
}

TEST_F(PdfWriter, AnImageDrawnAgainIsWrittenOnce)
{
    const QImage image = Pattern(QImage::Format_RGB32, false);
    // Ten times on one page and once on the next: the image has to be shared across pages, not
    // only within one.
    const QString own = Compare({[&](CDcProvider& p) {
                                     for (int i = 0; i < 10; ++i)
                                         p.DrawImage(QPoint(300 + i * 500, 300), image, image.rect(), DcMix::Copy);
                                 },
                                 [&](CDcProvider& p) { p.DrawImage(QPoint(300, 300), image, image.rect(), DcMix::Copy); }},
                                100);
    // The image has no alpha, so no soft mask adds a second image object to the count.
    EXPECT_EQ(ReadAll(own).count("/Subtype /Image"), 1);
}

TEST_F(PdfWriter, ASearchFindsTheTextAndAFontThatCannotBeEmbeddedIsDrawnAsOutlines)
{
    const Scene scene = [](CDcProvider& p) {
        p.DrawText(QPointF(600, 1000), "Andante cantabile", TextFont(300), QColor(Qt::black), 0);
        // The letter runs "fi" and "ffl" are ones that many fonts draw as a single glyph; a search
        // must still find the separate letters.
        p.DrawText(QPointF(600, 3000), "Ffiffle", TextFont(300), QColor(Qt::black), 0);
        p.DrawText(QPointF(600, 6000), "ma non troppo", TextFont(300), QColor(Qt::black), 20);
    };
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "embedded");
        // The hook belongs to the class and not to one writer, so what this call returns is put
        // back right after the comparison; otherwise the refusal would reach later tests.
        const auto hook = CPdfWriterProvider::SetFontRefusalHook(
            refused ? CPdfWriterProvider::FontRefusalHook([](const QRawFont&) { return true; })
                    : CPdfWriterProvider::FontRefusalHook());
        // The last argument is blurred: only the round with outlines needs the averaging.
        const QString own = Compare({scene}, 50, false, refused);
        CPdfWriterProvider::SetFontRefusalHook(hook);
        std::string text;
        // The dash sends the text to standard output, where RunTool collects it.
        RunTool("pdftotext '" + own.toStdString() + "' -", text);
        if (refused) {
            // Outlines are plain shapes: the file then describes no font, and a reader finds no
            // words in it.
            EXPECT_EQ(ReadAll(own).count("/FontDescriptor"), 0);
            EXPECT_EQ(text.find("Andante"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find("Andante cantabile"), std::string::npos) << text;
            EXPECT_NE(text.find("Ffiffle"), std::string::npos) << text;
        }
    }
}

// A font the engines cannot make (an em beyond 0xFFFF pixels gets a box
// engine without a face) is no font to write: its text is left out, and
// the text around it is written as always.
TEST_F(PdfWriter, TextInAFontTheEnginesCannotMakeIsLeftOut)
{
    QFont huge = TextFont(300);
    huge.setPixelSize(70000);
    const QString path = dir.filePath("box.pdf");
    CPdfWriterProvider writer(path.toStdString(), PdfFilePageLayout(false), PdfFileDpi);
    ASSERT_TRUE(Write(writer, {[&](CDcProvider& p) {
                          p.DrawText(QPointF(600, 1000), "Violino", huge, QColor(Qt::black), 0);
                          p.DrawText(QPointF(600, 3000), "Viola", TextFont(300), QColor(Qt::black), 0);
                      }}))
        << writer.FailureReason();
    std::string text;
    RunTool("pdftotext '" + path.toStdString() + "' -", text);
    // Neither word contains the other, so each search speaks for its own line.
    EXPECT_EQ(text.find("Violino"), std::string::npos) << text;
    EXPECT_NE(text.find("Viola"), std::string::npos) << text;
}

TEST_F(PdfWriter, TheDocumentCarriesItsTitleAndPageSize)
{
    const QString own = dir.filePath("own.pdf");
    CPdfWriterProvider writer(own.toStdString(), PdfFilePageLayout(false), PdfFileDpi);
    // Parentheses delimit strings in a PDF and the É lies outside ASCII, so the title tests both
    // escaping and encoding. No page is started, yet the finished file is expected to have one.
    ASSERT_TRUE(writer.StartDoc("Étude (No. 2)"));
    ASSERT_TRUE(writer.EndDoc()) << writer.FailureReason();
    std::string info;
    RunTool("pdfinfo '" + own.toStdString() + "'", info);
    EXPECT_NE(info.find("Étude (No. 2)"), std::string::npos) << info;
    // The line end in the pattern keeps a count such as 10 from matching.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // A4 upright, 210 x 297 mm, is 595.28 x 841.89 points.
    EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
}

TEST(PdfContent, NumbersAreShortAndExact)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Halves round away from zero (-0.25 gives -0.3), trailing zeros go (0.96 gives 1), and a
    // value rounded to nothing loses its sign. PDF numbers have no exponent form, so NaN and
    // -1e300 are expected as 0. The space at the end separates operands.
    const Case cases[] = {
        {0, 1, "0 "},        {-0.01, 1, "0 "},     {12, 1, "12 "},         {-12, 1, "-12 "},
        {2400.5, 1, "2400.5 "}, {-0.25, 1, "-0.3 "}, {0.96, 1, "1 "},       {-0.96, 1, "-1 "},
        {0.06, 6, "0.06 "},  {841.889764, 4, "841.8898 "}, {1.0 / 3, 5, "0.33333 "}, {-1e300, 1, "0 "},
        {std::nan(""), 2, "0 "}, {123456789.5, 1, "123456789.5 "}, {0.5, 0, "1 "},
    };
    for (const Case& c : cases) {
        CPdfContent content;
        content.Num(c.value, c.decimals);
        EXPECT_EQ(content.Bytes(), c.text) << c.value << " to " << c.decimals;
    }
}

TEST(PdfContent, ASubpathBackAtItsStartIsClosed)
{
    QPainterPath path;
    path.addRect(QRectF(1, 2, 3, 4));  // closed: ends with a line to its start
    path.moveTo(10, 10);
    path.lineTo(20, 10);
    path.lineTo(10, 10);  // back at its start after one segment: a line, not a shape
    path.moveTo(30, 30);
    // A single curve can enclose an area, so unlike the single line and its way back it counts as
    // a shape.
    path.cubicTo(40, 30, 40, 40, 30, 30);
    CPdfContent content;
    content.Path(path);
    // For the rectangle, h stands in place of the last line, which would only repeat the way to
    // the start. The curve has to be written in full, and h follows it.
    EXPECT_EQ(content.Bytes(),
              "1 2 m\n4 2 l\n4 6 l\n1 6 l\nh\n10 10 m\n20 10 l\n10 10 l\n30 30 m\n40 30 40 40 30 30 c\nh\n");
}
