// Reference images of the drawing primitives: beams smooth and plain,
// rising and falling, clipped; slurs; braces and brackets with and without
// path mode.
#include "model/draw/Brace.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "shell/core/MainApp.h"
#include "tests/support/RenderCompare.h"

#include <gtest/gtest.h>

namespace {

class DrawRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pathMode = IsGdiPathMode();
        m_smooth = GetMainApp().m_bSmoothBeams;
        GetMainApp().m_bSmoothBeams = true;
        g_nSmoothDark = 64;
        g_nSmoothLight = 255;
    }
    void TearDown() override
    {
        SetGdiPathMode(m_pathMode);
        GetMainApp().m_bSmoothBeams = m_smooth;
    }
    bool m_pathMode = true, m_smooth = true;
};

// Five staff lines 10 pixels apart from y = top.
void DrawStaff(CDC& dc, int left, int right, int top)
{
    for (int i = 0; i < 5; ++i)
        DrawFilledRect(&dc, left, top + 10 * i, right - left, 1, RGB(0, 0, 0));
}

// A group of stems joined by a primary beam (and a secondary one when two).
void DrawBeamGroup(CDC& dc, int x1, int y1, int x2, int y2, int beams, int stemBottom, int clipLeft = 0,
                   int clipRight = 0)
{
    const int stems = 4;
    for (int i = 0; i < stems; ++i) {
        const int x = x1 + (x2 - x1) * i / (stems - 1);
        const int y = y1 + (y2 - y1) * (x - x1) / std::max(1, x2 - x1);
        DrawVerticalLine(&dc, x - (i == stems - 1 ? 1 : 0), y, 1, stemBottom - y, RGB(0, 0, 0));
    }
    for (int b = 0; b < beams; ++b)
        DrawBeam(&dc, x1, y1 + 8 * b, x2, y2 + 8 * b, 5, clipLeft, clipRight, RGB(0, 0, 0));
}

void DrawBeamSheet(CDC& dc)
{
    dc.FillSolidRect(0, 0, 320, 130, RGB(255, 255, 255));
    DrawStaff(dc, 5, 315, 60);
    DrawBeamGroup(dc, 15, 30, 75, 18, 1, 95);    // rising
    DrawBeamGroup(dc, 90, 16, 150, 34, 2, 95);   // falling, two beams
    DrawBeamGroup(dc, 165, 22, 225, 22, 1, 95);  // horizontal
    DrawBeamGroup(dc, 240, 40, 300, 5, 1, 95);   // steep
    // Thin and zero-thickness beams, as at small zooms.
    DrawBeam(&dc, 20, 115, 80, 105, 2, 0, 0, RGB(0, 0, 0));
    DrawBeam(&dc, 100, 105, 160, 118, 0, 0, 0, RGB(0, 0, 0));
    // A coloured beam: smooth beams are black, plain ones take the colour.
    DrawBeam(&dc, 180, 118, 300, 104, 4, 0, 0, RGB(0, 0, 255));
}

TEST_F(DrawRender, BeamsSmooth)
{
    QImage image = testsupport::WhiteImage(320, 130);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawBeamSheet(dc);
    }
    EXPECT_IMAGE_MATCHES(image, "draw_beams_smooth");
}

TEST_F(DrawRender, BeamsPlain)
{
    GetMainApp().m_bSmoothBeams = false;
    QImage image = testsupport::WhiteImage(320, 130);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawBeamSheet(dc);
    }
    EXPECT_IMAGE_MATCHES(image, "draw_beams_plain");
}

// Beams cut to a range, as where a system break or a partial beam cuts them:
// smooth, plain with a clip region (path mode) and plain with the polygon
// itself cut (path mode off).
void DrawClippedSheet(CDC& dc)
{
    dc.FillSolidRect(0, 0, 320, 110, RGB(255, 255, 255));
    DrawStaff(dc, 5, 315, 55);
    GetMainApp().m_bSmoothBeams = true;
    DrawBeamGroup(dc, 15, 35, 95, 15, 2, 95, 35, 75);
    GetMainApp().m_bSmoothBeams = false;
    DrawBeamGroup(dc, 115, 15, 195, 35, 2, 95, 115, 160);
    DrawBeamGroup(dc, 215, 35, 295, 15, 2, 95, 250, 296);
}

