#include "platform/ui/ShiftKeys.h"

#include "platform/ui/X11Display.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace {

std::function<CShiftKeyState()>& Reader()
{
    static std::function<CShiftKeyState()> reader;
    return reader;
}

#if QT_CONFIG(xcb)
bool KeyDown(Display* display, const char keys[32], KeySym symbol)
{
    const KeyCode code = XKeysymToKeycode(display, symbol);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}
#endif

}  // namespace

CShiftKeyState ReadSystemShiftKeys()
{
#if QT_CONFIG(xcb)
    if (Display* display = X11Display()) {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        return {true, KeyDown(display, keys, XK_Shift_L), KeyDown(display, keys, XK_Shift_R)};
    }
#endif
    CShiftKeyState state;
    state.known = !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    return state;
}

CShiftKeyState ShiftKeys()
{
    const auto& reader = Reader();
    return reader ? reader() : ReadSystemShiftKeys();
}

void SetShiftKeyReader(std::function<CShiftKeyState()> reader) { Reader() = std::move(reader); }
