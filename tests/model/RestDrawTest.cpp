// Rest drawing: glyphs, dots, vertical place, ledger lines, multi-bar forms
// and colours, recorded from the device context's primitives; and the
// picture of a multi-bar rest on a staff, drawn with the music font.
#include "model/app/AppState.h"
#include "model/codes/StaffLineSet.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Rest.h"
#include "model/font/MusicFont.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/DcProvider.h"
#include "tests/model/ElementTestSupport.h"
#include "tests/support/RenderCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace elementtest;

namespace {

struct TextCall {
    QPointF origin;
    QString text;
    QRgb color;
};
struct RectCall {
    QRect rect;
    QRgb color;
};
struct LineCall {
    QRectF bounds;
    int width;
    QRgb color;
};

class RecordingProvider : public CDcProvider {
public:
    explicit RecordingProvider(DeviceKind kind = DeviceKind::Memory) : m_kind(kind) {}
    DcDeviceFacts Facts() const override
    {
        DcDeviceFacts f;
        f.kind = m_kind;
        f.raster = false;
        f.width = f.height = 1000;
        return f;
    }
    void SetClip(const QRegion*) override {}
    void FillRect(const QRect& rect, const QColor& color, DcMix) override { rects.push_back({rect, color.rgb()}); }
    void FillPath(const QPainterPath& path, const QColor& color, DcMix, bool) override
    {
        rects.push_back({path.boundingRect().toAlignedRect(), color.rgb()});
    }
    void StrokePath(const QPainterPath& path, const QPen& pen, DcMix, bool) override
    {
        lines.push_back({path.boundingRect(), int(pen.widthF()), pen.color().rgb()});
    }
    void DrawText(const QPointF& origin, const QString& text, const QFont&, const QColor& color, double) override
    {
        texts.push_back({origin, text, color.rgb()});
    }
    void DrawImage(const QPoint&, const QImage&, const QRect&, DcMix) override {}
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}

    std::vector<TextCall> texts;
    std::vector<RectCall> rects;
    std::vector<LineCall> lines;

private:
    DeviceKind m_kind;
};

QString Glyph(unsigned char code)
{
    return CDC::DecodeText(std::string(1, char(code)), SYMBOL_CHARSET);
}

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Drawing at 10 layout units per pixel: a staff space of 200 is 20 pixels
// and the middle line (document y 1000) lies at pixel row 100.
class RestDrawing : public ElementEnvironmentTest {
protected:
    void SetUp() override
    {
        ElementEnvironmentTest::SetUp();
        auto provider = std::make_unique<RecordingProvider>();
        m_rec = provider.get();
        m_dc = std::make_unique<CDC>(std::move(provider));
        LOGFONT lf;
        lf.lfHeight = -80;
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = "Melvora3";
        m_dc->SelectObject(CFont(lf));
        m_dc->SetBkMode(TRANSPARENT);
    }
    // A multi-bar rest in traditional form without its count.
    static void MakeBars(CRest& rest, int bars)
    {
        rest.SetBarCount(bars);
        rest.SetTraditionalForm(true);
        rest.SetNumberPlacement(0);
    }
    void Draw(CRest& rest)
    {
        rest.Draw(*m_dc, m_mapping);
        m_dc->Flush();
    }

    CViewMapping m_mapping{2540000, 2540000, 0, 0};
    RecordingProvider* m_rec = nullptr;
    std::unique_ptr<CDC> m_dc;
};

}  // namespace

TEST_F(RestDrawing, SevenBarsDrawFourTwoAndOneTwoSpacesApart)
{
    CRest rest;
    MakeBars(rest, 7);
    rest.SetX(1000);
    rest.LayoutPass();
    Draw(rest);
    ASSERT_EQ(m_rec->texts.size(), 3u);
    EXPECT_EQ(m_rec->texts[0].text, Glyph(177));
    EXPECT_EQ(m_rec->texts[1].text, Glyph(176));
    EXPECT_EQ(m_rec->texts[2].text, Glyph(73));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_rec->texts[size_t(i)].origin, QPointF(100 + 40 * i, 100)) << i;
    EXPECT_TRUE(m_rec->lines.empty());
    EXPECT_TRUE(m_rec->rects.empty());
}

TEST_F(RestDrawing, MultiBarSymbolsByCount)
{
    const struct {
        int bars;
        std::vector<unsigned char> glyphs;
    } cases[] = {
        {1, {73}}, {2, {176}}, {3, {176, 73}}, {4, {177}}, {9, {177, 177, 73}}, {10, {177, 177, 176}},
    };
    for (const auto& c : cases) {
        m_rec->texts.clear();
        CRest rest;
        MakeBars(rest, c.bars);
        Draw(rest);
        ASSERT_EQ(m_rec->texts.size(), c.glyphs.size()) << c.bars;
        for (size_t i = 0; i < c.glyphs.size(); ++i)
            EXPECT_EQ(m_rec->texts[i].text, Glyph(c.glyphs[i])) << c.bars;
    }
}

