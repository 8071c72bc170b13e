#pragma once
// PDF files written straight through Qt's PDF writer, without a printer
// object: no print-system plugin is loaded and no print server asked, so a
// print to PDF starts at once. Pages, resolution and output are those of a
// PDF printer. As with a printer, every document and page step reports
// whether it was taken, and the file is written under a temporary name that
// replaces the named file only once the document is complete.
#include "platform/dc/PrintDocumentProvider.h"

#include <QPageLayout>

#include <memory>
#include <string>

class QPdfWriter;

class CPdfFileProvider : public CPrintDocumentProvider {
public:
    CPdfFileProvider(std::string path, const QPageLayout& layout, int dpi);
    // A document that was never ended is abandoned: no file is replaced.
    ~CPdfFileProvider() override;

protected:
    QPageLayout PageLayout() const override { return m_layout; }
    int Resolution() const override { return m_dpi; }
    QPagedPaintDevice* PagedDevice() override;
    bool BeginJob(const std::string& name) override;
    void EndJob() override;

private:
    std::string m_path;
    QPageLayout m_layout;
    int m_dpi;
    std::unique_ptr<QPdfWriter> m_writer;  // while a document is open
};

// The page of a PDF file as a PDF printer has it: Qt's default paper (A4)
// at 1200 dots per inch, the given orientation, no margins (a PDF page can
// be printed to its edges).
QPageLayout PdfFilePageLayout(bool landscape);
// Whether the PDF file at path is whole: it starts as a PDF and ends with
// the end-of-file marker, which a write cut short never reaches.
bool IsCompletePdf(const std::string& path);
inline constexpr int PdfFileDpi = 1200;
