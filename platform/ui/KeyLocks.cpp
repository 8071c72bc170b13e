#include "platform/ui/KeyLocks.h"

#include "platform/ui/X11Display.h"

#include <QGuiApplication>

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

std::function<bool(bool)>& LightWriter()
{
    static std::function<bool(bool)> writer;
    return writer;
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
    Display* display = X11Display();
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

bool SetSystemScrollLockLight(bool on)
{
#if QT_CONFIG(xcb)
    Display* display = X11Display();
    if (!display)
        return false;
    const Atom atom = XInternAtom(display, "Scroll Lock", True);
    if (atom == None)
        return false;
    const bool done = XkbSetNamedIndicator(display, atom, True, on ? True : False, False, nullptr) != False;
    XFlush(display);
    return done;
#else
    (void)on;
    return false;
#endif
}

bool SetScrollLockLight(bool on)
{
    const auto& writer = LightWriter();
    return writer ? writer(on) : SetSystemScrollLockLight(on);
}

void SetScrollLockLightWriter(std::function<bool(bool on)> writer) { LightWriter() = std::move(writer); }
