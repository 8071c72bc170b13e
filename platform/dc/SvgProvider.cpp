#include "platform/dc/SvgProvider.h"

#include <QSvgGenerator>

CSvgProvider::CSvgProvider(QSvgGenerator& generator) : m_generator(generator) {}

CSvgProvider::~CSvgProvider() { EndPainter(); }

QPaintDevice* CSvgProvider::Device() { return m_ended ? nullptr : &m_generator; }

DcDeviceFacts CSvgProvider::Facts() const
{
    DcDeviceFacts f;
    f.kind = DeviceKind::Metafile;
    f.raster = false;
    f.width = m_generator.size().width();
    f.height = m_generator.size().height();
    f.dpiX = m_generator.resolution();
    f.dpiY = m_generator.resolution();
    f.bitsPerPixel = 24;
    f.physicalWidth = f.width;
    f.physicalHeight = f.height;
    return f;
}

bool CSvgProvider::EndDoc()
{
    EndPainter();
    m_ended = true;
    return true;
}
