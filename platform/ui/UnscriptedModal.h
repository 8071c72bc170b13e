#pragma once
// What a modal run that nobody scripted gets in place of a user. The
// program sets none: its dialogs wait for the user. A test program sets one
// that fails the test and answers Cancel, so that a dialog no test expected
// ends the test with its caption instead of waiting for ever; a test that
// drives the real modal loop (a timer that clicks) sets none while it runs.
// The dialogs' modal runner falls back to it when no script is set.
#include <functional>

class QDialog;

using UnscriptedModalHook = std::function<int(QDialog& dialog)>;
// Returns the previous hook.
UnscriptedModalHook SetUnscriptedModalHook(UnscriptedModalHook hook);
const UnscriptedModalHook& GetUnscriptedModalHook();
