#pragma once
// A small reader of metafile bytes for the tests, written from the format
// documentation and independent of the writers: it splits a file into its
// records and checks the framing (sizes, alignment, the end record).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace walker {

inline uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return at + 2 <= b.size() ? uint16_t(b[at] | (b[at + 1] << 8)) : 0;
}
inline uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(U16(b, at)) | (uint32_t(U16(b, at + 2)) << 16) : 0;
}
inline int16_t I16(const std::vector<uint8_t>& b, size_t at) { return int16_t(U16(b, at)); }
inline int32_t I32(const std::vector<uint8_t>& b, size_t at) { return int32_t(U32(b, at)); }

struct EmfRecord {
    uint32_t type = 0;
    size_t offset = 0;  // of the record in the file
    uint32_t size = 0;
    // The record's own 32-bit field at byte offset at (from the record start).
    uint32_t U(const std::vector<uint8_t>& b, size_t at) const { return U32(b, offset + at); }
    int32_t I(const std::vector<uint8_t>& b, size_t at) const { return I32(b, offset + at); }
};

// Splits an EMF; error names the first framing fault.
inline std::vector<EmfRecord> WalkEmf(const std::vector<uint8_t>& b, std::string& error)
{
    std::vector<EmfRecord> out;
    size_t at = 0;
    while (at < b.size()) {
        if (b.size() - at < 8) {
            error = "truncated record header";
            return out;
        }
        EmfRecord r{U32(b, at), at, U32(b, at + 4)};
        if (r.size < 8 || r.size % 4 != 0 || r.size > b.size() - at) {
            error = "bad record size at " + std::to_string(at);
            return out;
        }
        out.push_back(r);
        at += r.size;
        if (r.type == 14 && at != b.size()) {
            error = "bytes after the end record";
            return out;
        }
    }
    if (out.empty() || out.back().type != 14)
        error = "no end record";
    return out;
}

struct WmfRecord {
    uint16_t function = 0;
    size_t offset = 0;
    uint32_t words = 0;
    // The parameter word i (0 = the first after the function).
    uint16_t P(const std::vector<uint8_t>& b, size_t i) const { return U16(b, offset + 6 + 2 * i); }
    int16_t S(const std::vector<uint8_t>& b, size_t i) const { return int16_t(P(b, i)); }
};

inline std::vector<WmfRecord> WalkWmf(const std::vector<uint8_t>& b, std::string& error)
{
    std::vector<WmfRecord> out;
    if (b.size() < 18 || b.size() % 2 != 0) {
        error = "no header";
        return out;
    }
    size_t at = 18;
    while (at < b.size()) {
        if (b.size() - at < 6) {
            error = "truncated record header";
            return out;
        }
        WmfRecord r{U16(b, at + 4), at, U32(b, at)};
        if (r.words < 3 || r.words > (b.size() - at) / 2) {
            error = "bad record size at " + std::to_string(at);
            return out;
        }
        out.push_back(r);
        at += size_t(r.words) * 2;
        if (r.function == 0 && at != b.size()) {
            error = "bytes after the end record";
            return out;
        }
    }
    if (out.empty() || out.back().function != 0 || out.back().words != 3)
        error = "no end record";
    return out;
}

}  // namespace walker
