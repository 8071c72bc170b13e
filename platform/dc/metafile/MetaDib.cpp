/*
 * Decodes uncompressed device-independent bitmaps into opaque images and averages images to one
 * colour. ReadFormat is the single gate: it validates the header and works out masks, colour table
 * position and info size, and both the size query and the decoder go through it. A packed bitmap
 * is split at that info size and then decoded like one whose header and pixels arrive separately.
 * Failures come back as 0 or a null image, so callers must test the result.
 */
#include "platform/dc/metafile/MetaDib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace meta {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Filled by ReadFormat and meaningful only when that returned true; a rejected header can leave it
// partly set.
struct DibFormat {
    int width = 0;
    int height = 0;  // rows, positive
    bool topDown = false;
    int bpp = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
    size_t paletteAt = 0;           // offset of the colour table in the info part
    int paletteCount = 0;
    size_t infoSize = 0;            // header, masks and colour table
};

// The fields read below all lie in the first 40 bytes, so that one check covers them; shorter
// headers are refused.
bool ReadFormat(const CMetaSpan& info, DibFormat& f)
{
    if (!info.Has(0, 40))
        return false;
    const uint32_t headerSize = info.U32(0);
    if (headerSize < 40 || !info.Has(0, headerSize))
        return false;
    const int32_t w = info.I32(4);
    const int32_t h = info.I32(8);
    const uint16_t bpp = info.U16(14);
    const uint32_t compression = info.U32(16);
    const uint32_t colorsUsed = info.U32(32);
    // The smallest int32 has no positive counterpart, so it must be refused before h is negated
    // below.
    if (w <= 0 || h == 0 || h == std::numeric_limits<int32_t>::min())
        return false;
    f.width = w;
    f.height = h < 0 ? -h : h;
    f.topDown = h < 0;
    // Multiplied in 64 bits, since two large int32 sizes would overflow before the limit could
    // catch them.
    if (int64_t(f.width) * int64_t(f.height) > kMaxDibPixels)
        return false;
    f.bpp = bpp;
    size_t afterHeader = headerSize;
    switch (bpp) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (compression != kBiRgb)
            return false;
        break;
    case 16:
    case 32:
        if (compression == kBiRgb) {
            // Default layouts without explicit masks: five bits per channel for 16 bits, eight per
            // channel for 32.
            f.masks[0] = bpp == 16 ? 0x7C00 : 0xFF0000;
            f.masks[1] = bpp == 16 ? 0x03E0 : 0x00FF00;
            f.masks[2] = bpp == 16 ? 0x001F : 0x0000FF;
        } else if (compression == kBiBitfields) {
            // Later headers hold the masks; the first one has them after it.
            const size_t at = headerSize >= 52 ? 40 : headerSize;
            if (!info.Has(at, 12))
                return false;
            for (int i = 0; i < 3; ++i)
                f.masks[i] = info.U32(at + 4 * size_t(i));
            // Masks that follow a short header push the colour table back: a 40-byte header puts
            // it at offset 52. In headers of 52 bytes or more they are already counted.
            if (headerSize < 52)
                afterHeader += 12;
        } else {
            return false;
        }
        break;
    default: return false;
    }
    f.paletteAt = afterHeader;
    if (bpp <= 8) {
        const uint32_t full = 1u << bpp;
        // Zero means a full table, and larger counts are cut to it: at 4 bits, 0 and 300 both give
        // 16 entries, while 10 stays 10.
        f.paletteCount = int(colorsUsed == 0 || colorsUsed > full ? full : colorsUsed);
    } else {
        // A colour table may follow for palette devices; it is not used.
        f.paletteCount = int(std::min<uint32_t>(colorsUsed, 256));
    }
    // The table counts even when its colours go unused, because the pixels of a packed bitmap
    // start after it. A 40-byte header with 16 colours gives 40 + 64 = 104.
    f.infoSize = afterHeader + size_t(f.paletteCount) * 4;
    // Only the colour tables of the palette formats are needed.
    return bpp > 8 || info.Has(0, f.infoSize);
}

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m)
    {
        if (m == 0)
            return;
        // Moves the lowest mask bit to bit 0, so the shifted mask is also the largest value the
        // channel can hold. For 0x7C00 the shift is 10 and max is 31.
        shift = std::countr_zero(m);
        const uint32_t bits = m >> shift;
        max = bits;
    }
    uint8_t Of(uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        // The product is 64-bit because a wide mask times 255 would overflow 32 bits. With max 31,
        // a value of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255. An empty mask returned 0
        // earlier, which avoids dividing by zero.
        return uint8_t(uint64_t((pixel & mask) >> shift) * 255 / max);
    }
};

}  // namespace

