// The document's page: paper, printable area, borders and margins in
// 1/100 mm, from a printer or from the stand-in A4 sheet.
#include "document/MapDocument.h"
#include "document/PageMetrics.h"
#include "platform/MulDiv.h"
#include "tests/document/MapDocumentTestSupport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

TEST(MapDocumentPageTest, NewDocumentWithoutPrinter)
{
    CNoPrinterSource noPrinter;
    ScopedPrinterSource printer(noPrinter);
    CMapDocument doc;

    EXPECT_EQ(doc.GetPaperSize(), CSize(21006, 29693));
    EXPECT_EQ(doc.GetPrintableWidth(), 19964);
    EXPECT_EQ(doc.GetPrintableHeight(), 28846);
    EXPECT_EQ(doc.GetPrintOffsetX(), 550);
    EXPECT_EQ(doc.GetPrintOffsetY(), 423);
    EXPECT_EQ(doc.GetBorderRight(), 491);
    EXPECT_EQ(doc.GetBorderBottom(), 423);
    EXPECT_EQ(doc.GetLeftMargin(), 2000);
    EXPECT_EQ(doc.GetTopMargin(), 2000);
    EXPECT_EQ(doc.GetRightMargin(), 2000);
    EXPECT_EQ(doc.GetBottomMargin(), 2000);
    EXPECT_EQ(doc.GetPrinterLeftMargin(), 1450);
    EXPECT_EQ(doc.GetPrinterTopMargin(), 1577);
    EXPECT_EQ(doc.GetPrinterRightMargin(), 1509);
    EXPECT_EQ(doc.GetPrinterBottomMargin(), 1577);

    EXPECT_FALSE(doc.IsLandscape());
    EXPECT_EQ(doc.GetExtent(), CSize(0, 0));
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoManager().GetStepCount(), 0);
}

TEST(MapDocumentPageTest, EachAxisConvertsWithItsOwnResolution)
{
    // 600 dpi across, 300 dpi down: the same A4 sheet as the stand-in.
    const CPrinterPage page{4962, 3507, 4716, 3407, 130, 50, 600, 300};
    const CPageMetrics m = CPageMetrics::FromPrinterPage(page);
    EXPECT_EQ(m.paperWidth, 21006);
    EXPECT_EQ(m.paperHeight, 29693);
    EXPECT_EQ(m.printableWidth, 19964);
    EXPECT_EQ(m.printableHeight, 28846);
    EXPECT_EQ(m.offsetX, 550);
    EXPECT_EQ(m.offsetY, 423);
    EXPECT_EQ(m.borderRight, MulDiv(116, 2540, 600));
    EXPECT_EQ(m.borderBottom, 423);

    // A sheet that is square in pixels is not square on paper.
    const CPageMetrics wide = CPageMetrics::FromPrinterPage({1200, 1200, 1200, 1200, 0, 0, 600, 300});
    EXPECT_EQ(wide.paperWidth, 5080);
    EXPECT_EQ(wide.paperHeight, 10160);
}

TEST(MapDocumentPageTest, BordersAreConvertedFromPixelsNotSubtractedAfterRounding)
{
    // 2481 - 2358 - 65 = 58 px is 491 (490.7); the rounded values would give
    // 21006 - 19964 - 550 = 492.
    const CPageMetrics m = CPageMetrics::FromPrinterPage(NoPrinterPage);
    EXPECT_EQ(m.borderRight, 491);
    EXPECT_NE(m.borderRight, m.paperWidth - m.printableWidth - m.offsetX);
}

TEST(MapDocumentPageTest, PrinterMarginsFollowTheMarginsWithoutANewReading)
{
    CNoPrinterSource noPrinter;
    ScopedPrinterSource printer(noPrinter);
    CMapDocument doc;
    // As a score file or a model sets them, with no page reading after.
    doc.SetMargins(1000, 1500, 2500, 3000);
    EXPECT_EQ(doc.GetPrinterLeftMargin(), 450);
    EXPECT_EQ(doc.GetPrinterTopMargin(), 1077);
    EXPECT_EQ(doc.GetPrinterRightMargin(), 2009);
    EXPECT_EQ(doc.GetPrinterBottomMargin(), 2577);

    // And a new page with the margins kept.
    const CFixedPrinterSource other({2400, 3300, 2200, 3100, 100, 100, 300, 300});
    doc.UpdatePageMetrics(&other);
    EXPECT_EQ(doc.GetLeftMargin(), 1000);
    EXPECT_EQ(doc.GetPrinterLeftMargin(), 1000 - 847);
    EXPECT_EQ(doc.GetPrinterBottomMargin(), 3000 - 847);
}

