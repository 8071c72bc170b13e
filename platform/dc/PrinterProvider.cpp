#include "platform/dc/PrinterProvider.h"

#include <QFile>
#include <QPrinter>

CPrinterProvider::CPrinterProvider(QPrinter& printer) : m_printer(printer) {}

CPrinterProvider::~CPrinterProvider() { CloseDocument(); }

QPageLayout CPrinterProvider::PageLayout() const { return m_printer.pageLayout(); }

int CPrinterProvider::Resolution() const { return m_printer.resolution(); }

QPagedPaintDevice* CPrinterProvider::PagedDevice() { return &m_printer; }

bool CPrinterProvider::BeginJob(const std::string& name)
{
    m_printer.setDocName(QString::fromStdString(name));
    m_fileName = m_printer.outputFileName();
    if (!m_fileName.isEmpty()) {
        if (!OpenFile(m_fileName.toLocal8Bit().toStdString()))
            return false;
        m_printer.setOutputFileName(QString::fromLocal8Bit(TemporaryFile()));
        m_redirected = true;
    }
    return true;
}

void CPrinterProvider::EndJob()
{
    if (m_redirected)
        m_printer.setOutputFileName(m_fileName);
    m_redirected = false;
}

void CPrinterProvider::CancelJob() { m_printer.abort(); }

bool CPrinterProvider::IsWrittenFileComplete(const std::string& temporaryFile) const
{
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return CPrintDocumentProvider::IsWrittenFileComplete(temporaryFile);
    QFile file(QString::fromLocal8Bit(temporaryFile));
    return file.open(QIODevice::ReadOnly) && file.size() > 0;
}
