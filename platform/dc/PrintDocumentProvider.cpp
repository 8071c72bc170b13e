#include "platform/dc/PrintDocumentProvider.h"

#include "platform/dc/PdfFileProvider.h"
#include "platform/dc/PrintStepFailures.h"

#include <QPagedPaintDevice>

#include <cerrno>

DcDeviceFacts PagedDeviceFacts(const QPageLayout& layout, int dpi)
{
    DcDeviceFacts f;
    f.kind = DeviceKind::Printer;
    f.raster = false;
    const QRect paint = layout.paintRectPixels(dpi);
    const QRect full = layout.fullRectPixels(dpi);
    f.width = paint.width();
    f.height = paint.height();
    f.dpiX = dpi;
    f.dpiY = dpi;
    f.bitsPerPixel = 24;
    f.physicalWidth = full.width();
    f.physicalHeight = full.height();
    f.physicalOffsetX = paint.left() - full.left();
    f.physicalOffsetY = paint.top() - full.top();
    return f;
}

DcDeviceFacts CPrintDocumentProvider::Facts() const { return PagedDeviceFacts(PageLayout(), Resolution()); }

QPaintDevice* CPrintDocumentProvider::Device() { return m_ended ? nullptr : PagedDevice(); }

bool CPrintDocumentProvider::IsWrittenFileComplete(const std::string& temporaryFile) const
{
    return IsCompletePdf(temporaryFile);
}

bool CPrintDocumentProvider::Fail(const std::string& reason)
{
    m_failure = reason;
    return false;
}

bool CPrintDocumentProvider::OpenFile(const std::string& path)
{
    std::string error;
    if (!m_file.Open(path, nullptr, error))
        return Fail(error);
    m_target = path;
    m_toFile = true;
    return true;
}

void CPrintDocumentProvider::Abandon()
{
    EndPainter();
    EndJob();
    m_file.Discard();
    m_toFile = false;
    m_inDoc = false;
}

void CPrintDocumentProvider::CloseDocument()
{
    if (m_inDoc)
        AbortDoc();
    EndPainter();
}

bool CPrintDocumentProvider::StartDoc(const std::string& name)
{
    // A document still open is given up, not continued.
    if (m_inDoc)
        AbortDoc();
    m_failure.clear();
    m_pageDone = false;
    m_ended = false;
    if (!BeginJob(name)) {
        Abandon();
        return false;
    }
    m_inDoc = true;
    // The job starts with the painter; a device that refuses it says so
    // here rather than on the first page.
    if (!Painter()) {
        Abandon();
        m_ended = true;
        return Fail("The printer did not start the document.");
    }
    return true;
}

bool CPrintDocumentProvider::StartPage()
{
    if (!m_inDoc)
        return Fail(NoDocumentToStartPage);
    if (m_pageDone) {
        m_pageDone = false;
        if (!Painter() || !PagedDevice()->newPage())
            return Fail("The printer did not start a new page.");
    }
    return true;
}

bool CPrintDocumentProvider::EndPage()
{
    if (!m_inDoc)
        return Fail(NoDocumentToEndPage);
    // An empty page still counts as a page.
    if (!Painter())
        return Fail("The printer did not take the page.");
    m_pageDone = true;
    return true;
}

bool CPrintDocumentProvider::EndDoc()
{
    if (!m_inDoc)
        return Fail(NoDocumentToEnd);
    const bool finished = !PainterActive() || Painter()->end();
    m_ended = true;
    EndJob();
    if (!finished) {
        Abandon();
        return Fail("The printer did not finish the document.");
    }
    if (m_toFile) {
        std::string error;
        if (FileFaultInjected(FileWriteStep::write)) {
            error = DescribeFileError("Cannot write", m_target, errno);
        } else if (!IsWrittenFileComplete(m_file.TemporaryPath())) {
            error = "Cannot write \"" + m_target + "\": the file came out incomplete";
        } else if (m_file.Commit(error)) {
            m_toFile = false;
            m_inDoc = false;
            return true;
        }
        Abandon();
        return Fail(error);
    }
    m_inDoc = false;
    return true;
}

bool CPrintDocumentProvider::AbortDoc()
{
    CancelJob();
    EndPainter();
    m_ended = true;
    Abandon();
    return true;
}