TEST(MapDocumentPageTest, WhichPrinterIsRead)
{
    const CFixedPrinterSource letter({2550, 3300, 2400, 3200, 75, 50, 300, 300});
    const CFixedPrinterSource chosen({2481, 3507, 2481, 3507, 0, 0, 300, 300});
    const CFixedPrinterSource broken({2481, 3507, 2358, 3407, 65, 50, 0, 300});
    ScopedPrinterSource printer(letter);

    CMapDocument doc;
    EXPECT_EQ(doc.GetPaperSize(), CSize(21590, 27940));  // the default printer's

    doc.UpdatePageMetrics(&chosen);  // a print dialog's printer
    EXPECT_EQ(doc.GetPaperSize(), CSize(21006, 29693));
    EXPECT_EQ(doc.GetPrintOffsetX(), 0);
    EXPECT_EQ(doc.GetBorderRight(), 0);

    doc.UpdatePageMetrics();
    EXPECT_EQ(doc.GetPaperSize(), CSize(21590, 27940));

    // A resolution of 0 would make every value -1: the stand-in sheet is
    // used instead.
    doc.UpdatePageMetrics(&broken);
    EXPECT_EQ(doc.GetPageMetrics(), CPageMetrics::FromPrinterPage(NoPrinterPage));
}

TEST(MapDocumentPageTest, QtPrinterGivesItsSheetInItsOrientation)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The user's margins do not shrink the printable area.
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    printer.setPageOrientation(QPageLayout::Portrait);

    CQtPrinterSource source(printer);
    CPrinterPage page;
    ASSERT_TRUE(source.GetPrinterPage(page));
    EXPECT_EQ(page.dpiX, 300);
    EXPECT_EQ(page.dpiY, 300);
    // Qt measures A4 in whole points (595 x 842), so the sheet is the one the
    // device reports, a pixel short of 210 mm.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    EXPECT_EQ(page.paperWidth, paper.width());
    EXPECT_EQ(page.paperHeight, paper.height());
    EXPECT_LT(page.paperWidth, page.paperHeight);
    EXPECT_EQ(page.offsetX, 0);  // a PDF reaches every edge
    EXPECT_EQ(page.offsetY, 0);
    EXPECT_EQ(page.printableWidth, page.paperWidth);
    EXPECT_EQ(page.printableHeight, page.paperHeight);
    const CPageMetrics m = CPageMetrics::FromPrinterPage(page);
    EXPECT_NEAR(m.paperWidth, 21000, 12);
    EXPECT_NEAR(m.paperHeight, 29700, 12);

    printer.setPageOrientation(QPageLayout::Landscape);
    CPrinterPage turned;
    ASSERT_TRUE(source.GetPrinterPage(turned));
    EXPECT_EQ(turned.paperWidth, page.paperHeight);
    EXPECT_EQ(turned.paperHeight, page.paperWidth);
}

TEST(MapDocumentPageTest, SystemPrinterIsTheDefaultAndAlwaysGivesASheet)
{
    const CPrinterPageSource* installed = SetDefaultPrinterSource(nullptr);
    EXPECT_EQ(&GetDefaultPrinterSource(), &GetSystemPrinterSource());
    // Whatever this machine has: a printer's sheet or the stand-in.
    const CPrinterPage page = ReadPrinterPage(GetSystemPrinterSource());
    EXPECT_GT(page.dpiX, 0);
    EXPECT_GT(page.dpiY, 0);
    EXPECT_GT(page.paperWidth, 0);
    EXPECT_GT(page.paperHeight, 0);
    EXPECT_GT(page.printableWidth, 0);
    SetDefaultPrinterSource(installed);
}

}  // namespace