TEST_F(DrawRender, BeamsClippedWithPathMode)
{
    QImage image = testsupport::WhiteImage(320, 110);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawClippedSheet(dc);
    }
    EXPECT_IMAGE_MATCHES(image, "draw_beams_clipped_path");
}

TEST_F(DrawRender, BeamsClippedWithoutPathMode)
{
    SetGdiPathMode(false);
    QImage image = testsupport::WhiteImage(320, 110);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawClippedSheet(dc);
    }
    EXPECT_IMAGE_MATCHES(image, "draw_beams_clipped_polygon");
}

TEST_F(DrawRender, Slurs)
{
    QImage image = testsupport::WhiteImage(320, 120);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawStaff(dc, 5, 315, 40);
        // Over a phrase, under a phrase, a short tie, a thick steep slur.
        DrawSlurAntiAliased(&dc, CPoint(15, 35), CPoint(45, 12), CPoint(105, 12), CPoint(135, 35), 1, 4, 0.5);
        DrawSlurAntiAliased(&dc, CPoint(15, 95), CPoint(45, 115), CPoint(105, 115), CPoint(135, 95), 1, 4, 0.5);
        DrawSlurAntiAliased(&dc, CPoint(160, 36), CPoint(168, 30), CPoint(182, 30), CPoint(190, 36), 1, 2, 0.5);
        DrawSlurAntiAliased(&dc, CPoint(210, 100), CPoint(230, 40), CPoint(270, 10), CPoint(305, 25), 2, 6, 0.5);
    }
    EXPECT_IMAGE_MATCHES(image, "draw_slurs");
}

// Two systems of two staves: a brace on the first, a bracket on the second,
// the same again in colour; document units at 100 % on the fixed desktop.
void DrawBraceSheet(CDC& dc)
{
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 10000);
    const int s = 265;  // a 10-pixel staff space
    dc.FillSolidRect(0, 0, 320, 300, RGB(255, 255, 255));
    auto staves = [&](int xDoc, int topDoc) {
        const int x = mapping.DocToDeviceX(xDoc);
        for (int staff = 0; staff < 2; ++staff)
            DrawStaff(dc, x, x + 100, mapping.DocToDeviceY(topDoc + staff * 8 * s));
        DrawVerticalLine(&dc, x, mapping.DocToDeviceY(topDoc), 1, 4 * 10 + 40 + 40, RGB(0, 0, 0));
    };
    const int top1 = 600, top2 = top1 + 14 * s;
    staves(1300, top1);
    DrawBrace(&dc, s, 1300, top1, top1 + 12 * s, mapping, 1, 0);
    staves(1300, top2);
    DrawBrace(&dc, s, 1300, top2, top2 + 12 * s, mapping, 0, 0);
    staves(5500, top1);
    DrawBrace(&dc, s, 5500, top1, top1 + 12 * s, mapping, 1, RGB(200, 0, 0));
    staves(5500, top2);
    DrawBrace(&dc, s, 5500, top2, top2 + 12 * s, mapping, 0, RGB(0, 0, 200));
}

TEST_F(DrawRender, BracesWithPathMode)
{
    QImage image = testsupport::WhiteImage(320, 300);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawBraceSheet(dc);
    }
    EXPECT_IMAGE_MATCHES(image, "draw_braces_path");
}

TEST_F(DrawRender, BracesWithoutPathMode)
{
    SetGdiPathMode(false);
    QImage image = testsupport::WhiteImage(320, 300);
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        DrawBraceSheet(dc);
    }
    EXPECT_IMAGE_MATCHES(image, "draw_braces_polygon");
}

}  // namespace
