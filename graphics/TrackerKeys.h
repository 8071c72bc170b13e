#pragma once
// Whether the Alt key is held while a handle is dragged: lines snap to the
// axis, rectangles become squares, a slur's other control point mirrors
// the dragged one. The key is read as the drag moves, from the keyboard's
// state at that moment (many window managers take Alt+drag for moving
// windows; the snap then needs Alt pressed after the drag has begun).
// Tests put their own answer in place.
#include <functional>

bool IsTrackerAltDown();
// An empty function restores the keyboard's state.
void SetTrackerAltSource(std::function<bool()> source);
