#pragma once
// An image as PDF image objects: 8-bit DeviceRGB, or DeviceGray where every
// pixel is grey; an alpha channel becomes a 1-bit mask where each pixel is
// either there or not, and a soft mask where some are partly there.
#include <QImage>

#include <string>

struct PdfImageParts {
    std::string entries;  // the image dictionary without Length, Filter and mask
    std::string data;     // uncompressed samples
    enum class Mask { none, stencil, soft } mask = Mask::none;
    std::string maskEntries;
    std::string maskData;
};

PdfImageParts PdfImageOf(const QImage& image);