TEST_F(RestDrawing, OrdinaryRestGlyphsByValue)
{
    const unsigned char glyphs[] = {176, 73, 74, 75, 76, 77, 78, 79, 222};
    for (int value = -1; value <= 7; ++value) {
        m_rec->texts.clear();
        CRest rest(value);
        Draw(rest);
        ASSERT_EQ(m_rec->texts.size(), 1u);
        EXPECT_EQ(m_rec->texts[0].text, Glyph(glyphs[value + 1])) << value;
        EXPECT_EQ(m_rec->texts[0].origin, QPointF(0, 100));
    }
}

TEST_F(RestDrawing, DotsSitHalfASpaceAbove)
{
    CRest rest(3, 2);
    rest.SetX(500);
    Draw(rest);
    ASSERT_EQ(m_rec->texts.size(), 3u);
    EXPECT_EQ(m_rec->texts[1].text, Glyph('.'));
    EXPECT_EQ(m_rec->texts[1].origin, QPointF(55, 90));
    EXPECT_EQ(m_rec->texts[2].origin, QPointF(65, 90));

    m_rec->texts.clear();
    rest.SetDotsHidden(true);
    Draw(rest);
    EXPECT_EQ(m_rec->texts.size(), 1u);
}

TEST_F(RestDrawing, VoiceStemDirectionMovesUnfixedRests)
{
    const struct {
        int stemMode, offset;
        bool fixed;
        double y;
    } cases[] = {
        {1, 0, false, 80}, {-1, 0, false, 120}, {1, 0, true, 100}, {0, 2, false, 60}, {-1, -2, false, 160},
    };
    for (const auto& c : cases) {
        m_rec->texts.clear();
        m_env.stemMode = c.stemMode;
        CRest rest(3);
        rest.SetVerticalOffset(c.offset);
        rest.SetPositionFixed(c.fixed);
        Draw(rest);
        ASSERT_EQ(m_rec->texts.size(), 1u);
        EXPECT_EQ(m_rec->texts[0].origin.y(), c.y) << c.stemMode << " " << c.offset << " " << c.fixed;
    }
}

TEST_F(RestDrawing, WholeRestOnOneLineStaffGetsALedgerLineAbove)
{
    m_env.lines.SetMiddleLine();
    CRest rest(CDurationItem::Whole);
    rest.SetX(1000);
    rest.SetVerticalOffset(1);
    Draw(rest);
    ASSERT_EQ(m_rec->texts.size(), 1u);
    EXPECT_EQ(m_rec->texts[0].origin, QPointF(100, 80));
    // Position 2: two spaces above the middle line, from x - s/4 to
    // x + 3s/2, s/6 thick.
    ASSERT_EQ(m_rec->lines.size(), 1u);
    const LineCall& line = m_rec->lines[0];
    EXPECT_NEAR(line.bounds.center().y(), 60, 0.5);
    EXPECT_NEAR(line.bounds.left(), 95, 0.5);
    EXPECT_NEAR(line.bounds.right(), 130, 0.5);
    EXPECT_EQ(line.width, 3);
    EXPECT_EQ(line.color, qRgb(0, 0, 0));

    // On five lines the line above the middle line is there: no ledger.
    m_rec->lines.clear();
    m_env.lines.SetFiveLines();
    Draw(rest);
    EXPECT_TRUE(m_rec->lines.empty());
}

TEST_F(RestDrawing, LedgerLinesForBreveWholeAndHalfOnly)
{
    m_env.lines.SetMiddleLine();
    for (int value = -1; value <= 3; ++value) {
        m_rec->lines.clear();
        CRest rest(value);
        rest.SetVerticalOffset(-2);
        Draw(rest);
        EXPECT_EQ(m_rec->lines.size(), value <= 1 ? 1u : 0u) << value;
    }
    // A one-bar rest hangs like a whole rest.
    m_rec->lines.clear();
    CRest bar;
    MakeBars(bar, 1);
    bar.SetVerticalOffset(2);
    Draw(bar);
    ASSERT_EQ(m_rec->lines.size(), 1u);
    EXPECT_NEAR(m_rec->lines[0].bounds.center().y(), 40, 0.5);
}

TEST_F(RestDrawing, InactiveVoiceLedgerTakesTheDisplayColour)
{
    m_env.lines.SetMiddleLine();
    SetItemColorDisplay(true);
    SetItemCurrentVoice(false);
    CRest rest(1);
    rest.SetVerticalOffset(3);
    Draw(rest);
    ASSERT_EQ(m_rec->lines.size(), 1u);
    EXPECT_EQ(m_rec->lines[0].color, Rgb(g_DisplayColors[1]));
}

