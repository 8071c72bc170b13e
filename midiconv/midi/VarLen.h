// Variable-length quantities of MIDI files and the note-value exponent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace midlane {

// Reads a VLQ starting at data (at most size bytes). Stores the value in
// *value when given and answers the number of bytes used, or 0 when the
// quantity runs past the end of the data.
size_t ReadVarLen(const uint8_t* data, size_t size, uint32_t* value);

// Fills scratch with the four 7-bit groups of value, least significant
// first, with bit 7 set on every group after the first that is needed; answers
// the number of bytes (1..4). The caller writes scratch[count-1] .. scratch[0].
// Values from 2^28 upward lose their high bits.
int WriteVarLen(uint8_t scratch[4], uint32_t value);

// Appends the VLQ of value, most significant group first, to out; answers the
// number of bytes appended.
int EncodeVarLen(uint32_t value, uint8_t out[4]);

// 1 -> 0, 2 -> 1, 4 -> 2 ... 64 -> 6; any other value (as a byte) -> 15.
int NoteValueExponent(int n);

}  // namespace midlane
