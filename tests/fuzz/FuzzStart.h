#pragma once
// The start of a fuzz target that reads what the program reads: the
// application object on the offscreen platform (fonts and drawing need
// it), every message box answered OK (bad input is reported, and a report
// is no fault), and no music style loaded for a style a file names (not a
// target's business).
#include "document/Score.h"
#include "platform/ui/MessageBox.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>

inline void StartFuzzTarget(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept to the process's end and never destroyed: its destructor would
    // reach Qt's font caches, which are gone by then once a target has
    // loaded a font of its own.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    Score::SetStyleLoader([](const std::string&) {});
}
