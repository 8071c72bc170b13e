#pragma once
// Where the placement (staff y values and bar-line reach) and the format
// (timing, bar and beam grouping, spacing, justification) of a system plug
// in. The layout code installs both at start-up; a null hook restores the
// stand-in: placement leaves the staves as they are, formatting clears the
// format-pending flag.
//
// The drawing of a system's joins (braces, brackets, opening line, bar
// number) plugs in the same way; the staff's off-screen repaint calls it.
class CDC;
class CSystem;
class CViewMapping;
struct CRect;

using SystemLayoutHook = void (*)(CSystem& system);
using SystemJoinsHook = void (*)(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping);

void SetSystemPlacementHook(SystemLayoutHook hook);
void SetSystemFormatHook(SystemLayoutHook hook);
void SetSystemJoinsHook(SystemJoinsHook hook);
// Runs the installed joins drawing; nothing without one.
void DrawSystemJoins(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping);
