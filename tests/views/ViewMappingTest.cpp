#include "model/draw/ViewMapping.h"

#include "platform/dc/DC.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(ViewMapping, DefaultMapsOneInchToOnePixel)
{
    const CViewMapping m;
    EXPECT_EQ(m.GetScaleX(), 10000);
    EXPECT_EQ(m.GetScaleY(), 10000);
    EXPECT_EQ(m.DocToDeviceX(2540), 1);
    EXPECT_EQ(m.DocToDeviceY(2540), 1);
    EXPECT_EQ(m.DocToDeviceX(1269), 0);  // 0.4996 px
    EXPECT_EQ(m.DocToDeviceX(1270), 1);  // exactly half a pixel rounds up
    EXPECT_EQ(m.DocToDeviceX(-1270), -1);
    EXPECT_EQ(m.GetOrigin(), CPoint(0, 0));
}

TEST(ViewMapping, ZoomWithoutDeviceUsesTheFixedDesktop)
{
    CViewMapping m;
    m.SetZoom(nullptr, 10000);
    EXPECT_EQ(m.GetScaleX(), 960000);
    EXPECT_EQ(m.GetScaleY(), 960000);
    EXPECT_EQ(m.DocToDeviceX(2540), 96);
    EXPECT_EQ(m.ScaleY(2540), 96);
}

TEST(ViewMapping, ZoomReadsTheDevicesResolution)
{
    QImage page(10, 10, QImage::Format_RGB32);
    CImageDC dc(page, DeviceKind::ExportImage, 300, 600);
    CViewMapping m;
    m.SetZoom(&dc, 5000);
    EXPECT_EQ(m.GetScaleX(), 5000 * 300);
    EXPECT_EQ(m.GetScaleY(), 5000 * 600);
    EXPECT_EQ(m.ScaleX(2540), 150);
    EXPECT_EQ(m.ScaleY(2540), 300);
}

TEST(ViewMapping, SettingTheScaleKeepsTheDeviceOriginUntilTheOriginIsSetAgain)
{
    CViewMapping m;
    m.SetZoom(nullptr, 10000);
    m.SetOrigin(2540, 5080);
    EXPECT_EQ(m.GetDeviceOrigin(), CPoint(96, 192));
    m.SetZoom(nullptr, 20000);
    EXPECT_EQ(m.GetDeviceOrigin(), CPoint(96, 192));
    EXPECT_EQ(m.DocToDeviceX(2540), 192 - 96);
    m.SetOrigin(2540, 5080);
    EXPECT_EQ(m.GetDeviceOrigin(), CPoint(192, 384));
    EXPECT_EQ(m.DocToDeviceX(2540), 0);
}

TEST(ViewMapping, ConstructorComputesTheDeviceOrigin)
{
    const CViewMapping m(960000, 960000, 1000, 2000);
    EXPECT_EQ(m.GetOrigin(), CPoint(1000, 2000));
    EXPECT_EQ(m.GetDeviceOrigin(), CPoint(38, 76));  // 37.8 and 75.6 rounded
    CViewMapping n;
    n.SetScale(960000, 960000);
    n.SetOrigin(1000, 2000);
    EXPECT_EQ(m, n);
}

TEST(ViewMapping, OriginMapsToDeviceZeroAndBack)
{
    CViewMapping m;
    m.SetZoom(nullptr, 10000);
    m.SetOrigin(1000, 2000);
    EXPECT_EQ(m.DocToDeviceX(1000), 0);
    EXPECT_EQ(m.DocToDeviceY(2000), 0);
    CPoint p(0, 0);
    m.DeviceToDocPoint(p);
    // Up to rounding: one pixel is 26.5 document units at this zoom.
    EXPECT_NEAR(p.x, 1000, 14);
    EXPECT_NEAR(p.y, 2000, 14);
    CPoint q(1000, 2000);
    m.DocToDevicePoint(q);
    EXPECT_EQ(q, CPoint(0, 0));
}

