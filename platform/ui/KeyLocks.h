#pragma once
// The state of the keyboard's lock keys (Caps Lock, Num Lock, Scroll Lock).
// Under X11 the server's keyboard indicators answer; where the state cannot
// be known (offscreen, Wayland, no keyboard extension) every lock reads off.
#include <functional>

struct CKeyLockState {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
    bool operator==(const CKeyLockState&) const = default;
};

// The state as the window system reports it now.
CKeyLockState ReadSystemKeyLocks();

// The state through the installed reader (ReadSystemKeyLocks unless a test
// installed its own; an empty function restores the system reader).
CKeyLockState KeyLocks();
void SetKeyLockReader(std::function<CKeyLockState()> reader);

// Switches the Scroll Lock light (the server's indicator) on or off; false
// where it cannot be switched. Through the installed writer, as above.
bool SetScrollLockLight(bool on);
bool SetSystemScrollLockLight(bool on);
void SetScrollLockLightWriter(std::function<bool(bool on)> writer);
