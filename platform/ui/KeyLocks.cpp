#include "platform/ui/KeyLocks.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {
std::function<CKeyLockState()>& Reader()
{
    static std::function<CKeyLockState()> reader;
    return reader;
}

#if QT_CONFIG(xcb)
bool NamedIndicator(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on != False;
}
#endif
}  // namespace

CKeyLockState ReadSystemKeyLocks()
{
    CKeyLockState state;
#if QT_CONFIG(xcb)
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return state;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return state;
    state.capsLock = NamedIndicator(display, "Caps Lock");
    state.numLock = NamedIndicator(display, "Num Lock");
    state.scrollLock = NamedIndicator(display, "Scroll Lock");
#endif
    return state;
}

CKeyLockState KeyLocks()
{
    const auto& reader = Reader();
    return reader ? reader() : ReadSystemKeyLocks();
}

void SetKeyLockReader(std::function<CKeyLockState()> reader) { Reader() = std::move(reader); }
