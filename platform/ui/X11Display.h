#pragma once
// The X server connection of the running program, where the keyboard's
// state is asked: null unless the program runs on the xcb platform. Xlib's
// own header defines names Qt uses; the files that include it do so after
// their Qt headers.
#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb)
struct _XDisplay;

_XDisplay* X11Display();
#endif
