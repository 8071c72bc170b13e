// The growing bytes of the score file being written, in its compact
// codings. A buffer refuses to grow past its limit, so that a file with
// absurd lengths ends in a write error instead of exhausting memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace midlane {

struct OutputFull {};

class ScoreOutput {
public:
    static constexpr size_t kDefaultLimit = size_t(64) << 20;

    explicit ScoreOutput(size_t limit = kDefaultLimit) : limit_(limit) {}

    void Byte(uint8_t b)
    {
        if (bytes_.size() >= limit_)
            throw OutputFull{};
        bytes_.push_back(b);
    }
    void Raw(const uint8_t* data, size_t size);
    void Raw(const std::vector<uint8_t>& data) { Raw(data.data(), data.size()); }
    void Raw(const std::string& text) { Raw(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
    // 0..253 one byte; 0xFE and 2 bytes; 0xFF and 4 bytes (little-endian).
    void CompactUnsigned(uint32_t value);
    // -127..126 one byte; 0x80 and 2 bytes; 0x7F and 4 bytes.
    void CompactSigned(int32_t value);
    void String(const std::string& text);
    // A full font record of the given face.
    void FontRecord(const std::string& face);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t limit_;
};

}  // namespace midlane
