#pragma once
// Process-wide switches of the drawing primitives. The user-interface thread
// alone sets and reads them; whoever changes one restores it afterwards.
//
// The smoothing settings, the clipped-metafile flag and the bar-lines-as-
// pen-lines flag belong to the application state (CAppState); the
// accessors below read them from there so that the primitives have one
// place to ask.

// Shapes are built with the device context's path (on, the default) or with
// the outline builder's own point list (off; the metafile copy to the
// clipboard wants plain polygons). Returns the previous mode.
bool IsGdiPathMode();
bool SetGdiPathMode(bool on);

// Set while a page is rendered for the bitmap export: no anti-aliasing and
// no clip regions. Returns the previous value.
bool IsRenderingForExport();
bool SetRenderingForExport(bool on);

// Set while a metafile is rendered with a clip region selected: a beam's own
// clip is then undone by restoring a saved state. Returns the previous value.
bool IsMetafileClipped();
bool SetMetafileClipped(bool on);

// While a page's graphics are drawn: the page number that page-number
// texts show. Off outside page drawing.
void SetPageNumberInForce(bool on, int number);
bool PageNumberInForce();
int CurrentPageNumber();

// From the application state.
bool SmoothBeamsEnabled();      // sloped beams anti-aliased on screen
bool SmoothSlursEnabled();      // slurs anti-aliased on screen
int SmoothDarkLevel();          // grey of a fully covered edge pixel
int SmoothLightLevel();         // grey of an uncovered edge pixel
bool MetafileClipInForce();     // a metafile with a clip region is being rendered
bool BarLinesAsPenLines();      // stems and bar lines as wide pen lines (metafile copy)
