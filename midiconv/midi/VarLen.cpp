#include "midiconv/midi/VarLen.h"

namespace midlane {

size_t ReadVarLen(const uint8_t* data, size_t size, uint32_t* value)
{
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i) {
        v = (v << 7) | (data[i] & 0x7F);
        if (!(data[i] & 0x80)) {
            if (value)
                *value = v;
            return i + 1;
        }
    }
    return 0;
}

int WriteVarLen(uint8_t scratch[4], uint32_t value)
{
    int count = 1;
    scratch[0] = value & 0x7F;
    value >>= 7;
    for (int i = 1; i < 4; ++i) {
        scratch[i] = (value & 0x7F) | 0x80;
        if (value != 0)
            count = i + 1;
        value >>= 7;
    }
    return count;
}

int EncodeVarLen(uint32_t value, uint8_t out[4])
{
    uint8_t scratch[4];
    const int count = WriteVarLen(scratch, value);
    for (int i = 0; i < count; ++i)
        out[i] = scratch[count - 1 - i];
    return count;
}

int NoteValueExponent(int n)
{
    switch (n & 0xFF) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    default: return 15;
    }
}

}  // namespace midlane
