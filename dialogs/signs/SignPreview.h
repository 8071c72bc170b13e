#pragma once
// What the previews of the clef, key and time-signature pages share: the
// music font at a pixel em height, and the five lines of a staff.
#include "platform/dc/GdiObjects.h"

class CDC;

// The music font "Melvora3" with an em height of height pixels (one em is
// four staff spaces).
LOGFONT PreviewMusicFont(int height);
// Five black lines from left to right, the first at top, gap pixels apart.
void DrawPreviewStaff(CDC& dc, int left, int right, int top, int gap);
