#pragma once
// Little-endian input for the metafile readers: a view of some bytes whose
// every read is checked against its end. A read past the end answers 0, so
// a reader tests Has() for the fields it relies on and never touches a byte
// outside the view.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class CMetaSpan {
public:
    CMetaSpan() = default;
    explicit CMetaSpan(std::span<const uint8_t> bytes) : m_data(bytes.data()), m_size(bytes.size()) {}
    CMetaSpan(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    bool Empty() const { return m_size == 0; }
    // len bytes from at lie inside the view (no overflow for any values).
    bool Has(size_t at, size_t len) const { return at <= m_size && len <= m_size - at; }
    // The part [at, at + len), or an empty view when it does not fit.
    CMetaSpan Sub(size_t at, size_t len) const { return Has(at, len) ? CMetaSpan(m_data + at, len) : CMetaSpan(); }
    // From at to the end (empty when at is past it).
    CMetaSpan From(size_t at) const { return at <= m_size ? CMetaSpan(m_data + at, m_size - at) : CMetaSpan(); }

    uint8_t U8(size_t at) const { return Has(at, 1) ? m_data[at] : 0; }
    uint16_t U16(size_t at) const { return Has(at, 2) ? uint16_t(m_data[at] | (m_data[at + 1] << 8)) : 0; }
    int16_t I16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const
    {
        if (!Has(at, 4))
            return 0;
        return uint32_t(m_data[at]) | (uint32_t(m_data[at + 1]) << 8) | (uint32_t(m_data[at + 2]) << 16) |
               (uint32_t(m_data[at + 3]) << 24);
    }
    int32_t I32(size_t at) const { return int32_t(U32(at)); }
    float F32(size_t at) const
    {
        const uint32_t bits = U32(at);
        float v = 0;
        std::memcpy(&v, &bits, 4);
        return v;
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
