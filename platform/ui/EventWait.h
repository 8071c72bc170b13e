#pragma once
// Waits in the event loop, handling only what needs no user: paints, timers
// and posted events, no input and no socket notices. For a window that must
// stay up a while (the splash) while nothing else may happen yet.
void WaitWithoutInput(int milliseconds);
