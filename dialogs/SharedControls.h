#pragma once
// Small helpers that many dialogs share: combo boxes filled from runs of
// string-table entries, control texts from string ids, and the face of
// owner-drawn bitmap buttons.
#include "platform/Geometry.h"

class CControlHost;
class CDC;
class QImage;

// Appends the string-table texts firstId .. firstId + count - 1 to the combo
// box, each through SubstituteUiText (a sorted combo sorts them). An id the
// table lacks gives an empty entry. False when the host has no combo box of
// that id.
bool FillComboFromStringTable(CControlHost* host, int comboId, unsigned firstId, int count);

// Sets the control's text to the string-table text, without substitution
// (empty when the table lacks the id).
void SetDlgItemTextFromId(CControlHost* host, int controlId, unsigned stringId);

// The face of an owner-drawn bitmap button: the button-face colour, a sunken
// or raised edge, and the image of imageSize at source in bitmap, centred
// (one pixel right and down while pressed).
void DrawBitmapButton(CDC* dc, const CRect& rect, bool pressed, const QImage& bitmap,
                      const CPoint& source, const CSize& imageSize);
