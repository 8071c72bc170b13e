#pragma once
// The music font of a staff with a given line distance: four line distances
// to the em, so one glyph set serves every staff size. The staff drawing
// selects it for its passes, and graphic objects that draw music glyphs of
// their own (tuplet numbers, trill lines) make the same font so they match
// the staff and also draw right where no staff pass selected one.
#include "model/fonts/FontRecord.h"

// The record of the music font for a line distance (1/100 mm).
CFontRecord StaffMusicFontRecord(int lineDistance);
