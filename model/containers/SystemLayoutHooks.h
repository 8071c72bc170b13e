#pragma once
// Where tests that only count the calls install replacements of a system's
// placement (staff y values and bar-line reach), format and joins drawing.
// With none installed the system's own placement, layout and joins drawing
// run: CSystem::PlaceStaves (model/layout/SystemPlacement.cpp) and
// CSystem::Format (model/layout/SystemFormat.cpp) ask for a test's
// replacement first. The staff's off-screen repaint draws the joins through
// DrawSystemJoins.
class CDC;
class CSystem;
class CViewMapping;
struct CRect;

using SystemLayoutHook = void (*)(CSystem& system);
using SystemJoinsHook = void (*)(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping);

void SetSystemPlacementHook(SystemLayoutHook hook);
void SetSystemFormatHook(SystemLayoutHook hook);
void SetSystemJoinsHook(SystemJoinsHook hook);
// The replacement a test installed, or null.
SystemLayoutHook TestPlacementReplacement();
SystemLayoutHook TestFormatReplacement();
// Runs the installed joins drawing, else CSystem::DrawJoins.
void DrawSystemJoins(const CSystem& system, CDC& dc, const CRect& clip, const CViewMapping& mapping);
