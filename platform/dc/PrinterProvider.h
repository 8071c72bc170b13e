#pragma once
// Printing and PDF files through QPrinter: device pixels are printer dots
// at the printer's resolution. A printer with an output file name writes
// it under a temporary name, given back to the printer when the document
// is over.
#include "platform/dc/PrintDocumentProvider.h"

#include <QString>

class QPrinter;

class CPrinterProvider : public CPrintDocumentProvider {
public:
    explicit CPrinterProvider(QPrinter& printer);
    // A document that was never ended is abandoned: no file is replaced.
    ~CPrinterProvider() override;

protected:
    QPageLayout PageLayout() const override;
    int Resolution() const override;
    QPagedPaintDevice* PagedDevice() override;
    bool BeginJob(const std::string& name) override;
    void EndJob() override;
    void CancelJob() override;
    bool IsWrittenFileComplete(const std::string& temporaryFile) const override;

private:
    QPrinter& m_printer;
    bool m_redirected = false;  // the printer writes to the temporary file
    QString m_fileName;         // the file the caller named
};
