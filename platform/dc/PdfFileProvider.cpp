#include "platform/dc/PdfFileProvider.h"

#include <QFile>
#include <QPdfWriter>

#include <algorithm>
#include <cerrno>

// A PDF ends with its end-of-file marker, which a write cut short (a full
// disk) never reaches.
bool IsCompletePdf(const std::string& path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    if (!file.read(5).startsWith("%PDF-"))
        return false;
    const qint64 tail = std::min<qint64>(file.size(), 64);
    file.seek(file.size() - tail);
    return file.read(tail).trimmed().endsWith("%%EOF");
}

QPageLayout PdfFilePageLayout(bool landscape)
{
    QPageLayout layout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
    layout.setMode(QPageLayout::StandardMode);
    return layout;
}

CPdfFileProvider::CPdfFileProvider(std::string path, const QPageLayout& layout, int dpi)
    : m_path(std::move(path)), m_layout(layout), m_dpi(dpi)
{
}

CPdfFileProvider::~CPdfFileProvider()
{
    EndPainter();
    if (m_inDoc)
        Abandon();
}

QPaintDevice* CPdfFileProvider::Device() { return m_writer.get(); }

DcDeviceFacts CPdfFileProvider::Facts() const { return PdfFileFacts(m_layout, m_dpi); }

DcDeviceFacts PdfFileFacts(const QPageLayout& layout, int dpi)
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

bool CPdfFileProvider::Fail(const std::string& reason)
{
    m_failure = reason;
    return false;
}

void CPdfFileProvider::Abandon()
{
    EndPainter();
    m_writer.reset();
    m_file.Discard();
    m_inDoc = false;
}

bool CPdfFileProvider::StartDoc(const std::string& name)
{
    m_failure.clear();
    m_pageDone = false;
    if (m_inDoc)
        Abandon();
    std::string error;
    if (!m_file.Open(m_path, nullptr, error))
        return Fail(error);
    m_writer = std::make_unique<QPdfWriter>(QString::fromLocal8Bit(m_file.TemporaryPath()));
    m_writer->setResolution(m_dpi);
    m_writer->setPageLayout(m_layout);
    m_writer->setTitle(QString::fromStdString(name));
    m_inDoc = true;
    // The file is opened with the painter: a refusal shows here rather than
    // on the first page.
    if (!Painter()) {
        Abandon();
        return Fail("The printer did not start the document.");
    }
    return true;
}

bool CPdfFileProvider::StartPage()
{
    if (!m_inDoc)
        return Fail("The printer has no document to start a page in.");
    if (m_pageDone) {
        m_pageDone = false;
        if (!Painter() || !m_writer->newPage())
            return Fail("The printer did not start a new page.");
    }
    return true;
}

bool CPdfFileProvider::EndPage()
{
    if (!m_inDoc)
        return Fail("The printer has no document to end a page in.");
    // An empty page still counts as a page.
    if (!Painter())
        return Fail("The printer did not take the page.");
    m_pageDone = true;
    return true;
}

bool CPdfFileProvider::EndDoc()
{
    if (!m_inDoc)
        return Fail("The printer has no document to end.");
    const bool finished = !PainterActive() || Painter()->end();
    EndPainter();
    m_writer.reset();
    if (!finished) {
        Abandon();
        return Fail("The printer did not finish the document.");
    }
    std::string error;
    if (FileFaultInjected(FileWriteStep::write)) {
        error = DescribeFileError("Cannot write", m_path, errno);
    } else if (!IsCompletePdf(m_file.TemporaryPath())) {
        error = "Cannot write \"" + m_path + "\": the file came out incomplete";
    } else if (m_file.Commit(error)) {
        m_inDoc = false;
        return true;
    }
    Abandon();
    return Fail(error);
}

bool CPdfFileProvider::AbortDoc()
{
    Abandon();
    return true;
}
