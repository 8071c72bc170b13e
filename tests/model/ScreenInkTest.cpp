// Where a part of the score drew on the windows: measured from what a
// drawing on a window surface covers, kept in document units, and handed
// over from one repaint by hint to the next.
#include "model/draw/ScreenInk.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// 10 document units to the pixel, scrolled 1000 units right.
CViewMapping TenToThePixel()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                        1000, 0);
}

QImage Surface()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(ScreenInk, AWindowDrawingIsMeasuredInDocumentUnits)
{
    const CViewMapping mapping = TenToThePixel();
    struct Case {
        DeviceKind kind;
        bool measured;
    };
    for (const Case c : {Case{DeviceKind::WindowSurface, true}, Case{DeviceKind::Memory, false},
                         Case{DeviceKind::Printer, false}}) {
        SCOPED_TRACE(int(c.kind));
        QImage image = Surface();
        CImageDC dc(image, c.kind);
        CScreenInk ink;
        {
            const CInkMeasure measure(dc, mapping, ink);
            // Pixels 10 ... 20 across, 30 ... 35 down, wholly clipped away.
            dc.IntersectClipRect(0, 0, 1, 1);
            dc.FillSolidRect(CRect(10, 30, 20, 35), RGB(0, 0, 0));
        }
        EXPECT_EQ(ink.IsCurrent(), c.measured);
        if (c.measured)
            EXPECT_EQ(ink.GetShown(), CRect(1090, 290, 1210, 360)) << "a pixel more each way";
        else
            EXPECT_TRUE(ink.GetShown().IsRectEmpty());
    }
}

TEST(ScreenInk, AnInnerMeasureLeavesTheOuterAccumulationWhole)
{
    const CViewMapping mapping = TenToThePixel();
    QImage image = Surface();
    CImageDC dc(image, DeviceKind::WindowSurface);
    CScreenInk outer, inner;
    {
        const CInkMeasure a(dc, mapping, outer);
        dc.FillSolidRect(CRect(0, 0, 5, 5), RGB(0, 0, 0));
        {
            const CInkMeasure b(dc, mapping, inner);
            dc.FillSolidRect(CRect(50, 50, 60, 60), RGB(0, 0, 0));
        }
        dc.FillSolidRect(CRect(100, 0, 101, 1), RGB(0, 0, 0));
    }
    EXPECT_EQ(inner.GetShown(), CRect(1490, 490, 1610, 610));
    EXPECT_EQ(outer.GetShown(), CRect(990, -10, 2020, 610)) << "its own drawings and the inner one";
    CRect left;
    EXPECT_EQ(dc.GetBoundsRect(left, 0), DCB_RESET | DCB_DISABLE) << "the context as it was";
}

TEST(ScreenInk, ARepaintReplacesWhatTheWindowsShowedWithWhatItDrew)
{
    CScreenInk ink;
    ink.Add(CRect(0, 0, 100, 100));
    ink.Add(CRect(500, 500, 600, 600));
    EXPECT_EQ(ink.GetShown(), CRect(0, 0, 600, 600)) << "drawings add up";
    ink.Outdate();
    EXPECT_FALSE(ink.IsCurrent());

    ink.BeginRepaint();
    ink.Add(CRect(10, 10, 20, 20));
    EXPECT_EQ(ink.GetRepainted(), CRect(10, 10, 20, 20));
    EXPECT_EQ(ink.GetShown(), CRect(0, 0, 600, 600)) << "other views may still show the old place";
    ink.EndRepaint();
    EXPECT_EQ(ink.GetShown(), CRect(10, 10, 20, 20));
    EXPECT_TRUE(ink.IsCurrent());

    // A repaint that drew nothing (no view showed the part) changes nothing.
    ink.BeginRepaint();
    ink.EndRepaint();
    EXPECT_EQ(ink.GetShown(), CRect(10, 10, 20, 20));
}

}  // namespace
