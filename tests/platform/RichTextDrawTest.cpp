// Drawing formatted text through the device context: onto an image, at a
// larger scale, and into the metafile recording, which must agree.
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/PainterProvider.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/fonts/ApplicationFont.h"
#include "platform/richedit/RichEditCtrl.h"
#include "tests/support/RenderCompare.h"

#include <QDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kField =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil\\fcharset2 Melvora3;}{\\f2\\fswiss Arial;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;}"
    "\\pard\\qc\\fs32\\b Sonata in C\\b0\\par"
    "\\pard\\fs20 Played {\\i dolce} and {\\cf1 espressivo}, the theme returns in the "
    "{\\ul recapitulation} after the development\\par"
    "\\pard\\tx1500 Tempo:\\tab\\f2 Allegro \\u8364? \\u945?\\par"
    "\\pard\\qc\\f1\\fs48 \\'a2\\'53\\'a4\\par"
    "\\pard\\plain\\qr\\i Fine\\par}";

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int red = 0;
    bool Any() const { return right >= 0; }
};

Ink InkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white)
                continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            if (c.red() > 120 && c.green() < 90 && c.blue() < 90)
                ++ink.red;
        }
    return ink;
}

class RichTextDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_font = LoadApplicationFont(std::string(MELVORA_PROGRAM_DIR) + "/Melvora3.ttf");
    }
    static void TearDownTestSuite() { UnloadApplicationFont(s_font); }

    void SetUp() override
    {
        ASSERT_GE(s_font, 0);
        m_ctrl.StreamInRtf(kField);
        m_height = m_ctrl.MeasureHeight(kWidth);
    }

    // The field's rectangle at a resolution: the twips converted to pixels.
    CRect Target(int dpi, int x = 10, int y = 10) const
    {
        return CRect(x, y, x + MulDiv(kWidth, dpi, 1440), y + MulDiv(m_height, dpi, 1440));
    }

    QImage Render(int dpi)
    {
        const CRect target = Target(dpi);
        QImage image = testsupport::WhiteImage(target.right + 10, target.bottom + 10);
        CImageDC dc(image, DeviceKind::Memory, dpi, dpi);
        m_ctrl.Draw(dc, target, kWidth, m_height);
        dc.Flush();
        return image;
    }

    static void Save(const QImage& image, const std::string& name)
    {
        const QString dir = QStringLiteral(MELVORA_TEST_OUTPUT_DIR) + QStringLiteral("/platform");
        QDir().mkpath(dir);
        image.save(dir + "/" + QString::fromStdString(name) + ".png");
    }

    static constexpr int kWidth = 4320;  // 3 inches
    static int s_font;
    CRichEditCtrl m_ctrl;
    int m_height = 0;
};

int RichTextDraw::s_font = -1;

TEST_F(RichTextDraw, TheTextFillsItsRectangle)
{
    const QImage image = Render(96);
    Save(image, "rich_text_96dpi");
    const CRect target = Target(96);
    const Ink ink = InkOf(image);
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.left, target.left);
    EXPECT_LE(ink.right, target.right + 1);
    EXPECT_GE(ink.top, target.top);
    EXPECT_LE(ink.bottom, target.bottom);
    EXPECT_GT(ink.red, 10);
    // Right-aligned text reaches the right edge; the centred title is
    // centred.
    EXPECT_GE(ink.right, target.right - 3);
    QImage title = image.copy(0, target.top, image.width(), MulDiv(300, 96, 1440));
    const Ink titleInk = InkOf(title);
    EXPECT_NEAR((titleInk.left + titleInk.right) / 2.0, (target.left + target.right) / 2.0, 3);
}

// The same text at four times the resolution covers four times the area:
// the lines and words are where the layout put them, not where the device's
// own metrics would.
TEST_F(RichTextDraw, LinesScaleWithTheRectangle)
{
    const Ink small = InkOf(Render(96));
    const QImage large = Render(384);
    Save(large, "rich_text_384dpi");
    const Ink big = InkOf(large);
    const CRect s = Target(96), b = Target(384);
    EXPECT_NEAR(big.left - b.left, 4 * (small.left - s.left), 5);
    EXPECT_NEAR(big.right - b.left, 4 * (small.right - s.left), 6);
    EXPECT_NEAR(big.top - b.top, 4 * (small.top - s.top), 5);
    EXPECT_NEAR(big.bottom - b.top, 4 * (small.bottom - s.top), 6);
}

