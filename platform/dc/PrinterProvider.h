#pragma once
// Printing and PDF files through QPrinter. Device pixels are printer dots at
// the printer's resolution; the origin is the top-left of the printable area.
// Every document and page step reports whether the printer took it. Output
// to a file goes to a temporary file in the same folder (CReplacingFile)
// and replaces the named file only once the document is complete.
#include "platform/dc/PainterProvider.h"
#include "platform/files/ReplacingFile.h"

#include <string>

class QPrinter;

class CPrinterProvider : public CPainterProvider {
public:
    explicit CPrinterProvider(QPrinter& printer);
    // A document that was never ended is abandoned: no file is replaced.
    ~CPrinterProvider() override;
    DcDeviceFacts Facts() const override;
    QImage* Raster() override { return nullptr; }

    bool StartDoc(const std::string& name) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    bool AbortDoc() override;
    std::string FailureReason() const override { return m_failure; }

protected:
    QPaintDevice* Device() override;
    bool EndsOnSuspend() const override { return false; }

private:
    bool Fail(const std::string& reason);
    // Drops the temporary file and gives the printer its file name back.
    void Abandon();
    // Whether the file the printer wrote is whole: a PDF ends with its
    // end-of-file marker, which a write cut short (a full disk) never reaches.
    bool IsWrittenFileComplete() const;

    QPrinter& m_printer;
    bool m_pageDone = false;  // a page was ended; the next one needs a new sheet
    bool m_ended = false;
    bool m_inDoc = false;
    bool m_toFile = false;  // the printer writes to the temporary file
    CReplacingFile m_file;  // open while a file is being printed
    QString m_fileName;     // the file the caller named
    std::string m_failure;
};
