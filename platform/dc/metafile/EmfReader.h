#pragma once
// The records of an enhanced metafile: the header check and the player's
// walk over the records.
#include "platform/dc/metafile/EnhMetaFile.h"
#include "platform/dc/metafile/MetaPlayer.h"
#include "platform/dc/metafile/MetaSpan.h"

namespace meta {

// More records than this make a file no picture.
constexpr uint32_t kMaxEmfRecords = uint32_t(1) << 22;

// Checks the header and that every record up to the end record lies inside
// the file's bytes; fills header. False when the bits are no picture.
bool ReadEmf(const CMetaSpan& bits, EnhMetaHeader& header);

// Plays the records of bits that ReadEmf accepted.
void PlayEmf(const CMetaSpan& bits, const EnhMetaHeader& header, CMetaPlayer& player);

}  // namespace meta
