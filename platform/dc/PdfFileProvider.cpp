#include "platform/dc/PdfFileProvider.h"

#include <QFile>
#include <QPdfWriter>

#include <algorithm>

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

CPdfFileProvider::~CPdfFileProvider() { CloseDocument(); }

QPagedPaintDevice* CPdfFileProvider::PagedDevice() { return m_writer.get(); }

bool CPdfFileProvider::BeginJob(const std::string& name)
{
    if (!OpenFile(m_path))
        return false;
    m_writer = std::make_unique<QPdfWriter>(QString::fromLocal8Bit(TemporaryFile()));
    m_writer->setResolution(m_dpi);
    m_writer->setPageLayout(m_layout);
    m_writer->setTitle(QString::fromStdString(name));
    return true;
}

void CPdfFileProvider::EndJob()
{
    // The painter ends before its device goes.
    EndPainter();
    m_writer.reset();
}
