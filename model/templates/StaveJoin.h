#pragma once
// A bracket or brace that joins stave templates first ... last.
#include <cstdint>

class CArchive;

struct StaveJoin {
    enum Kind : uint8_t {
        squareBracket = 0,
        curlyBrace = 1,
        noJoin = 2,  // only as an argument or answer: there is no join
    };

    int32_t first = 0;
    int32_t last = 0;
    uint8_t kind = squareBracket;

    // first and last compact signed, then the kind byte.
    void Serialize(CArchive& ar);

    friend bool operator==(const StaveJoin&, const StaveJoin&) = default;
};