// Device pixels converted to document units and back land on the same pixel,
// at every zoom, resolution and scroll position.
TEST(ViewMapping, PixelsRoundTripAtSeveralZoomsAndResolutions)
{
    const int zooms[] = {1000, 2500, 5000, 7500, 10000, 12500, 15000, 20000, 40000, 500000};
    const int dpis[] = {72, 96, 120, 300, 600, 1200};
    const CPoint origins[] = {{0, 0}, {1000, 2000}, {12345, 67890}, {-500, 333}};
    for (int dpi : dpis) {
        QImage surface(4, 4, QImage::Format_RGB32);
        CImageDC dc(surface, DeviceKind::Memory, dpi, dpi);
        for (int zoom : zooms) {
            for (const CPoint& origin : origins) {
                CViewMapping m;
                m.SetZoom(&dc, zoom);
                m.SetOrigin(origin.x, origin.y);
                if (m.GetScaleX() > CViewMapping::kUnitsPerInchAtFullZoom) {
                    // A pixel finer than a document unit: document units
                    // survive the trip instead.
                    for (int d = -50; d <= 400; d += 7) {
                        CPoint p(d + origin.x, d / 2 + origin.y);
                        m.DocToDevicePoint(p);
                        m.DeviceToDocPoint(p);
                        ASSERT_EQ(p, CPoint(d + origin.x, d / 2 + origin.y)) << "dpi " << dpi << " zoom " << zoom;
                    }
                    continue;
                }
                for (int px = -50; px <= 400; px += 7) {
                    CPoint p(px, px / 2);
                    m.DeviceToDocPoint(p);
                    m.DocToDevicePoint(p);
                    ASSERT_EQ(p, CPoint(px, px / 2)) << "dpi " << dpi << " zoom " << zoom << " origin "
                                                     << origin.x << "," << origin.y;
                    ASSERT_EQ(m.DocToDeviceX(m.DeviceToDocX(px)), px);
                }
                CRect r(-10, 5, 300, 200);
                m.DeviceToDocRect(r);
                m.DocToDeviceRect(r);
                ASSERT_EQ(r, CRect(-10, 5, 300, 200));
                CSize s(123, 77);
                m.UnscaleSize(s);
                m.ScaleSize(s);
                ASSERT_EQ(s, CSize(123, 77));
                ASSERT_EQ(m.ScaleY(m.UnscaleY(77)), 77);
            }
        }
    }
}

// Scrolling by whole document units moves every element by the same number
// of pixels, so the picture keeps its shape while it scrolls.
TEST(ViewMapping, ScrollingKeepsRelativePixelPositions)
{
    CViewMapping m;
    m.SetZoom(nullptr, 13300);
    const int xs[] = {0, 17, 1234, 5555, 20001};
    for (int scroll = 0; scroll < 3000; scroll += 127) {
        m.SetOrigin(0, 0);
        int before[5];
        for (int i = 0; i < 5; ++i)
            before[i] = m.DocToDeviceX(xs[i]);
        m.SetOrigin(scroll, 0);
        const int shift = before[0] - m.DocToDeviceX(xs[0]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(before[i] - m.DocToDeviceX(xs[i]), shift);
    }
}

TEST(ViewMapping, RectanglesKeepTheirOrientation)
{
    CViewMapping m;
    m.SetZoom(nullptr, 10000);
    m.SetOrigin(254, 0);
    CRect reversed(2540, 5080, 254, 0);  // right of left, above top
    m.DocToDeviceRect(reversed);
    EXPECT_EQ(reversed, CRect(96 - 10, 192, 0, 0));
    CRect empty(500, 500, 500, 500);
    m.DocToDeviceRect(empty);
    EXPECT_TRUE(empty.IsRectEmpty());
    EXPECT_EQ(empty.left, empty.right);
    EXPECT_EQ(empty.top, empty.bottom);
    m.DeviceToDocRect(empty);
    EXPECT_TRUE(empty.IsRectEmpty());
}

TEST(ViewMapping, LengthsIgnoreTheOrigin)
{
    CViewMapping a, b;
    a.SetZoom(nullptr, 15000);
    b.SetZoom(nullptr, 15000);
    b.SetOrigin(98765, -4321);
    for (int len : {0, 1, 13, 254, 2540, 99999, -700}) {
        EXPECT_EQ(a.ScaleX(len), b.ScaleX(len));
        EXPECT_EQ(a.ScaleY(len), b.ScaleY(len));
        EXPECT_EQ(a.UnscaleY(len), b.UnscaleY(len));
        CSize sa(len, len), sb(len, len);
        a.ScaleSize(sa);
        b.ScaleSize(sb);
        EXPECT_EQ(sa, sb);
        a.UnscaleSize(sa);
        b.UnscaleSize(sb);
        EXPECT_EQ(sa, sb);
    }
    int len = 2540;
    EXPECT_EQ(b.ScaleXInPlace(len), 144);
    EXPECT_EQ(len, 144);
    len = 5080;
    EXPECT_EQ(b.ScaleYInPlace(len), 288);
    EXPECT_EQ(len, 288);
}

TEST(ViewMapping, OverflowAndZeroScaleGiveMinusOne)
{
    CViewMapping m;
    m.SetScale(0, 0);
    EXPECT_EQ(m.DeviceToDocX(10), -1);
    EXPECT_EQ(m.UnscaleY(10), -1);
    m.SetScale(960000 * 50, 960000 * 50);  // 5000 % at 96 dpi
    EXPECT_EQ(m.ScaleX(2000000000), -1);    // beyond 32 bits
}

}  // namespace
