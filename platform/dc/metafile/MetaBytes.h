#pragma once
// Little-endian output for the metafile writers, with one size limit for
// the whole file: once a write would pass it the buffer stops growing and
// Failed() tells the writer to give up, so no counter of the format can
// wrap around.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CMetaBytes {
public:
    explicit CMetaBytes(size_t limit) : m_limit(limit) {}

    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }
    size_t Size() const { return m_data.size(); }
    std::vector<uint8_t>& Data() { return m_data; }

    void U8(uint8_t v) { Raw(&v, 1); }
    void U16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Raw(b, 2);
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Raw(b, 4);
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Zeros(size_t n)
    {
        if (!Room(n))
            return;
        m_data.insert(m_data.end(), n, 0);
    }
    void Raw(const void* p, size_t n)
    {
        if (!Room(n))
            return;
        const auto* b = static_cast<const uint8_t*>(p);
        m_data.insert(m_data.end(), b, b + n);
    }
    // Fills in a 16- or 32-bit value written earlier.
    void PatchU16(size_t at, uint16_t v)
    {
        if (at + 2 <= m_data.size()) {
            m_data[at] = uint8_t(v);
            m_data[at + 1] = uint8_t(v >> 8);
        }
    }
    void PatchU32(size_t at, uint32_t v)
    {
        if (at + 4 <= m_data.size())
            for (int i = 0; i < 4; ++i)
                m_data[at + size_t(i)] = uint8_t(v >> (8 * i));
    }

private:
    bool Room(size_t n)
    {
        if (m_failed || n > m_limit || m_data.size() > m_limit - n) {
            m_failed = true;
            return false;
        }
        return true;
    }

    std::vector<uint8_t> m_data;
    size_t m_limit;
    bool m_failed = false;
};
