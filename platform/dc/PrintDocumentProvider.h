#pragma once
// The document and page steps of the providers that print through a
// QPainter on a paged device (a printer, Qt's PDF writer). Device pixels
// are dots at the page's resolution; the origin is the top-left of the
// printable area. Every document and page step reports whether the device
// took it. Output to a file goes to a temporary file in the same folder
// (CReplacingFile) and replaces the named file only once the document is
// complete. Each device keeps only how it starts, points at its file and
// lets go of it.
#include "platform/dc/PainterProvider.h"
#include "platform/files/ReplacingFile.h"

#include <QPageLayout>

#include <string>

class QPagedPaintDevice;

class CPrintDocumentProvider : public CPainterProvider {
public:
    DcDeviceFacts Facts() const final;
    QImage* Raster() final { return nullptr; }

    bool StartDoc(const std::string& name) final;
    bool StartPage() final;
    bool EndPage() final;
    bool EndDoc() final;
    bool AbortDoc() final;
    std::string FailureReason() const final { return m_failure; }

protected:
    QPaintDevice* Device() final;
    bool EndsOnSuspend() const final { return false; }

    // The page the document is laid out on, at its resolution.
    virtual QPageLayout PageLayout() const = 0;
    virtual int Resolution() const = 0;
    // The device while a document is open; nullptr while there is none.
    virtual QPagedPaintDevice* PagedDevice() = 0;
    // Sets the device up for a document of that name; a device that writes
    // a file calls OpenFile and writes to TemporaryFile(). False after
    // Fail.
    virtual bool BeginJob(const std::string& name) = 0;
    // The document is over, finished or not: the device lets go of the
    // temporary file. Called again is harmless.
    virtual void EndJob() = 0;
    // Cancels what the device has sent on (a printer's spooled job).
    virtual void CancelJob() {}
    // Whether the file the device wrote is whole (a write cut short by a
    // full disk is not).
    virtual bool IsWrittenFileComplete(const std::string& temporaryFile) const;

    // Prepares the replacement of path; false with the reason set.
    bool OpenFile(const std::string& path);
    const std::string& TemporaryFile() const { return m_file.TemporaryPath(); }
    bool Fail(const std::string& reason);
    // For the device's destructor, while the device still exists: a
    // document that was never ended is abandoned, no file is replaced.
    void CloseDocument();

private:
    // Lets go of the document and drops the temporary file.
    void Abandon();

    bool m_inDoc = false;
    bool m_pageDone = false;  // a page was ended; the next one needs a new sheet
    bool m_ended = false;     // the device is done with the document
    bool m_toFile = false;    // the document goes to m_file
    CReplacingFile m_file;
    std::string m_target;  // the file the caller named
    std::string m_failure;
};

// The device of a page laid out at dpi dots per inch, for every provider
// that prints or writes PDF files.
DcDeviceFacts PagedDeviceFacts(const QPageLayout& layout, int dpi);
