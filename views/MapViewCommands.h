#pragma once
// Keyboard scroll commands of the zoom-and-scroll views.
constexpr unsigned ID_SCROLL_PAGE_UP = 32828;     // the score view's Page Up
constexpr unsigned ID_SCROLL_PAGE_DOWN = 32829;   // the score view's Page Down
constexpr unsigned ID_SCROLL_TOP = 32830;         // Ctrl+Home
constexpr unsigned ID_SCROLL_BOTTOM = 32831;      // Ctrl+End
constexpr unsigned ID_SCROLL_PAGE_LEFT = 32832;   // Ctrl+Page Up
constexpr unsigned ID_SCROLL_PAGE_RIGHT = 32833;  // Ctrl+Page Down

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
