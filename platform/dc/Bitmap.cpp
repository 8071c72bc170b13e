#include "platform/dc/Bitmap.h"

#include "platform/dc/DC.h"
#include "platform/dc/PainterProvider.h"

#include <bit>
#include <cstring>

CBitmap::~CBitmap()
{
    if (m_selectedInto)
        m_selectedInto->ReleaseBitmap(this);
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    QImage::Format format = QImage::Format_RGB32;
    if (dc) {
        if (const QImage* surface = dc->SurfaceImage(); surface && !surface->isNull())
            format = surface->format();
    }
    return CreateBitmap(width, height, format);
}

bool CBitmap::CreateBitmap(int width, int height, QImage::Format format)
{
    if (m_selectedInto)
        m_selectedInto->ReleaseBitmap(this);
    m_image = QImage(std::max(width, 1), std::max(height, 1), format);
    if (m_image.isNull())
        return false;
    m_image.fill(Qt::black);
    return true;
}

void CBitmap::DeleteObject()
{
    if (m_selectedInto)
        m_selectedInto->ReleaseBitmap(this);
    m_image = QImage();
}

int CBitmap::BitsPixel() const { return m_image.isNull() ? 0 : BitsPerPixelOf(m_image.format()); }

void CBitmap::FinishDrawing() const
{
    if (m_selectedInto)
        m_selectedInto->Flush();
}

QImage& CBitmap::Image()
{
    FinishDrawing();
    return m_image;
}

const QImage& CBitmap::Image() const
{
    FinishDrawing();
    return m_image;
}

int CBitmap::DibRowBytes() const
{
    const int bpp = BitsPixel() >= 24 ? BitsPixel() : 16;
    return (Width() * bpp / 8 + 3) & ~3;
}

namespace {

// One pixel of the image as blue, green, red whatever its format; the three
// formats bitmaps are made in are read directly from their rows.
inline void ReadPixel(const QImage& image, QImage::Format format, const uchar* line, int x, uint8_t& r, uint8_t& g,
                      uint8_t& b)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        const QRgb c = reinterpret_cast<const QRgb*>(line)[x];
        r = uint8_t(qRed(c)), g = uint8_t(qGreen(c)), b = uint8_t(qBlue(c));
        return;
    }
    case QImage::Format_RGB888:
        r = line[3 * x], g = line[3 * x + 1], b = line[3 * x + 2];
        return;
    case QImage::Format_RGB555: {
        const uint16_t w = reinterpret_cast<const uint16_t*>(line)[x];
        const int r5 = (w >> 10) & 31, g5 = (w >> 5) & 31, b5 = w & 31;
        r = uint8_t((r5 << 3) | (r5 >> 2)), g = uint8_t((g5 << 3) | (g5 >> 2)), b = uint8_t((b5 << 3) | (b5 >> 2));
        return;
    }
    default: {
        const QRgb c = image.pixel(x, int((line - image.constBits()) / image.bytesPerLine()));
        r = uint8_t(qRed(c)), g = uint8_t(qGreen(c)), b = uint8_t(qBlue(c));
        return;
    }
    }
}

// Formats whose pixel is one native word 0xAARRGGBB: on a little-endian
// machine its bytes are those of a 32-bit device-independent row (blue,
// green, red, then the byte the row keeps zero).
inline bool IsWordOfBlueGreenRed(QImage::Format format, int bpp)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    return bpp == 32 && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                         format == QImage::Format_ARGB32_Premultiplied);
}

inline void WritePixel(QImage& image, QImage::Format format, uchar* line, int y, int x, uint8_t r, uint8_t g,
                       uint8_t b)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        reinterpret_cast<QRgb*>(line)[x] = qRgb(r, g, b);
        return;
    case QImage::Format_RGB888:
        line[3 * x] = r, line[3 * x + 1] = g, line[3 * x + 2] = b;
        return;
    case QImage::Format_RGB555:
        reinterpret_cast<uint16_t*>(line)[x] = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        return;
    default: image.setPixel(x, y, qRgb(r, g, b)); return;
    }
}

}  // namespace

std::vector<uint8_t> CBitmap::GetDIBits() const
{
    FinishDrawing();
    const int bpp = BitsPixel();
    const int rowBytes = DibRowBytes();
    std::vector<uint8_t> bits(size_t(rowBytes) * Height(), 0);
    const QImage::Format format = m_image.format();
    const int width = Width(), height = Height();
    if (IsWordOfBlueGreenRed(format, bpp)) {
        // Blue, green, red and a zero byte: the word without its top byte.
        for (int y = 0; y < height; ++y) {
            uint8_t* row = bits.data() + size_t(height - 1 - y) * rowBytes;
            std::memcpy(row, m_image.constScanLine(y), size_t(width) * 4);
            for (int x = 0; x < width; ++x)
                row[4 * x + 3] = 0;
        }
        return bits;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits.data() + size_t(height - 1 - y) * rowBytes;
        const uchar* line = m_image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            ReadPixel(m_image, format, line, x, r, g, b);
            if (bpp == 24) {
                row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
            } else if (bpp == 32) {
                row[4 * x] = b, row[4 * x + 1] = g, row[4 * x + 2] = r, row[4 * x + 3] = 0;
            } else {
                const uint16_t w = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                row[2 * x] = uint8_t(w);
                row[2 * x + 1] = uint8_t(w >> 8);
            }
        }
    }
    return bits;
}

bool CBitmap::SetDIBits(const std::vector<uint8_t>& bits)
{
    const int rowBytes = DibRowBytes();
    if (bits.size() != size_t(rowBytes) * Height())
        return false;
    FinishDrawing();
    const int bpp = BitsPixel();
    const QImage::Format format = m_image.format();
    const int width = Width(), height = Height();
    if (IsWordOfBlueGreenRed(format, bpp)) {
        // The pixels opaque, as qRgb makes them.
        for (int y = 0; y < height; ++y) {
            uchar* line = m_image.scanLine(y);
            std::memcpy(line, bits.data() + size_t(height - 1 - y) * rowBytes, size_t(width) * 4);
            for (int x = 0; x < width; ++x)
                line[4 * x + 3] = 0xFF;
        }
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits.data() + size_t(height - 1 - y) * rowBytes;
        uchar* line = m_image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (bpp == 24)
                WritePixel(m_image, format, line, y, x, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            else if (bpp == 32)
                WritePixel(m_image, format, line, y, x, row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            else {
                const uint16_t w = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
                const int r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
                WritePixel(m_image, format, line, y, x, uint8_t((r << 3) | (r >> 2)), uint8_t((g << 3) | (g >> 2)),
                           uint8_t((b << 3) | (b >> 2)));
            }
        }
    }
    return true;
}
