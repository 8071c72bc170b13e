#pragma once
// System braces and square brackets, left of x from top to bottom, all in
// document units; the view mapping takes them to the device.
#include "platform/Color.h"

#include "platform/Geometry.h"

class CDC;
class CViewMapping;

// The thirteen outline points of a curly brace in document units (start,
// then four Bézier segments); false when the brace is too short to draw
// (4 line spacings or less).
bool GetBraceOutline(int lineSpacing, int x, int top, int bottom, CPoint points[13]);

// kind 1: curly brace; kind 0: square bracket (shaped by the style's Bracket
// values). colour 0 means black.
void DrawBrace(CDC* dc, int lineSpacing, int x, int top, int bottom, const CViewMapping& mapping, int kind,
               COLORREF color);
