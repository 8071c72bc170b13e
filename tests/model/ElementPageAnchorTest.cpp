// The page anchor's marker: a small square in the margins colour at the
// anchor point of the first page, on the screen only.
#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/PageAnchor.h"
#include "platform/dc/DC.h"
#include "tests/model/ElementTestSupport.h"
#include "tests/support/RenderCompare.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace elementtest;

namespace {

class PageAnchorDrawing : public ElementEnvironmentTest {
protected:
    // The pixels in the margins colour, as a bounding rectangle.
    QRect Marker(DeviceKind kind, int page, bool musicPass = true)
    {
        QImage image = testsupport::WhiteImage(100, 100);
        {
            CImageDC dc(image, kind);
            CPageAnchor anchor;
            anchor.SetX(5000);  // the anchor ignores its x
            anchor.SetAnchorPoint(CPoint(300, 450));
            anchor.SetPageIndex(page);
            SetItemDrawPasses(false, musicPass, true);
            anchor.Draw(dc, CViewMapping(2540000, 2540000, 0, 0));
            dc.Flush();
        }
        const COLORREF c = g_DisplayColors[0];
        const QRgb marker = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        QRect found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (marker & 0xFFFFFF))
                    found |= QRect(x, y, 1, 1);
        return found;
    }
};

}  // namespace

TEST_F(PageAnchorDrawing, MarkerOnTheFirstPageOnScreenOnly)
{
    EXPECT_EQ(Marker(DeviceKind::Memory, 0), QRect(30, 45, CPageAnchor::MarkerSize, CPageAnchor::MarkerSize));
    EXPECT_TRUE(Marker(DeviceKind::Printer, 0).isEmpty());
    EXPECT_TRUE(Marker(DeviceKind::Memory, 1).isEmpty());
    EXPECT_TRUE(Marker(DeviceKind::Memory, 0, false).isEmpty());
}
