#include "platform/dc/PrinterProvider.h"

#include "platform/dc/PdfFileProvider.h"

#include <QFile>
#include <QPrinter>

#include <algorithm>
#include <cerrno>

CPrinterProvider::CPrinterProvider(QPrinter& printer) : m_printer(printer) {}

CPrinterProvider::~CPrinterProvider()
{
    if (m_inDoc) {
        m_printer.abort();
        EndPainter();
        Abandon();
    }
    EndPainter();
}

QPaintDevice* CPrinterProvider::Device() { return m_ended ? nullptr : &m_printer; }

DcDeviceFacts CPrinterProvider::Facts() const
{
    DcDeviceFacts f;
    f.kind = DeviceKind::Printer;
    f.raster = false;
    const int dpi = m_printer.resolution();
    const QRect paint = m_printer.pageLayout().paintRectPixels(dpi);
    const QRect full = m_printer.pageLayout().fullRectPixels(dpi);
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

bool CPrinterProvider::Fail(const std::string& reason)
{
    m_failure = reason;
    return false;
}

void CPrinterProvider::Abandon()
{
    m_file.Discard();
    if (m_toFile)
        m_printer.setOutputFileName(m_fileName);
    m_toFile = false;
    m_inDoc = false;
}

bool CPrinterProvider::IsWrittenFileComplete() const
{
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return IsCompletePdf(m_file.TemporaryPath());
    QFile file(QString::fromLocal8Bit(m_file.TemporaryPath()));
    return file.open(QIODevice::ReadOnly) && file.size() > 0;
}

bool CPrinterProvider::StartDoc(const std::string& name)
{
    m_failure.clear();
    m_pageDone = false;
    m_ended = false;
    m_printer.setDocName(QString::fromStdString(name));
    m_fileName = m_printer.outputFileName();
    if (!m_fileName.isEmpty()) {
        std::string error;
        if (!m_file.Open(m_fileName.toLocal8Bit().toStdString(), nullptr, error))
            return Fail(error);
        m_printer.setOutputFileName(QString::fromLocal8Bit(m_file.TemporaryPath()));
        m_toFile = true;
    }
    m_inDoc = true;
    // The job starts with the painter; a printer that refuses it says so
    // here rather than on the first page.
    if (!Painter()) {
        Abandon();
        m_ended = true;
        return Fail("The printer did not start the document.");
    }
    return true;
}

bool CPrinterProvider::StartPage()
{
    if (!m_inDoc)
        return Fail("The printer has no document to start a page in.");
    if (m_pageDone) {
        m_pageDone = false;
        if (!Painter() || !m_printer.newPage())
            return Fail("The printer did not start a new page.");
    }
    return true;
}

bool CPrinterProvider::EndPage()
{
    if (!m_inDoc)
        return Fail("The printer has no document to end a page in.");
    // An empty page still counts as a page.
    if (!Painter())
        return Fail("The printer did not take the page.");
    m_pageDone = true;
    return true;
}

bool CPrinterProvider::EndDoc()
{
    if (!m_inDoc)
        return Fail("The printer has no document to end.");
    const bool finished = !PainterActive() || Painter()->end();
    m_ended = true;
    if (!finished) {
        Abandon();
        return Fail("The printer did not finish the document.");
    }
    if (m_toFile) {
        const std::string path = m_fileName.toLocal8Bit().toStdString();
        std::string error;
        if (FileFaultInjected(FileWriteStep::write)) {
            error = DescribeFileError("Cannot write", path, errno);
        } else if (!IsWrittenFileComplete()) {
            error = "Cannot write \"" + path + "\": the file came out incomplete";
        } else if (m_file.Commit(error)) {
            m_printer.setOutputFileName(m_fileName);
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

bool CPrinterProvider::AbortDoc()
{
    m_printer.abort();
    EndPainter();
    m_ended = true;
    Abandon();
    return true;
}