// The recording holds the words with their fonts, and played back it
// draws exactly what drawing on the image does.
TEST_F(RichTextDraw, TheMetafileRecordingAgreesWithTheScreen)
{
    const CRect target = Target(96);
    CMetafileDC recorder(QRect(0, 0, target.right + 10, target.bottom + 10));
    m_ctrl.Draw(recorder, target, kWidth, m_height);
    QString text;
    bool music = false;
    for (const meta::Record& record : recorder.Recording().Records())
        if (const auto* t = std::get_if<meta::TextRecord>(&record)) {
            text += t->text;
            music = music || (t->symbol && t->text.contains(QChar(0xA2)));
        }
    EXPECT_EQ(text, QString::fromUtf8("Sonata in C"
                                      "Played dolce and espressivo, the theme returns in the recapitulation after "
                                      "the development"
                                      "Tempo:Allegro € α") +
                        QChar(0xA2) + QChar(0x53) + QChar(0xA4) + "Fine");
    EXPECT_TRUE(music);
    // ... and becomes an enhanced metafile like any other drawing.
    EXPECT_FALSE(WriteEmf(recorder.Recording(), CRect(0, 0, 8000, 4000), "qnd", CScreenReference()).empty());

    const QImage direct = Render(96);
    QImage played = testsupport::WhiteImage(direct.width(), direct.height());
    {
        CImageProvider provider(&played, DeviceKind::Memory);
        recorder.Recording().PlayBack(provider);
        provider.Suspend();
    }
    Save(played, "rich_text_metafile");
    int different = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
            different += direct.pixel(x, y) != played.pixel(x, y);
    EXPECT_EQ(different, 0);
}

TEST_F(RichTextDraw, OnlyTheLinesThatFitAreDrawn)
{
    const CRichTextLayout layout = m_ctrl.Layout(kWidth);
    const int firstTwo = int(layout.Lines()[1].bottom);
    CMetafileDC recorder(QRect(0, 0, 400, 400));
    m_ctrl.Draw(recorder, CRect(0, 0, MulDiv(kWidth, 96, 1440), MulDiv(firstTwo, 96, 1440)), kWidth, firstTwo);
    QString text;
    for (const meta::Record& record : recorder.Recording().Records())
        if (const auto* t = std::get_if<meta::TextRecord>(&record))
            text += t->text;
    EXPECT_TRUE(text.startsWith("Sonata in CPlayed")) << text.toStdString();
    EXPECT_FALSE(text.contains("Tempo"));
    // Too small for even one line: the first line still shows.
    CMetafileDC tiny(QRect(0, 0, 400, 400));
    m_ctrl.Draw(tiny, CRect(0, 0, 100, 2), kWidth, 30);
    EXPECT_FALSE(tiny.Recording().Empty());
}

// At screen sizes the hinted font of a word can be wider than the word in
// the unhinted layout; the next word keeps its space after it all the
// same, at every small size.
TEST_F(RichTextDraw, WordsKeepTheirSpaceAtScreenSizes)
{
    for (const char* size : {"16", "20", "24"}) {
        SCOPED_TRACE(size);
        CRichEditCtrl ctrl;
        ctrl.StreamInRtf(std::string("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs") + size +
                         " \\b Andante\\b0  \\i con\\i0\\par}");
        const int height = ctrl.MeasureHeight(kWidth);
        const CRect target(4, 4, 4 + MulDiv(kWidth, 96, 1440), 4 + MulDiv(height, 96, 1440));
        QImage image = testsupport::WhiteImage(target.right + 4, target.bottom + 4);
        {
            CImageDC dc(image, DeviceKind::WindowSurface);
            ctrl.Draw(dc, target, kWidth, height);
            dc.Flush();
        }
        // The widest run of blank columns between the first and the last
        // ink: the space between the two words.
        std::vector<bool> inked(size_t(image.width()), false);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::white)
                    inked[size_t(x)] = true;
        int widest = 0, run = 0, first = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (inked[size_t(x)]) {
                if (first >= 0)
                    widest = std::max(widest, run);
                first = first < 0 ? x : first;
                run = 0;
            } else {
                ++run;
            }
        }
        EXPECT_GE(widest, 2);
    }
}

TEST_F(RichTextDraw, TheContextIsLeftAsItWas)
{
    QImage image = testsupport::WhiteImage(300, 300);
    CImageDC dc(image);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(OPAQUE);
    dc.SetTextAlign(TA_CENTER);
    m_ctrl.Draw(dc, Target(96), kWidth, m_height);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextAlign(), TA_CENTER);
    // Nothing to draw into: no harm.
    m_ctrl.Draw(dc, CRect(5, 5, 5, 5), kWidth, m_height);
    m_ctrl.Draw(dc, Target(96), kWidth, 0);
}

}  // namespace
