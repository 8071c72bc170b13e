#pragma once
// The system's choosers as the dialogs use them: Qt's colour dialog stands
// in for the colour common dialog, and CFontChooseDialog (FontChooser.h)
// for the font common dialog. Both run through RunCommonDialog, so tests
// script them with the modal runner like every other dialog.
#include "platform/Color.h"

class QDialog;
class QWidget;

// Runs the dialog modally, or through the modal runner (dialogs/
// ModalRunner.h) when one is set. True when it ended with OK.
bool RunCommonDialog(QDialog& dialog);

// The colour dialog, starting at initial (the colour pages always start it
// at black). True with chosen set on OK; chosen is left alone on Cancel.
bool ChooseColor(COLORREF initial, COLORREF& chosen, QWidget* parent = nullptr);
