#pragma once
// The one place where a modal window runs: the dialogs' and sheets' DoModal
// and the common dialogs (through dialogs/ModalRunner.h) and the message box
// (MessageBox.cpp) all end in RunModal. A run is scripted, for tests, or the
// window's own event loop, which waits for the user.
//
// The modal runner is the script tests set for the dialogs' runs. It is
// called with the window already created (a dialog's controls loaded, a
// sheet's start page active); it may change controls and members and switch
// pages, and answers IDOK or IDCANCEL, which the caller passes on to the
// window (a dialog's OnOK or OnCancel; a dialog also takes any other code, as
// from EndDialog). An empty function restores the modal run: the user's, or
// where a test program set one, the unscripted hook (UnscriptedModal.h).
#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog& dialog)>;
void SetModalRunner(ModalRunner runner);
// The runner, else the unscripted hook; empty in the program.
const ModalRunner& GetModalRunner();

// Runs the created window modally and returns what it ended with. With a
// script, the script answers in place of the user and respond passes the
// answer to the window unless the script already ended it; a window that
// stayed open (OK refused by a check) counts as cancelled, for the run is
// over. Without one, the window's event loop runs.
int RunModal(QDialog& window, const ModalRunner& script, const std::function<void(int answer)>& respond);