// 0 is free to mean failure, since an accepted header has at least 40 bytes.
size_t DibInfoSize(const CMetaSpan& info)
{
    DibFormat f;
    if (!ReadFormat(info, f))
        return 0;
    return f.infoSize;
}

QImage DecodeDib(const CMetaSpan& info, const CMetaSpan& bits)
{
    DibFormat f;
    if (!ReadFormat(info, f))
        return {};
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 * 4
    // = 16 bytes. The pixel bytes are checked against this before the image is allocated, and the
    // row loops rely on it.
    const uint64_t stride = (uint64_t(f.width) * uint64_t(f.bpp) + 31) / 32 * 4;
    if (stride * uint64_t(f.height) > bits.Size())
        return {};
    std::array<QRgb, 256> palette{};
    if (f.bpp <= 8) {
        if (!info.Has(f.paletteAt, size_t(f.paletteCount) * 4))
            return {};
        for (int i = 0; i < f.paletteCount; ++i) {
            const size_t at = f.paletteAt + 4 * size_t(i);
            // Table entries are stored blue, green, red, and a fourth byte that is ignored.
            palette[size_t(i)] = qRgb(info.U8(at + 2), info.U8(at + 1), info.U8(at));
        }
        // Pixels may index past a short table; those indices give opaque black.
        for (int i = f.paletteCount; i < 256; ++i)
            palette[size_t(i)] = qRgb(0, 0, 0);
    }
    QImage image(f.width, f.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const Channel red(f.masks[0]), green(f.masks[1]), blue(f.masks[2]);
    for (int y = 0; y < f.height; ++y) {
        // The image is filled from the top, so a bottom-up bitmap of 3 rows reads row 2 for y = 0.
        const int row = f.topDown ? y : f.height - 1 - y;
        const uint8_t* src = bits.Data() + stride * uint64_t(row);
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        switch (f.bpp) {
        case 1:
            for (int x = 0; x < f.width; ++x)
                dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < f.width; ++x)
                dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
            break;
        case 8:
            for (int x = 0; x < f.width; ++x)
                dst[x] = palette[src[x]];
            break;
        case 16:
            for (int x = 0; x < f.width; ++x) {
                const uint32_t p = uint32_t(src[2 * x]) | (uint32_t(src[2 * x + 1]) << 8);
                dst[x] = qRgb(red.Of(p), green.Of(p), blue.Of(p));
            }
            break;
        case 24:
            for (int x = 0; x < f.width; ++x)
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case 32:
            for (int x = 0; x < f.width; ++x) {
                const uint8_t* q = src + 4 * x;
                const uint32_t p = uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) |
                                   (uint32_t(q[3]) << 24);
                dst[x] = qRgb(red.Of(p), green.Of(p), blue.Of(p));
            }
            break;
        default: return {};
        }
    }
    return image;
}

QImage DecodePackedDib(const CMetaSpan& dib)
{
    const size_t infoSize = DibInfoSize(dib);
    // Needed although the header was accepted: above 8 bits per pixel ReadFormat does not check
    // that the colour table is really present.
    if (infoSize == 0 || !dib.Has(0, infoSize))
        return {};
    return DecodeDib(dib.Sub(0, infoSize), dib.From(infoSize));
}

COLORREF MeanColor(const QImage& image)
{
    if (image.isNull())
        return RGB(128, 128, 128);
    // One fixed format lets the loop read each line as QRgb, whatever the image came in as.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    uint64_t r = 0, g = 0, b = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            r += uint64_t(qRed(line[x]));
            g += uint64_t(qGreen(line[x]));
            b += uint64_t(qBlue(line[x]));
        }
    }
    const uint64_t n = uint64_t(rgb.width()) * uint64_t(rgb.height());
    // The conversion can yield a null image when memory runs out, which would otherwise divide by
    // zero.
    if (n == 0)
        return RGB(128, 128, 128);
    // The division truncates: one black and one white pixel give 255 / 2 = 127 per channel.
    return RGB(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n));
}

}  // namespace meta
