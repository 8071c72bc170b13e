#pragma once
// Keyboard input in the shape the views expect: a key press is a key-down
// message with a virtual key code, a repeat count and flags, followed by a
// character message for each character it types (Windows-1252); a release
// is a key-up message. Auto-repeat releases are dropped, so a held key gives
// one key-up.
#include <QKeyEvent>

#include <string>

// Virtual key codes (letters and digits are their upper-case ASCII codes).
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_MENU = 0x12;
constexpr unsigned VK_PAUSE = 0x13;
constexpr unsigned VK_CAPITAL = 0x14;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_NUMPAD0 = 0x60;
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DECIMAL = 0x6E;
constexpr unsigned VK_DIVIDE = 0x6F;
constexpr unsigned VK_F1 = 0x70;
constexpr unsigned VK_NUMLOCK = 0x90;
constexpr unsigned VK_SCROLL = 0x91;
constexpr unsigned VK_OEM_1 = 0xBA;       // ;
constexpr unsigned VK_OEM_PLUS = 0xBB;    // = +
constexpr unsigned VK_OEM_COMMA = 0xBC;
constexpr unsigned VK_OEM_MINUS = 0xBD;
constexpr unsigned VK_OEM_PERIOD = 0xBE;
constexpr unsigned VK_OEM_2 = 0xBF;       // / ?
constexpr unsigned VK_OEM_3 = 0xC0;       // ` ~
constexpr unsigned VK_OEM_4 = 0xDB;       // [
constexpr unsigned VK_OEM_5 = 0xDC;       // backslash
constexpr unsigned VK_OEM_6 = 0xDD;       // ]
constexpr unsigned VK_OEM_7 = 0xDE;       // '
constexpr unsigned VK_OEM_102 = 0xE2;     // < > of European keyboards

// Flags of the key messages: the scan code in the low byte, then these.
constexpr unsigned KF_EXTENDED = 0x0100;
constexpr unsigned KF_ALTDOWN = 0x2000;
constexpr unsigned KF_REPEAT = 0x4000;
constexpr unsigned KF_UP = 0x8000;
// Scan codes the views tell apart: the left and the right Shift key.
constexpr unsigned SCAN_LEFT_SHIFT = 0x2A;
constexpr unsigned SCAN_RIGHT_SHIFT = 0x36;

struct CKeyMessage {
    unsigned vk = 0;      // 0: a key without a virtual key code
    unsigned repeat = 1;
    unsigned flags = 0;
    Qt::KeyboardModifiers modifiers;
    // Windows-1252 bytes of the character messages, in order.
    std::string chars;
    // A press with Alt (without Ctrl, which with Alt types AltGr's
    // characters) of a key that is no modifier: a menu or command key,
    // neither a key nor characters of the view. Its release is a key-up.
    bool system = false;
};

// The messages of one key event (press or release).
CKeyMessage TranslateKeyEvent(const QKeyEvent& event);
unsigned VirtualKeyOf(const QKeyEvent& event);
