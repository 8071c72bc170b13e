// A staff drawn through its main pass: the five lines, the signatures and
// notes of its voices, and what only the screen shows (the margin marker
// and the grey inactive voices). 10 document units to the pixel, line
// distance 200 (20 pixels), middle line at pixel row 100.
#include "model/containers/SystemLayoutHooks.h"
#include "model/draw/ViewMapping.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "shell/core/MainApp.h"
#include "tests/model/SystemTestSupport.h"
#include "tests/support/RenderCompare.h"

#include <QImage>

using namespace containertest;

namespace {

class StaffRenderTest : public ContainerTest {
protected:
    static constexpr int Width = 480;
    static constexpr int Height = 220;

    void SetUp() override
    {
        ContainerTest::SetUp();
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        m_score.templateSystem.m_nNormalLine = 200;
        m_system.SetXOffset(300);
        m_system.SetLineWidth(4000);
        m_system.SetNameMode(0);
        CStaff::Metrics m;
        m.y = 1000;
        m.spaceAbove = 800;
        m.spaceBelow = 1000;
        m.topLine = m.barlineTop = 600;
        m.bottomLine = m.barlineBottom = m.nextTopLine = 1400;
        m_staff.SetMetrics(m);

        // The current voice: treble clef, three sharps, three quarter rests
        // and a barline; a second voice (stems down) of three eighth rests
        // between them.
        CVoice& upper = *m_staff.GetVoice(0);
        upper.InsertElement(new CKeySig(10));
        for (int i = 0; i < 3; ++i)
            upper.InsertElement(new CRest(CDurationItem::Quarter, 0));
        upper.InsertElement(new CBarline);
        const int xs[] = {150, 700, 1600, 2300, 3000, 3800};
        for (int i = 0; i < upper.GetCount(); ++i)
            upper.GetAt(i)->SetX(xs[i]);
        CVoice& lower = *m_staff.GetVoice(m_staff.AddVoice(-1, false));
        lower.SetStemMode(-1);
        for (int i = 0; i < 3; ++i)
            lower.InsertElement(new CRest(3, 0));
        lower.GetAt(0)->SetX(xs[0]);
        for (int i = 1; i < lower.GetCount(); ++i)
            lower.GetAt(i)->SetX(LowerX(i - 1));
        for (CVoice* voice : {&upper, &lower}) {
            Time(*voice);
            for (CVoiceItem* element : voice->GetElements())
                element->LayoutPass();
        }
    }
    void TearDown() override
    {
        RemoveMusicFont();
        ContainerTest::TearDown();
    }

    QImage Render(DeviceKind kind, const CStaffViewFlags& flags, const CViewMapping& mapping)
    {
        QImage image = testsupport::WhiteImage(Width, Height);
        {
            CImageDC dc(image, kind);
            m_staff.Draw(dc, mapping, CRect(0, 0, 100000, 100000), false, flags);
            dc.Flush();
        }
        return image;
    }
    QImage Render(DeviceKind kind, const CStaffViewFlags& flags) { return Render(kind, flags, m_mapping); }

    static int CountColor(const QImage& image, COLORREF color, int x0 = 0, int x1 = Width)
    {
        const QRgb wanted = qRgb(GetRValue(color), GetGValue(color), GetBValue(color)) & 0xFFFFFF;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == wanted)
                    ++count;
        return count;
    }
    static bool IsInk(QRgb pixel) { return qGray(pixel) < 128; }
    // Document x of the lower voice's rest n, and its pixel columns.
    static int LowerX(int n) { return 1950 + 700 * n; }
    static int LowerLeft(int n) { return (300 + LowerX(n)) / 10 - 4; }
    static int InkIn(const QImage& image, int x0, int x1)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                count += IsInk(image.pixel(x, y));
        return count;
    }
    static int GreyIn(const QImage& image, int x0, int x1)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x) {
                const int g = qGray(image.pixel(x, y));
                count += g > 160 && g < 250;
            }
        return count;
    }

    static CStaffViewFlags ColourView()
    {
        CStaffViewFlags flags;
        flags.colorInformation = true;
        return flags;
    }

    ScoreDouble m_score{1};
    CSystem m_system{&m_score, CSystem::modeOneStaff};
    CStaff& m_staff = *m_system.GetStaff(0);
    CViewMapping m_mapping{2540000, 2540000, 0, 0};
};

