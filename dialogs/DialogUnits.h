#pragma once
// Dialog units: templates give rectangles in units of the dialog font, a
// quarter of its average character width across and an eighth of its
// character height down, so a dialog grows with its font and its texts keep
// fitting their controls.
#include "platform/Geometry.h"

#include <QFont>

// The font every dialog, page and sheet uses: the desktop's general font.
QFont DialogFont();

// The dialog base units of a font in pixels: cx the average width of the
// Latin letters (rounded), cy the character height (ascent plus descent).
CSize DialogBaseUnits(const QFont& font);

// A rectangle in dialog units of the font to pixels.
CRect MapDialogUnits(const QFont& font, const CRect& dlu);
