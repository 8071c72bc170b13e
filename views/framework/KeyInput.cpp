#include "views/framework/KeyInput.h"

#include "platform/text/Cp1252.h"

#include <algorithm>

namespace {

// X11 key symbols of the two Shift keys.
constexpr quint32 kXkShiftL = 0xFFE1;
constexpr quint32 kXkShiftR = 0xFFE2;
// X11 key codes of the same keys, for platforms that give no key symbol.
constexpr quint32 kX11ShiftL = 50;
constexpr quint32 kX11ShiftR = 62;

bool IsExtendedKey(int key, bool keypad)
{
    switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return !keypad;
    case Qt::Key_Enter:
    case Qt::Key_NumLock:
        return true;
    case Qt::Key_Slash:
        return keypad;
    default:
        return false;
    }
}

bool IsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

}  // namespace

unsigned VirtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return unsigned('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + unsigned(key - Qt::Key_0) : unsigned('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + unsigned(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : unsigned('8');
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Comma: return keypad ? VK_DECIMAL : VK_OEM_COMMA;
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

CKeyMessage TranslateKeyEvent(const QKeyEvent& event)
{
    CKeyMessage m;
    m.vk = VirtualKeyOf(event);
    m.modifiers = event.modifiers();
    // Backtab is Tab with Shift, whatever the platform reported.
    if (event.key() == Qt::Key_Backtab)
        m.modifiers |= Qt::ShiftModifier;
    m.repeat = std::max(1, int(event.count()));
    const bool release = event.type() == QEvent::KeyRelease;
    if (event.key() == Qt::Key_Shift) {
        const quint32 sym = event.nativeVirtualKey();
        const quint32 code = event.nativeScanCode();
        if (sym == kXkShiftR || (sym != kXkShiftL && code == kX11ShiftR))
            m.flags |= SCAN_RIGHT_SHIFT;
        else if (sym == kXkShiftL || code == kX11ShiftL)
            m.flags |= SCAN_LEFT_SHIFT;
        else
            m.flags |= SCAN_LEFT_SHIFT;  // a platform that cannot tell: the usual one
    }
    if (IsExtendedKey(event.key(), event.modifiers() & Qt::KeypadModifier))
        m.flags |= KF_EXTENDED;
    if (m.modifiers & Qt::AltModifier)
        m.flags |= KF_ALTDOWN;
    if (event.isAutoRepeat())
        m.flags |= KF_REPEAT;
    if (release) {
        m.flags |= KF_UP | KF_REPEAT;
        return m;
    }
    if ((m.modifiers & Qt::AltModifier) && !(m.modifiers & Qt::ControlModifier) && !IsModifierKey(event.key())) {
        m.system = true;
        return m;
    }
    const QString text = event.text();
    if (text.isEmpty()) {
        // Keys whose character Qt leaves out but the views expect.
        switch (event.key()) {
        case Qt::Key_Backspace: m.chars = "\x08"; break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: m.chars = "\x09"; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: m.chars = "\x0D"; break;
        case Qt::Key_Escape: m.chars = "\x1B"; break;
        default: break;
        }
        return m;
    }
    for (char32_t c : text.toUcs4()) {
        // Characters outside the code page are dropped, not turned into '?'.
        const int byte = UnicodeToCp1252(c);
        if (byte >= 0)
            m.chars.push_back(char(byte));
    }
    return m;
}
