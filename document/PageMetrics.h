#pragma once
// The printer's page as the document needs it: the paper, the area the
// printer can print and where that area sits on the paper. A source reports
// the page in device pixels; CPageMetrics turns it into document units
// (1/100 mm). Sources are interchangeable so that the document never depends
// on the printers a machine happens to have.
#include <cstdint>
#include <string>
#include <memory>

class QPageLayout;
class QPrinter;

// A printer page in device pixels, with the device's resolution per axis.
struct CPrinterPage {
    int32_t paperWidth = 0;
    int32_t paperHeight = 0;
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    int32_t offsetX = 0;  // printable area from the paper's left edge
    int32_t offsetY = 0;  // ... and from its top edge
    int32_t dpiX = 0;
    int32_t dpiY = 0;

    constexpr bool operator==(const CPrinterPage&) const = default;
};

// Without a printer: an A4 sheet at 300 dots per inch, portrait.
inline constexpr CPrinterPage NoPrinterPage{2481, 3507, 2358, 3407, 65, 50, 300, 300};

// The page in 1/100 mm.
struct CPageMetrics {
    int32_t paperWidth = 0;
    int32_t paperHeight = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    int32_t borderRight = 0;   // unprintable strip at the paper's right edge
    int32_t borderBottom = 0;  // ... and at its bottom edge

    // The borders are taken in pixels and converted like the rest, each axis
    // with its own resolution, so every value rounds once.
    static CPageMetrics FromPrinterPage(const CPrinterPage& page);

    constexpr bool operator==(const CPageMetrics&) const = default;
};

// Where the page comes from.
class CPrinterPageSource {
public:
    virtual ~CPrinterPageSource() = default;
    // False when there is no printer to ask.
    virtual bool GetPrinterPage(CPrinterPage& page) const = 0;
};

// No printer at all.
class CNoPrinterSource : public CPrinterPageSource {
public:
    bool GetPrinterPage(CPrinterPage&) const override { return false; }
};

// A fixed page, for tests and for callers that measured it already.
class CFixedPrinterSource : public CPrinterPageSource {
public:
    explicit CFixedPrinterSource(const CPrinterPage& page) : m_page(page) {}
    bool GetPrinterPage(CPrinterPage& page) const override;

private:
    CPrinterPage m_page;
};

// A configured printer (the one a print dialog chose). Qt reports one
// resolution, used for both axes; the printable area is the paper less the
// printer's minimum margins, whatever margins the printer is set to.
class CQtPrinterSource : public CPrinterPageSource {
public:
    explicit CQtPrinterSource(const QPrinter& printer) : m_printer(printer) {}
    bool GetPrinterPage(CPrinterPage& page) const override;

private:
    const QPrinter& m_printer;
};

// A page layout at a resolution, as a printer with that layout reports it:
// the page of a PDF file written without a printer.
class CPageLayoutSource : public CPrinterPageSource {
public:
    CPageLayoutSource(const QPageLayout& layout, int dpi);
    ~CPageLayoutSource() override;
    bool GetPrinterPage(CPrinterPage& page) const override;

private:
    std::unique_ptr<QPageLayout> m_layout;
    int m_dpi;
};

// The application's printer setup: the printer chosen last (in the print
// dialog or Print setup; none: the system's default printer), asked anew
// each time, in the orientation set here. Without any printer it answers
// the stand-in sheet in that orientation.
class CSystemPrinterSource : public CPrinterPageSource {
public:
    bool GetPrinterPage(CPrinterPage& page) const override;
    void SetLandscape(bool landscape) { m_bLandscape = landscape; }
    bool IsLandscape() const { return m_bLandscape; }
    // A printer name of the system; a name no longer there falls back to
    // the default printer.
    void SetPrinterName(const std::string& name) { m_strPrinter = name; }
    const std::string& GetPrinterName() const { return m_strPrinter; }

private:
    bool m_bLandscape = false;
    std::string m_strPrinter;
};

// The source a document asks when no printer is named: the system's default
// printer unless another source was installed. Returns the previous one; a
// null source puts the system's default printer back. The caller keeps an
// installed source alive while it is installed.
const CPrinterPageSource& GetDefaultPrinterSource();
const CPrinterPageSource* SetDefaultPrinterSource(const CPrinterPageSource* source);
CSystemPrinterSource& GetSystemPrinterSource();

// The page of the source, or the no-printer page when it has none (or
// reports a page that makes no sense).
CPrinterPage ReadPrinterPage(const CPrinterPageSource& source);
