#pragma once
// The system's choosers as the dialogs use them: Qt's colour dialog stands
// in for the colour common dialog, CFontChooseDialog (FontChooser.h) for the
// font common dialog and Qt's file dialog for the open and save dialogs. All
// run through RunCommonDialog, so tests script them with the modal runner
// like every other dialog.
#include "platform/Color.h"

#include <QString>

#include <optional>

class QDialog;
class QWidget;

// Runs the dialog modally, or through the modal runner (dialogs/
// ModalRunner.h) when one is set. True when it ended with OK.
bool RunCommonDialog(QDialog& dialog);

// The colour dialog, starting at initial (the colour pages always start it
// at black). True with chosen set on OK; chosen is left alone on Cancel.
bool ChooseColor(COLORREF initial, COLORREF& chosen, QWidget* parent = nullptr);

// A file to open or to save.
struct CFileChooserRequest {
    QWidget* parent = nullptr;  // the active window when null
    QString title;
    QString start;              // the folder or file it opens at
    QString filter;             // "name (pattern);;name (pattern)"
    QString defaultSuffix;      // without the dot
    bool save = false;          // a save dialog, which asks before replacing
    bool mustExist = true;      // opening: only a file that exists
    bool qtDialog = false;      // Qt's own dialog, never the desktop's
};
// The file chosen, or nothing when cancelled; nothing without a widget
// application, where nobody could choose.
std::optional<QString> RunFileChooser(const CFileChooserRequest& request);