TEST_F(StaffRenderTest, FiveLineStaffWithItsVoices)
{
    const QImage image = Render(DeviceKind::WindowSurface, ColourView());
    // The five lines run from the system origin over the line width.
    for (int row : {60, 80, 100, 120, 140}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(IsInk(image.pixel(40, row)));
        EXPECT_TRUE(IsInk(image.pixel(420, row)));
        EXPECT_FALSE(IsInk(image.pixel(440, row)));
    }
    EXPECT_FALSE(IsInk(image.pixel(40, 70)));
    EXPECT_IMAGE_MATCHES(image, "staff_two_voices_screen");
}

TEST_F(StaffRenderTest, MarginMarkerAndGreyVoicesOnlyOnTheScreen)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The lower voice's first rest, away from the staff lines' ends.
    const int r0 = LowerLeft(0), r1 = r0 + 20;

    const QImage screen = Render(DeviceKind::WindowSurface, ColourView());
    EXPECT_GT(CountColor(screen, face, 0, 12), 100);  // the marker at the content's left edge
    // The inactive voice is drawn in grey: no black ink but the staff lines.
    const QImage printed = Render(DeviceKind::Printer, ColourView());
    const int linesOnly = 5 * 20 * 2;  // five lines two pixels thick
    EXPECT_LE(InkIn(screen, r0, r1), linesOnly + 10);
    EXPECT_GT(GreyIn(screen, r0, r1), 40);

    // On a printer neither appears, whatever the view's flag: the rest is
    // black and the margin stays white.
    EXPECT_GT(InkIn(printed, r0, r1), InkIn(screen, r0, r1) + 40);
    EXPECT_EQ(CountColor(printed, face, 0, 12), 0);
    EXPECT_EQ(CountColor(printed, RGB(255, 255, 255), 0, 12), 12 * Height);

    // A TIFF export shows the voices in colour but leaves out the marker.
    CStaffViewFlags tiff = ColourView();
    tiff.tiffExport = true;
    const QImage exported = Render(DeviceKind::ExportImage, tiff);
    EXPECT_EQ(CountColor(exported, RGB(255, 255, 255), 0, 12), 12 * Height);
    EXPECT_GT(GreyIn(exported, r0, r1), 40);

    // Without colour information the screen shows every voice in black,
    // as the printer does.
    const QImage plain = Render(DeviceKind::WindowSurface, {});
    EXPECT_EQ(plain, printed);
}

TEST_F(StaffRenderTest, MarginMarkerShowsTheExtraSpaces)
{
    m_staff.SetExtraSpaces(0, 1);
    CStaff::Metrics m = m_staff.GetMetrics();
    m.spaceAbove = 1000;  // one line distance more than the template's 4
    m_staff.SetMetrics(m);
    const QImage screen = Render(DeviceKind::WindowSurface, ColourView());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Shaded column parts above the template's space and below it.
    int above = 0, below = 0;
    for (int y = 0; y < Height; ++y) {
        if ((screen.pixel(6, y) & 0xFFFFFF) != (qRgb(128, 128, 128) & 0xFFFFFF))
            continue;
        (y < 100 ? above : below)++;
    }
    EXPECT_GT(above, 10);
    EXPECT_GT(below, 10);
    EXPECT_GT(CountColor(screen, shadow, 0, 12), 0);
}

