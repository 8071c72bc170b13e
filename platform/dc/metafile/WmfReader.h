#pragma once
// The records of a 16-bit Windows metafile: the header check and the
// player's walk over the records.
#include "platform/dc/metafile/MetaPlayer.h"
#include "platform/dc/metafile/MetaSpan.h"

namespace meta {

// More records than this make a file no picture.
constexpr uint32_t kMaxWmfRecords = uint32_t(1) << 22;

struct WmfLayout {
    size_t first = 0;  // the first record
    size_t end = 0;    // the end of the records
    uint16_t objects = 0;
};

// Checks the header (an optional placeable header first) and that every
// record up to the end record lies inside the bytes.
bool ReadWmf(const CMetaSpan& bits, WmfLayout& layout);

// Plays the records of bits that ReadWmf accepted.
void PlayWmf(const CMetaSpan& bits, const WmfLayout& layout, CMetaPlayer& player);

}  // namespace meta
