#pragma once
// The one-bit drawing surface of the TIFF export and its TIFF writer.
//
// The score's ordinary drawing paints into a white RGB32 image through a
// device context without anti-aliasing (shapes and text); when the rows are
// written, every pixel becomes the nearer of black and white. A file is
// little-endian with one directory of twelve entries, the resolution, the
// software name and one strip: the rows from the top, each m_nRowBytes
// bytes (bit 0 black, leftmost pixel in the high bit) or, with PackBits,
// each row packed on its own. MergeTiffFiles joins band files written this
// way into one file whose strips are the bands.
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBinaryFile;
class CDC;
class CImageDC;

namespace tiff {
constexpr uint32_t HeaderSize = 184;         // directory, resolutions and name
constexpr uint32_t ResolutionOffset = 158;  // X; Y follows at 166
constexpr uint32_t SoftwareOffset = 174;
constexpr uint16_t CompressionNone = 1;
constexpr uint16_t CompressionPackBits = 32773;
// Offsets of the directory entries the merge reads.
constexpr uint32_t WidthEntry = 22;
constexpr uint32_t HeightEntry = 34;
constexpr uint32_t CompressionEntry = 46;
}  // namespace tiff

// One row packed with PackBits, appended to out: runs of two or more equal
// bytes, literals of up to 128 bytes that end before three equal bytes.
void PackBitsRow(const uint8_t* row, size_t length, std::vector<uint8_t>& out);

class CMonoBitmap {
public:
    // width is rounded up to a multiple of 16. The image is white. A size
    // the memory cannot hold leaves IsValid false.
    CMonoBitmap(int width, int height, bool packBits, int dpi);
    ~CMonoBitmap();
    CMonoBitmap(const CMonoBitmap&) = delete;
    CMonoBitmap& operator=(const CMonoBitmap&) = delete;

    bool IsValid() const { return !m_image.isNull(); }
    // The context to draw with, until EndDraw.
    CDC* BeginDraw();
    void EndDraw();

    // Header, directory and rows; a file error throws CFileError.
    void WriteTiff(CBinaryFile& file);
    // The bytes of one row as the file holds them unpacked.
    void GetRow(int y, uint8_t* out) const;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int RowBytes() const { return m_nRowBytes; }
    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }

private:
    void WriteTiffHeader(CBinaryFile& file);
    void WriteRows(CBinaryFile& file);

    QImage m_image;
    std::unique_ptr<CImageDC> m_dc;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRowBytes = 0;
    bool m_bPackBits = false;
    int m_nDpi = 300;
};

// Joins the band files (at least one) into target, which is replaced
// crash-safely. Throws CFileError for a band that cannot be read or is not a
// file of WriteTiff, and for a target that cannot be written; the target
// then stays as it was.
bool MergeTiffFiles(const std::vector<std::string>& bands, const std::string& target);
