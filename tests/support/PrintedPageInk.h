#pragma once
// A score's page printed at about 100 dots per inch, as the pages are looked
// at, and its dark pixels outside the printable area counted: left or right
// of the printable width, and above the top margin.
#include "tests/support/RenderCompare.h"

#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <string>

namespace testsupport {

struct InkOutside {
    // Left or right of the printable width.
    int beside = 0;
    QRect besideBox;
    // Above the top margin.
    int above = 0;
    QRect aboveBox;
    // Below the bottom margin.
    int below = 0;
    QRect belowBox;
};

inline CViewMapping PrintedPageMapping()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom / 25, CViewMapping::kUnitsPerInchAtFullZoom / 25, 0, 0);
}

// MELVORA_TEST_PAGES=folder keeps the page as <name>-<page>.png.
inline InkOutside InkOutsidePrintableArea(Score& score, int page, const std::string& name)
{
    const CViewMapping mapping = PrintedPageMapping();
    CViewMapping shifted = mapping;
    const CRect pageDoc = PageLayout::GetPageRect(score, page);
    shifted.SetOrigin(pageDoc.left, pageDoc.top);
    CRect content = PageLayout::GetPageContentRect(score, page);
    content.OffsetRect(-pageDoc.left, -pageDoc.top);
    mapping.DocToDeviceRect(content);
    QImage image = WhiteImage(mapping.ScaleX(pageDoc.Width()), mapping.ScaleY(pageDoc.Height()));
    {
        CImageDC dc(image, DeviceKind::Memory);
        score.DrawPage(page, dc, CRect(-1000000, -1000000, 10000000, 10000000), shifted, true);
        dc.Flush();
    }
    if (const char* folder = std::getenv("MELVORA_TEST_PAGES"))
        image.save(QString::fromStdString(std::string(folder) + "/" + name + "-" + std::to_string(page + 1) + ".png"));
    InkOutside ink;
    // A pixel of rounding either way; the closing barline of a full line
    // stands on the right edge, its stroke one pixel beyond.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 160)
                continue;
            if (x < content.left - 1 || x > content.right + 2) {
                ++ink.beside;
                ink.besideBox |= QRect(x, y, 1, 1);
            }
            if (y < content.top - 1) {
                ++ink.above;
                ink.aboveBox |= QRect(x, y, 1, 1);
            }
            if (y > content.bottom + 1) {
                ++ink.below;
                ink.belowBox |= QRect(x, y, 1, 1);
            }
        }
    return ink;
}

inline std::string BoxText(const QRect& box)
{
    return std::to_string(box.x()) + "," + std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" +
           std::to_string(box.height());
}

}  // namespace testsupport
