#pragma once
// A score put on paper without a view, as the print loop does: every page
// through the program's own PDF writer at the PDF file's page and
// resolution, and its first page once on a bitmap at the screen's
// resolution.
#include "document/PageMetrics.h"
#include "document/Score.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "platform/dc/PdfFileProvider.h"

#include <QImage>

#include <algorithm>
#include <string>

namespace testsupport {

// Whether the PDF writer took every step; the pages printed are at most
// `maxPages` of the score's.
inline bool PrintThroughPdfWriter(Score& score, const std::string& path, int maxPages = 1 << 30)
{
    const bool landscape = score.IsLandscape();
    CPageLayoutSource source(PdfFilePageLayout(landscape), PdfFileDpi);
    score.UpdatePageMetrics(&source);
    CPdfFileDC dc(path, landscape);
    CViewMapping mapping;
    mapping.SetZoom(&dc, 10000);
    bool ok = dc.StartDoc(score.GetTitle());
    const int pages = std::min<int>(score.GetPageCount(), maxPages);
    for (int page = 0; ok && page < pages; ++page) {
        Score::SetPrintedPage(page);
        // The printer's origin is the corner of its printable area.
        const CPoint position = score.GetPagePosition(page);
        mapping.SetOrigin(position.x - score.GetPrinterLeftMargin(), position.y - score.GetPrinterTopMargin());
        ok = dc.StartPage();
        if (!ok)
            break;
        CRect clip;
        dc.GetClipBox(clip);
        mapping.DeviceToDocRect(clip);
        clip.NormalizeRect();
        score.DrawPages(dc, clip, mapping);
        ok = dc.EndPage();
    }
    Score::SetPrintedPage(-1);
    if (ok)
        ok = dc.EndDoc();
    else
        dc.AbortDoc();
    return ok;
}

// The first page at 50 document units a pixel (an A4 sheet in about 420 x
// 594 pixels), as a screen view at a small zoom shows it.
inline QImage DrawFirstPageOnABitmap(Score& score)
{
    CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom / 50, CViewMapping::kUnitsPerInchAtFullZoom / 50, 0, 0);
    QImage image(480, 640, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    score.DrawPages(dc, CRect(0, 0, 480 * 50, 640 * 50), mapping);
    dc.Flush();
    return image;
}

}  // namespace testsupport
