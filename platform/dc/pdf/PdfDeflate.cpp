#include "platform/dc/pdf/PdfDeflate.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

namespace {

// Level 4: score files come out a sixth smaller than Qt's PDF engine writes
// them, at no more time than the lowest levels, which are 5-8 % larger.
constexpr int kLevel = 4;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

libdeflate_compressor* ThreadCompressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kLevel));
    return compressor.get();
}

}  // namespace

void PdfDeflate(std::string_view bytes, std::string& out)
{
    libdeflate_compressor* c = ThreadCompressor();
    if (!c)
        throw std::bad_alloc();
    const size_t bound = libdeflate_zlib_compress_bound(c, bytes.size());
    const size_t start = out.size();
    out.resize(start + bound);
    const size_t n = libdeflate_zlib_compress(c, bytes.data(), bytes.size(), out.data() + start, bound);
    out.resize(start + n);
}