TEST_F(RestDrawing, BarFormWithCountAbove)
{
    CRest rest;
    rest.SetBarCount(12);
    rest.SetTraditionalForm(false);
    rest.SetNumberPlacement(1);
    rest.SetX(1000);
    rest.LayoutPass();
    Draw(rest);
    // The bar 6 spaces long, 3s/8 high, its top a quarter of that above y,
    // and two strokes two spaces high at its ends.
    ASSERT_EQ(m_rec->rects.size(), 3u);
    EXPECT_EQ(m_rec->rects[0].rect, QRect(QPoint(100, 98), QPoint(219, 105)));
    EXPECT_EQ(m_rec->rects[1].rect, QRect(QPoint(100, 80), QPoint(101, 119)));
    EXPECT_EQ(m_rec->rects[2].rect, QRect(QPoint(218, 80), QPoint(219, 119)));
    ASSERT_EQ(m_rec->texts.size(), 1u);
    EXPECT_EQ(m_rec->texts[0].text, Glyph('1') + Glyph('2'));
    EXPECT_LT(m_rec->texts[0].origin.x(), 160);  // centred on x + 3 spaces

    m_rec->texts.clear();
    rest.SetNumberPlacement(0);
    Draw(rest);
    EXPECT_TRUE(m_rec->texts.empty());
}

TEST_F(RestDrawing, InvisibleRestsShowOnlyInTheCurrentVoiceInColour)
{
    CRest rest(2);
    rest.SetInvisible(true);
    Draw(rest);
    EXPECT_TRUE(m_rec->texts.empty());

    SetItemColorDisplay(true);
    SetItemCurrentVoice(true);
    Draw(rest);
    ASSERT_EQ(m_rec->texts.size(), 1u);
    EXPECT_EQ(m_rec->texts[0].color, Rgb(g_DisplayColors[5]));

    m_rec->texts.clear();
    CRest tuplet(3);
    tuplet.SetTuplet(CTuplet(3, false));
    Draw(tuplet);
    ASSERT_EQ(m_rec->texts.size(), 1u);
    EXPECT_EQ(m_rec->texts[0].color, Rgb(g_DisplayColors[4]));

    m_rec->texts.clear();
    SetItemColorDisplay(false);
    CRest red(3);
    red.SetColor(RGB(200, 0, 0));
    Draw(red);
    ASSERT_EQ(m_rec->texts.size(), 1u);
    EXPECT_EQ(m_rec->texts[0].color, qRgb(200, 0, 0));
    EXPECT_EQ(m_dc->SetTextColor(0), RGB(0, 0, 0)) << "the text colour was not restored";
}

TEST_F(RestDrawing, NothingOutsideTheMusicPass)
{
    SetItemDrawPasses(true, false, true);
    CRest rest(2);
    Draw(rest);
    EXPECT_TRUE(m_rec->texts.empty());
}

// The picture: a five-line staff with a 7-bar rest, drawn with the music
// font at four staff spaces to the em.
TEST_F(ElementEnvironmentTest, SevenBarRestPicture)
{
    RemoveMusicFont();
    ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    {
        const CViewMapping mapping(2540000, 2540000, 0, 0);
        QImage image = testsupport::WhiteImage(260, 200);
        CImageDC dc(image);
        LOGFONT lf;
        lf.lfHeight = -mapping.ScaleX(4 * m_env.space);
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = "Melvora3";
        dc.SelectObject(CFont(lf));
        dc.SetBkMode(TRANSPARENT);
        for (int p = -2; p <= 2; ++p)
            dc.FillSolidRect(0, mapping.DocToDeviceY(m_env.origin.y - p * m_env.space), image.width(), 1, RGB(0, 0, 0));
        CRest rest;
        rest.SetBarCount(7);
        rest.SetNumberPlacement(0);
        rest.SetX(400);
        rest.LayoutPass();
        rest.Draw(dc, mapping);
        dc.Flush();
        EXPECT_IMAGE_MATCHES(image, "rest_seven_bars");
    }
    {
        // The bar form with its count above and below the staff.
        const CViewMapping mapping(2540000, 2540000, 0, 0);
        QImage image = testsupport::WhiteImage(340, 260);
        CImageDC dc(image);
        LOGFONT lf;
        lf.lfHeight = -mapping.ScaleX(4 * m_env.space);
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = "Melvora3";
        dc.SelectObject(CFont(lf));
        dc.SetBkMode(TRANSPARENT);
        m_env.origin = CPoint(0, 1300);
        for (int p = -2; p <= 2; ++p)
            dc.FillSolidRect(0, mapping.DocToDeviceY(m_env.origin.y - p * m_env.space), image.width(), 1, RGB(0, 0, 0));
        CRest above;
        above.SetBarCount(12);
        above.SetTraditionalForm(false);
        above.SetNumberPlacement(1);
        above.SetX(200);
        above.LayoutPass();
        above.Draw(dc, mapping);
        CRest below;
        below.SetBarCount(3);
        below.SetTraditionalForm(false);
        below.SetNumberPlacement(-1);
        below.SetX(1700);
        below.LayoutPass();
        below.Draw(dc, mapping);
        dc.Flush();
        EXPECT_IMAGE_MATCHES(image, "rest_bar_form");
    }
    RemoveMusicFont();
}
