#pragma once
// Hand-made metafiles for the reader tests, assembled record by record
// from the format documentation, independent of the program's writers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace builder {

class Bytes {
public:
    std::vector<uint8_t> data;
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    Bytes& I16(int16_t v) { return U16(uint16_t(v)); }
    Bytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    Bytes& I32(int32_t v) { return U32(uint32_t(v)); }
    Bytes& F32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Words(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            I32(v);
        return *this;
    }
    Bytes& Shorts(std::initializer_list<int> values)
    {
        for (int v : values)
            I16(int16_t(v));
        return *this;
    }
    Bytes& Append(const std::vector<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& Pad(size_t multiple)
    {
        while (data.size() % multiple != 0)
            U8(0);
        return *this;
    }
    size_t Size() const { return data.size(); }
};

// A bottom-up 8-bit device-independent bitmap (info part, then the rows)
// with the given palette; pixels are palette indexes, top row first.
inline Bytes Dib8(int width, int height, const std::vector<uint32_t>& paletteRgb,
                  const std::vector<uint8_t>& topDownPixels, size_t* infoSize = nullptr)
{
    Bytes b;
    b.U32(40).I32(width).I32(height).U16(1).U16(8).U32(0).U32(0).I32(3780).I32(3780);
    b.U32(uint32_t(paletteRgb.size())).U32(0);
    for (uint32_t rgb : paletteRgb)  // stored blue, green, red, 0
        b.U8(uint8_t(rgb)).U8(uint8_t(rgb >> 8)).U8(uint8_t(rgb >> 16)).U8(0);
    if (infoSize)
        *infoSize = b.Size();
    const int stride = (width + 3) / 4 * 4;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            b.U8(topDownPixels[size_t(y * width + x)]);
        for (int x = width; x < stride; ++x)
            b.U8(0);
    }
    return b;
}

// An enhanced metafile: header (with the reference device of a 1920 x 1080
// screen of 508 x 286 mm unless given), the records, the end record.
class Emf {
public:
    Emf(int32_t frameLeft, int32_t frameTop, int32_t frameRight, int32_t frameBottom, int32_t devicePxX = 1920,
        int32_t devicePxY = 1080, int32_t deviceMmX = 508, int32_t deviceMmY = 286)
        : m_frame{frameLeft, frameTop, frameRight, frameBottom}, m_px{devicePxX, devicePxY}, m_mm{deviceMmX, deviceMmY}
    {
    }
    Emf& Record(uint32_t type, const Bytes& payload = Bytes())
    {
        m_records.U32(type).U32(uint32_t(8 + (payload.Size() + 3) / 4 * 4)).Append(payload.data).Pad(4);
        ++m_count;
        return *this;
    }
    Emf& Record(uint32_t type, std::initializer_list<int32_t> words)
    {
        Bytes b;
        b.Words(words);
        return Record(type, b);
    }
    std::vector<uint8_t> Build() const
    {
        Bytes records = m_records;
        records.U32(14).U32(20).U32(0).U32(16).U32(20);  // end of file, no palette
        Bytes h;
        h.U32(1).U32(108);
        h.Words({0, 0, 199, 99});  // bounds
        h.Words({m_frame[0], m_frame[1], m_frame[2], m_frame[3]});
        h.U32(0x464D4520).U32(0x00010000);
        h.U32(uint32_t(108 + records.Size())).U32(m_count + 2);
        h.U16(16).U16(0).U32(0).U32(0).U32(0);  // handles; no description, no palette
        h.Words({m_px[0], m_px[1], m_mm[0], m_mm[1]});
        h.U32(0).U32(0).U32(0);
        h.Words({m_mm[0] * 1000, m_mm[1] * 1000});
        return h.Append(records.data).data;
    }

private:
    int32_t m_frame[4];
    int32_t m_px[2];
    int32_t m_mm[2];
    Bytes m_records;
    uint32_t m_count = 0;
};

// A Windows metafile: the 18-byte header, the records, the end record.
class Wmf {
public:
    Wmf& Record(uint16_t function, const Bytes& params = Bytes())
    {
        Bytes p = params;
        p.Pad(2);
        m_records.U32(uint32_t(3 + p.Size() / 2)).U16(function).Append(p.data);
        m_max = std::max<uint32_t>(m_max, uint32_t(3 + p.Size() / 2));
        return *this;
    }
    Wmf& Record(uint16_t function, std::initializer_list<int> shorts)
    {
        Bytes b;
        b.Shorts(shorts);
        return Record(function, b);
    }
    std::vector<uint8_t> Build() const
    {
        Bytes records = m_records;
        records.U32(3).U16(0);
        const uint32_t words = uint32_t(9 + records.Size() / 2);
        Bytes h;
        h.U16(1).U16(9).U16(0x0300).U32(words).U16(8).U32(m_max).U16(0);
        return h.Append(records.data).data;
    }

private:
    Bytes m_records;
    uint32_t m_max = 3;
};

}  // namespace builder
