#pragma once
// Which of the two Shift keys are held now. A key's release goes to the
// window that has the focus then, so a view that lost the focus while a
// Shift key was down asks again when it gets the focus back. Under X11 the
// server's key map answers for each key; elsewhere only whether some Shift
// key is held is known, and when one is, not which.
#include <functional>

struct CShiftKeyState {
    bool known = false;  // false: a Shift key is held, which one is not known
    bool left = false;
    bool right = false;
    bool operator==(const CShiftKeyState&) const = default;
};

// The state as the window system reports it now.
CShiftKeyState ReadSystemShiftKeys();

// The state through the installed reader (ReadSystemShiftKeys unless a test
// installed its own; an empty function restores the system reader).
CShiftKeyState ShiftKeys();
void SetShiftKeyReader(std::function<CShiftKeyState()> reader);
