#include "document/PageMetrics.h"

#include "platform/MulDiv.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRect>

#include <utility>

namespace {

constexpr int32_t UnitsPerInch = 2540;  // 1/100 mm

// Not owned; null means the system printer source answers.
const CPrinterPageSource* g_pDefaultSource = nullptr;

bool ReadPageLayout(QPageLayout layout, int dpi, CPrinterPage& page)
{
    if (dpi <= 0)
        return false;
    const QRect paper = layout.fullRectPixels(dpi);
    // The printable area is what the device can reach, not the margins the
    // user chose for this printer.
    layout.setMode(QPageLayout::FullPageMode);
    // The layout came by value, so the caller's own margins stay as they were.
    layout.setMargins(layout.minimumMargins());
    const QMargins border = layout.marginsPixels(dpi);
    page.paperWidth = paper.width();
    page.paperHeight = paper.height();
    page.offsetX = border.left();
    page.offsetY = border.top();
    page.printableWidth = paper.width() - border.left() - border.right();
    page.printableHeight = paper.height() - border.top() - border.bottom();
    page.dpiX = dpi;
    page.dpiY = dpi;
    return true;
}

bool ReadQtPrinter(const QPrinter& printer, CPrinterPage& page)
{
    if (!printer.isValid())
        return false;
    return ReadPageLayout(printer.pageLayout(), printer.resolution(), page);
}

}  // namespace

CPageMetrics CPageMetrics::FromPrinterPage(const CPrinterPage& page)
{
    const int32_t borderRight = page.paperWidth - page.printableWidth - page.offsetX;
    const int32_t borderBottom = page.paperHeight - page.printableHeight - page.offsetY;
    const auto x = [&](int32_t v) { return MulDiv(v, UnitsPerInch, page.dpiX); };
    const auto y = [&](int32_t v) { return MulDiv(v, UnitsPerInch, page.dpiY); };
    CPageMetrics m;
    m.paperWidth = x(page.paperWidth);
    m.paperHeight = y(page.paperHeight);
    m.offsetX = x(page.offsetX);
    m.offsetY = y(page.offsetY);
    m.printableWidth = x(page.printableWidth);
    m.printableHeight = y(page.printableHeight);
    m.borderRight = x(borderRight);
    m.borderBottom = y(borderBottom);
    return m;
}

bool CFixedPrinterSource::GetPrinterPage(CPrinterPage& page) const
{
    page = m_page;
    return true;
}

bool CQtPrinterSource::GetPrinterPage(CPrinterPage& page) const
{
    return ReadQtPrinter(m_printer, page);
}

CPageLayoutSource::CPageLayoutSource(const QPageLayout& layout, int dpi)
    : m_layout(std::make_unique<QPageLayout>(layout)), m_dpi(dpi)
{
}

CPageLayoutSource::~CPageLayoutSource() = default;

bool CPageLayoutSource::GetPrinterPage(CPrinterPage& page) const
{
    return ReadPageLayout(*m_layout, m_dpi, page);
}

bool CSystemPrinterSource::GetPrinterPage(CPrinterPage& page) const
{
    QPrinterInfo info = m_strPrinter.empty() ? QPrinterInfo() : QPrinterInfo::printerInfo(QString::fromStdString(m_strPrinter));
    // An empty name and a name Qt does not know both leave the info null and end here.
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // Without a printer the stand-in sheet still turns, so that a
        // landscape score shows landscape pages.
        page = NoPrinterPage;
        // Portrait offsets 65 and 50 become 50 and 65 on a sheet 3507 wide and 2481 high. The
        // resolutions need no swap, being equal.
        if (m_bLandscape) {
            std::swap(page.paperWidth, page.paperHeight);
            std::swap(page.printableWidth, page.printableHeight);
            std::swap(page.offsetX, page.offsetY);
        }
        return true;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // Must come before the read, since the pixel sizes follow the layout's orientation.
    printer.setPageOrientation(m_bLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return ReadQtPrinter(printer, page);
}

CSystemPrinterSource& GetSystemPrinterSource()
{
    static CSystemPrinterSource source;
    return source;
}

const CPrinterPageSource& GetDefaultPrinterSource()
{
    return g_pDefaultSource ? *g_pDefaultSource : GetSystemPrinterSource();
}

const CPrinterPageSource* SetDefaultPrinterSource(const CPrinterPageSource* source)
{
    const CPrinterPageSource* previous = g_pDefaultSource;
    g_pDefaultSource = source;
    return previous;
}

CPrinterPage ReadPrinterPage(const CPrinterPageSource& source)
{
    CPrinterPage page;
    // A source may fail after filling part of the page, so the whole page is replaced, never
    // patched.
    if (!source.GetPrinterPage(page) || page.dpiX <= 0 || page.dpiY <= 0 || page.paperWidth <= 0
        || page.paperHeight <= 0)
        return NoPrinterPage;
    return page;
}
