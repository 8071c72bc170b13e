/*
 * Turns a QImage into uncompressed PDF samples and the dictionary entries that describe them. A
 * first pass over the pixels settles whether one grey channel is enough and what the alpha channel
 * holds; the samples and, where some pixel is not opaque, a mask are then written from the same
 * converted copy. An image whose alpha is 255 throughout gets no mask.
 */
#include "platform/dc/pdf/PdfImage.h"

#include <string>

namespace {

std::string Size(int w, int h) { return " /Width " + std::to_string(w) + " /Height " + std::to_string(h); }

}  // namespace

PdfImageParts PdfImageOf(const QImage& source)
{
    PdfImageParts parts;
    const bool alpha = source.hasAlphaChannel();
    // Straight (not premultiplied) colour, as the samples of a masked image
    // are meant.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();

    // The three findings start from the cheapest form, grey and opaque, and one pixel is enough to
    // change each. Only an alpha strictly between 0 and 255 makes the mask a soft one.
    bool grey = true;
    bool anyClear = false;
    bool partial = false;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            grey = grey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            if (alpha) {
                const int a = qAlpha(p);
                anyClear = anyClear || a != 255;
                partial = partial || (a != 0 && a != 255);
            }
        }
    }

    parts.entries = " /Type /XObject /Subtype /Image" + Size(w, h) + " /BitsPerComponent 8 /ColorSpace " +
                    (grey ? "/DeviceGray" : "/DeviceRGB");
    // The samples are packed without row padding: 10 by 4 pixels take 40 bytes in grey and 120 in
    // colour.
    parts.data.resize(size_t(w) * size_t(h) * (grey ? 1 : 3));
    char* out = parts.data.data();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            if (grey) {
                *out++ = char(qRed(p));
            } else {
                *out++ = char(qRed(p));
                *out++ = char(qGreen(p));
                *out++ = char(qBlue(p));
            }
        }
    }
    if (!anyClear)
        return parts;

    if (partial) {
        parts.mask = PdfImageParts::Mask::soft;
        parts.maskEntries = " /Type /XObject /Subtype /Image" + Size(w, h) +
                            " /BitsPerComponent 8 /ColorSpace /DeviceGray";
        parts.maskData.resize(size_t(w) * size_t(h));
        char* m = parts.maskData.data();
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                *m++ = char(qAlpha(row[x]));
        }
    } else {
        // An image mask paints where its bit is 0.
        parts.mask = PdfImageParts::Mask::stencil;
        parts.maskEntries = " /Type /XObject /Subtype /Image" + Size(w, h) + " /ImageMask true";
        // Each mask row starts on a new byte, so 10 pixels take (10 + 7) / 8 = 2 bytes. Pixel 9 is
        // then bit 0x40 of the second byte.
        const size_t stride = size_t(w + 7) / 8;
        parts.maskData.assign(stride * size_t(h), '\0');
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            auto* bits = reinterpret_cast<unsigned char*>(parts.maskData.data() + stride * size_t(y));
            for (int x = 0; x < w; ++x)
                if (qAlpha(row[x]) == 0)
                    bits[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return parts;
}
