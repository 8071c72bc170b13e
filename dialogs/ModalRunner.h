#pragma once
// Every modal run of a dialog or a property sheet goes through its base's
// DoModal. Tests script those runs through one runner: it is called with the
// dialog or sheet already created (controls loaded, a sheet's start page
// active); it may change controls and members and switch pages, and answers
// IDOK or IDCANCEL, which then goes through the dialog's own OnOK or
// OnCancel (a dialog also takes any other code, as from EndDialog). An
// empty function restores the modal run: the user's, or where a test
// program set one, the unscripted hook (platform/ui/UnscriptedModal.h).
#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog& dialog)>;
void SetModalRunner(ModalRunner runner);
const ModalRunner& GetModalRunner();

// For the dialog bases: the scripted run of a created dialog. respond
// passes the runner's answer to the dialog unless the script already ended
// it. Returns what the dialog ended with; a dialog that stayed open (OK
// refused by a check) counts as cancelled, for the run is over.
int RunScripted(QDialog& dialog, const std::function<void(int answer)>& respond);
