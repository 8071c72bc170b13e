#pragma once
// Stream compression for PDF files: zlib-wrapped deflate (FlateDecode) at a
// fast level, with one compressor per thread so pages compress in parallel.
#include <string>
#include <string_view>

// The zlib stream of bytes, appended to out.
void PdfDeflate(std::string_view bytes, std::string& out);
