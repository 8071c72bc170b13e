#pragma once
// A bitmap that can be selected into a memory device context: off-screen
// surfaces, the anti-aliasing surfaces of beams and slurs, the per-view
// window surface. It owns its image; while selected into a context, direct
// access to the image first finishes that context's drawing.
#include <QImage>

#include <cstdint>
#include <vector>

class CDC;

class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // A bitmap of the colour depth of dc's surface (32 bits for devices
    // without pixels), filled black.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    bool CreateBitmap(int width, int height, QImage::Format format);
    void DeleteObject();
    bool IsNull() const { return m_image.isNull(); }

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    int BitsPixel() const;

    // The image, with the drawing of the context it is selected into
    // finished first.
    QImage& Image();
    const QImage& Image() const;

    // The pixels as a device-independent bitmap of the bitmap's own depth
    // (16: 5-5-5 words, 24: blue-green-red bytes, 32: blue-green-red-0),
    // bottom row first, each row padded to a multiple of 4 bytes.
    int DibRowBytes() const;
    std::vector<uint8_t> GetDIBits() const;
    // Writes such a buffer back; false when its size does not fit.
    bool SetDIBits(const std::vector<uint8_t>& bits);

private:
    friend class CDC;
    void FinishDrawing() const;

    QImage m_image;
    CDC* m_selectedInto = nullptr;
};
