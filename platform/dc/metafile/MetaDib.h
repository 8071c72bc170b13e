#pragma once
// Device-independent bitmaps as the metafile records carry them, decoded
// into images for the player: uncompressed 1, 4, 8, 16, 24 and 32 bits per
// pixel (16 and 32 also with bit-field masks), bottom-up or top-down, with
// the info header of any version. Compressed, JPEG/PNG and palette-index
// bitmaps are not decoded.
#include "platform/Color.h"
#include "platform/dc/metafile/MetaSpan.h"

#include <QImage>

#include <cstdint>

namespace meta {

// Larger bitmaps are refused: a damaged size must not make the player
// allocate gigabytes.
constexpr int64_t kMaxDibPixels = int64_t(1) << 25;

// The bytes of the info part (header, masks, colour table) that info
// starts with, or 0 when it is not a header we decode.
size_t DibInfoSize(const CMetaSpan& info);

// A top-down opaque image (Format_RGB32), or a null image when the bitmap
// is not one we decode, is damaged, or is larger than kMaxDibPixels. The
// colour table is taken as RGB values.
QImage DecodeDib(const CMetaSpan& info, const CMetaSpan& bits);
// The same for a packed bitmap: info part and pixels in one block.
QImage DecodePackedDib(const CMetaSpan& dib);

// The mean colour of an image (pattern brushes are drawn solid in it).
COLORREF MeanColor(const QImage& image);

}  // namespace meta
