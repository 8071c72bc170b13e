#pragma once
// SVG pictures through QSvgGenerator. A vector device like a metafile: no
// pixel access, no raster mixes, so the drawing code takes its plain paths.
#include "platform/dc/PainterProvider.h"

class QSvgGenerator;

class CSvgProvider : public CPainterProvider {
public:
    explicit CSvgProvider(QSvgGenerator& generator);
    ~CSvgProvider() override;
    DcDeviceFacts Facts() const override;
    QImage* Raster() override { return nullptr; }
    bool EndDoc() override;

protected:
    QPaintDevice* Device() override;
    // Ending the painter writes the file, so only the end of the document does.
    bool EndsOnSuspend() const override { return false; }

private:
    QSvgGenerator& m_generator;
    bool m_ended = false;
};
