#pragma once
// How far a system's ink reaches beyond its edges: above its top and below
// its bottom (document units, 0 when it stays within them), with its height.
#include <cstdint>

struct SystemReach {
    int32_t above = 0;
    int32_t below = 0;
    // The system's own height as it was measured: the stave room of a
    // format changes it without a page layout.
    int32_t height = 0;
    bool operator==(const SystemReach&) const = default;
};
