#include "platform/dc/PrinterProvider.h"

#include <QPrinter>

CPrinterProvider::CPrinterProvider(QPrinter& printer) : m_printer(printer) {}

CPrinterProvider::~CPrinterProvider() { EndPainter(); }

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

bool CPrinterProvider::StartDoc(const std::string& name)
{
    m_printer.setDocName(QString::fromStdString(name));
    m_pageDone = false;
    m_ended = false;
    return true;
}

bool CPrinterProvider::StartPage()
{
    if (m_pageDone) {
        m_pageDone = false;
        if (Painter())
            return m_printer.newPage();
    }
    return true;
}

bool CPrinterProvider::EndPage()
{
    Painter();  // an empty page still counts as a page
    m_pageDone = true;
    return true;
}

bool CPrinterProvider::EndDoc()
{
    EndPainter();
    m_ended = true;
    return true;
}

bool CPrinterProvider::AbortDoc()
{
    m_printer.abort();
    EndPainter();
    m_ended = true;
    return true;
}
