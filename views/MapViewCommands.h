#pragma once

#include "resources/CommandIds.h"

// Scroll codes: one byte per axis (low byte horizontal, high byte vertical).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
// Any other byte leaves its axis alone.
constexpr int SB_NOMOVE = 0xFF;

constexpr unsigned ScrollCode(int horizontal, int vertical)
{
    return unsigned(horizontal & 0xFF) | (unsigned(vertical & 0xFF) << 8);
}
