#include "shell/export/MonoBitmap.h"

#include "platform/dc/DC.h"
#include "shell/export/BinaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint8_t SoftwareName[10] = {'M', 'e', 'l', 'v', 'o', 'r', 'a', 0, 0, 0};

// The header and directory of one file, or of a merged one (strips > 1:
// the offset and count entries point at their lists).
void WriteHeader(CBinaryFile& f, uint32_t width, uint32_t height, uint16_t compression, uint32_t rowsPerStrip,
                 uint32_t strips, uint32_t stripByteCount, uint32_t dpi)
{
    f.Seek(0);
    f.WriteU16(0x4949);
    f.WriteU16(42);
    f.WriteU32(8);
    f.WriteU16(12);
    auto entry = [&f](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        f.WriteU16(tag);
        f.WriteU16(type);
        f.WriteU32(count);
        f.WriteU32(value);  // a SHORT stands in the low two bytes
    };
    entry(254, 4, 1, 0);
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(259, 3, 1, compression);
    entry(262, 3, 1, 1);
    entry(273, 4, strips, tiff::HeaderSize);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, strips, strips > 1 ? tiff::HeaderSize + 4 * strips : stripByteCount);
    entry(282, 5, 1, tiff::ResolutionOffset);
    entry(283, 5, 1, tiff::ResolutionOffset + 8);
    entry(296, 3, 1, 2);
    entry(305, 2, 8, tiff::SoftwareOffset);
    f.WriteU32(0);
    for (int i = 0; i < 2; ++i) {
        f.WriteU32(dpi);
        f.WriteU32(1);
    }
    f.Write(SoftwareName, sizeof SoftwareName);
}

// The value field of the StripByteCounts entry (the eighth).
constexpr uint32_t StripByteCountValue = 10 + 7 * 12 + 8;

}  // namespace

void PackBitsRow(const uint8_t* d, size_t len, std::vector<uint8_t>& out)
{
    size_t pos = 0;
    while (pos < len) {
        size_t count = 1;
        while (pos + count < len && d[pos + count] == d[pos] && count < 128)
            ++count;
        if (count >= 2) {
            out.push_back(uint8_t(1 - int(count)));
            out.push_back(d[pos]);
            pos += count;
            continue;
        }
        if (pos == len - 1) {
            out.push_back(0);
            out.push_back(d[pos]);
            ++pos;
            continue;
        }
        // A literal; three equal bytes end it, and they start a run.
        count = 2;
        int streak = 1;
        while (pos + count < len) {
            if (d[pos + count - 1] == d[pos + count - 2]) {
                if (++streak == 3) {
                    count -= 3;
                    break;
                }
            } else {
                streak = 1;
            }
            if (++count == 128)
                break;
        }
        out.push_back(uint8_t(count - 1));
        out.insert(out.end(), d + pos, d + pos + count);
        pos += count;
    }
}

CMonoBitmap::CMonoBitmap(int width, int height, bool packBits, int dpi)
    : m_nWidth((std::max(width, 1) + 15) / 16 * 16),
      m_nHeight(std::max(height, 1)),
      m_nRowBytes(m_nWidth / 8),
      m_bPackBits(packBits),
      m_nDpi(dpi)
{
    m_image = QImage(m_nWidth, m_nHeight, QImage::Format_RGB32);
    if (!m_image.isNull())
        m_image.fill(Qt::white);
}

CMonoBitmap::~CMonoBitmap() { EndDraw(); }

CDC* CMonoBitmap::BeginDraw()
{
    if (m_image.isNull())
        return nullptr;
    if (!m_dc) {
        m_dc = std::make_unique<CImageDC>(m_image, DeviceKind::Memory, m_nDpi, m_nDpi);
        m_dc->SetTextAntialiasing(false);
    }
    return m_dc.get();
}

void CMonoBitmap::EndDraw() { m_dc.reset(); }

