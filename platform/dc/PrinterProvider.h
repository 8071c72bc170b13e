#pragma once
// Printing and PDF files through QPrinter. Device pixels are printer dots at
// the printer's resolution; the origin is the top-left of the printable area.
#include "platform/dc/PainterProvider.h"

class QPrinter;

class CPrinterProvider : public CPainterProvider {
public:
    explicit CPrinterProvider(QPrinter& printer);
    ~CPrinterProvider() override;
    DcDeviceFacts Facts() const override;
    QImage* Raster() override { return nullptr; }

    bool StartDoc(const std::string& name) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    bool AbortDoc() override;

protected:
    QPaintDevice* Device() override;
    bool EndsOnSuspend() const override { return false; }

private:
    QPrinter& m_printer;
    bool m_pageDone = false;  // a page was ended; the next one needs a new sheet
    bool m_ended = false;
};
