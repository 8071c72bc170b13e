#pragma once
// Where the placement (staff y values and bar-line reach) of a system plugs
// in, and where a replacement of the format can be installed (tests that
// only count formats). A null placement hook leaves the staves as they are;
// a null format hook runs the system's own layout.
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