TEST_F(StaffRenderTest, ThinLinesAreLightenedOnTheScreenOnly)
{
    GetMainApp().m_bBrightLines = true;
    // 20 document units to the pixel: a line distance of 10 pixels.
    const CViewMapping small(1270000, 1270000, 0, 0);
    m_staff.GetVoice(0)->DeleteElements();
    m_staff.GetVoice(1)->DeleteElements();
    const QImage screen = Render(DeviceKind::WindowSurface, {}, small);
    const QImage printed = Render(DeviceKind::Printer, {}, small);
    const int c = 255 - MulDiv(255, 10, 16);
    EXPECT_EQ(screen.pixel(100, 50) & 0xFFFFFF, qRgb(c, c, c) & 0xFFFFFF);
    EXPECT_EQ(printed.pixel(100, 50) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
}

TEST_F(StaffRenderTest, NamesStandLeftOfTheSystemCentredOnTheMiddleLine)
{
    m_system.SetXOffset(3000);  // the staff now starts at pixel 300
    CStaveTemplate& stave = *m_score.templateSystem.GetTemplate(0);
    stave.m_strFullName = "Flute";
    stave.m_strShortName = "Fl.";
    m_score.templateSystem.m_nNameAlignment = CTemplateSystem::alignRight;
    m_staff.GetVoice(0)->DeleteElements();
    m_staff.GetVoice(1)->DeleteElements();

    auto inkColumns = [](const QImage& image, int& left, int& right, int& top, int& bottom) {
        left = top = 1 << 30;
        right = bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 290; ++x)
                if (IsInk(image.pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    };
    m_system.SetNameMode(2);
    const QImage full = Render(DeviceKind::WindowSurface, {});
    int left, right, top, bottom;
    inkColumns(full, left, right, top, bottom);
    // Right-aligned two line distances (40 pixels) left of the origin, and
    // centred on the middle line at row 100.
    EXPECT_LE(right, 260);
    EXPECT_GE(right, 250);
    EXPECT_LT(top, 100);
    EXPECT_GT(bottom, 100);
    const int fullWidth = right - left;

    m_system.SetNameMode(1);
    inkColumns(Render(DeviceKind::WindowSurface, {}), left, right, top, bottom);
    EXPECT_LT(right - left, fullWidth);

    m_system.SetNameMode(0);
    inkColumns(Render(DeviceKind::WindowSurface, {}), left, right, top, bottom);
    EXPECT_EQ(right, -1);
}

TEST_F(StaffRenderTest, StaffWithoutLinesStillDrawsItsVoices)
{
    CStaveTemplate& stave = *m_score.templateSystem.GetTemplate(0);
    for (int p = -5; p <= 5; ++p)
        stave.SetLine(p, 0);
    const QImage image = Render(DeviceKind::WindowSurface, {});
    EXPECT_FALSE(IsInk(image.pixel(420, 60)));
    EXPECT_FALSE(IsInk(image.pixel(420, 100)));
    int ink = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ink += IsInk(image.pixel(x, y));
    EXPECT_GT(ink, 200);
}

TEST_F(StaffRenderTest, DrawingLeavesThePassFlagsOnAndTheContextAsItWas)
{
    QImage image = testsupport::WhiteImage(Width, Height);
    CImageDC dc(image, DeviceKind::WindowSurface);
    const uint32_t align = dc.SetTextAlign(TA_TOP | TA_LEFT);
    const int mode = dc.GetBkMode();
    const CFont font = dc.GetCurrentFont();
    SetItemDrawPasses(false, true, true);
    m_staff.DrawBackgroundPass(dc, CRect(0, 0, 100000, 100000), m_mapping);
    EXPECT_TRUE(IsBackgroundPass() && IsMusicPass() && IsForegroundPass());
    m_staff.DrawForegroundPass(dc, CRect(0, 0, 100000, 100000), m_mapping);
    m_staff.Draw(dc, m_mapping, CRect(0, 0, 100000, 100000), true, ColourView());
    EXPECT_TRUE(IsBackgroundPass() && IsMusicPass() && IsForegroundPass());
    EXPECT_EQ(dc.GetTextAlign(), TA_TOP | TA_LEFT);
    EXPECT_EQ(dc.GetBkMode(), mode);
    EXPECT_TRUE(dc.GetCurrentFont() == font);
    (void)align;

    // A clip far from the staff: the graphics passes draw nothing (on a
    // window once a drawing there has measured where the staff reaches).
    QImage other = testsupport::WhiteImage(Width, Height);
    CImageDC memory(other, DeviceKind::Memory);
    SetItemDrawPasses(false, true, true);
    m_staff.DrawBackgroundPass(memory, CRect(0, 90000, 1000, 91000), m_mapping);
    EXPECT_FALSE(IsBackgroundPass());
}

}  // namespace
