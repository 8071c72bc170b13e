#pragma once
// Where replacements of a system's placement (staff y values and bar-line
// reach), format and joins drawing can be installed, for tests that only
// count the calls. With no hook installed the system's own placement,
// layout and joins drawing run. The staff's off-screen repaint draws the
// joins through DrawSystemJoins.
class CDC;
class CSystem;
class CViewMapping;
struct CRect;

using SystemLayoutHook = void (*)(CSystem& system);
using SystemJoinsHook = void (*)(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping);

void SetSystemPlacementHook(SystemLayoutHook hook);
void SetSystemFormatHook(SystemLayoutHook hook);
void SetSystemJoinsHook(SystemJoinsHook hook);
// Runs the installed joins drawing, else CSystem::DrawJoins.
void DrawSystemJoins(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping);