void CMonoBitmap::GetRow(int y, uint8_t* out) const
{
    const auto* px = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
    for (int b = 0; b < m_nRowBytes; ++b) {
        const QRgb* eight = px + b * 8;
        // Most of a page is paper: eight white pixels at once.
        uint32_t all = 0xFFFFFFFFu;
        for (int i = 0; i < 8; ++i)
            all &= eight[i];
        if ((all & 0xFFFFFFu) == 0xFFFFFFu) {
            out[b] = 0xFF;
            continue;
        }
        uint8_t byte = 0;
        for (int i = 0; i < 8; ++i) {
            const QRgb c = eight[i];
            // The nearer of black and white by luminance.
            const int grey = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
            byte = uint8_t(byte << 1 | (grey >= 128 ? 1 : 0));
        }
        out[b] = byte;
    }
}

void CMonoBitmap::WriteTiff(CBinaryFile& file)
{
    EndDraw();
    WriteTiffHeader(file);
    WriteRows(file);
}

void CMonoBitmap::WriteTiffHeader(CBinaryFile& file)
{
    WriteHeader(file, uint32_t(m_nWidth), uint32_t(m_nHeight),
                m_bPackBits ? tiff::CompressionPackBits : tiff::CompressionNone, uint32_t(m_nHeight), 1,
                uint32_t(m_nRowBytes) * uint32_t(m_nHeight), uint32_t(m_nDpi));
}

void CMonoBitmap::WriteRows(CBinaryFile& file)
{
    std::vector<uint8_t> row(static_cast<size_t>(m_nRowBytes));
    std::vector<uint8_t> packed;
    packed.reserve(row.size() + row.size() / 64 + 2);
    uint64_t written = 0;
    for (int y = 0; y < m_nHeight; ++y) {
        GetRow(y, row.data());
        if (m_bPackBits) {
            packed.clear();
            PackBitsRow(row.data(), row.size(), packed);
            file.Write(packed.data(), packed.size());
            written += packed.size();
        } else {
            file.Write(row.data(), row.size());
        }
    }
    if (m_bPackBits) {
        const uint64_t end = file.Tell();
        file.Seek(StripByteCountValue);
        file.WriteU32(uint32_t(written));
        file.Seek(end);
    }
}

bool MergeTiffFiles(const std::vector<std::string>& bands, const std::string& target)
{
    struct Band {
        uint64_t length;
    };
    std::vector<Band> info;
    uint32_t width = 0, rowsPerStrip = 0, height = 0, dpi = 300;
    uint16_t compression = tiff::CompressionNone;
    for (size_t i = 0; i < bands.size(); ++i) {
        CBinaryFile f(bands[i], CBinaryFile::Mode::Read);
        const uint64_t length = f.Length();
        // Only our own band files come here; anything shorter than their
        // header is no band.
        if (length < tiff::HeaderSize || f.ReadU16At(0) != 0x4949)
            throw CFileError(bands[i], 0);
        const uint32_t w = f.ReadU32At(tiff::WidthEntry + 8);
        const uint32_t h = f.ReadU32At(tiff::HeightEntry + 8);
        const uint16_t c = f.ReadU16At(tiff::CompressionEntry + 8);
        const uint32_t r = f.ReadU32At(tiff::ResolutionOffset);
        if (i == 0) {
            width = w;
            rowsPerStrip = h;
            compression = c == tiff::CompressionPackBits ? tiff::CompressionPackBits : tiff::CompressionNone;
            dpi = r;
        }
        height += h;
        info.push_back({length});
    }
    const uint32_t n = uint32_t(bands.size());
    CBinaryFile out(target, CBinaryFile::Mode::Replace);
    WriteHeader(out, width, height, compression, rowsPerStrip, n, 0, dpi);
    uint64_t offset = tiff::HeaderSize + 8ull * n;
    for (const Band& b : info) {
        if (offset > 0xFFFFFFFFull)
            throw CFileError(target, EFBIG);
        out.WriteU32(uint32_t(offset));
        offset += b.length - tiff::HeaderSize;
    }
    for (const Band& b : info)
        out.WriteU32(uint32_t(b.length - tiff::HeaderSize));
    std::vector<char> buffer(1 << 20);
    for (const std::string& path : bands) {
        CBinaryFile f(path, CBinaryFile::Mode::Read);
        uint64_t left = f.Length() - tiff::HeaderSize;
        f.Seek(tiff::HeaderSize);
        while (left) {
            const size_t chunk = size_t(std::min<uint64_t>(left, buffer.size()));
            f.Read(buffer.data(), chunk);
            out.Write(buffer.data(), chunk);
            left -= chunk;
        }
    }
    out.Close();
    return true;
}
