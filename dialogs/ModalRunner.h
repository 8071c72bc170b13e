#pragma once
// The dialogs' modal runs: the two bases' DoModal and RunCommonDialog
// (CommonDialogs.h) run a created dialog through RunDialogModal, which hands
// it to the one modal run (platform/ui/ModalRun.h) with the script tests set
// there (SetModalRunner), or the unscripted hook where a test program set one.
#include "platform/ui/ModalRun.h"

#include <functional>

class QDialog;

// The dialog's run, scripted or the user's; respond passes a script's answer
// on to the dialog (see RunModal). Returns what the dialog ended with.
int RunDialogModal(QDialog& dialog, const std::function<void(int answer)>& respond);
