/*
 * Sends Qt key events straight to a grid view and checks the Windows-style messages it makes of
 * them: key down, character and key up, with code, repeat count and flags. KeyView appends what
 * its three handlers get to one log, in order of arrival, and the tests compare that log. Since
 * the log grows as long as the view lives, tests with several cases clear it in between. The last
 * test reads no log: it checks which keys the view claims before Qt looks for a shortcut.
 */
#include "MapViewFixture.h"

#include "views/framework/KeyInput.h"

#include <QKeyEvent>

#include <string>
#include <vector>

namespace {

// The handlers do not call the base, so a key has no effect here beyond its entry in the log.
class KeyView : public GridView {
public:
    using GridView::GridView;
    struct Message {
        char kind;  // 'D' down, 'C' char, 'U' up
        unsigned code, repeat, flags;
        // Compares all four fields, so a comparison of whole messages also pins repeat count and
        // flags.
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> log;
    void OnKeyDown(unsigned c, unsigned r, unsigned f) override { log.push_back({'D', c, r, f}); }
    void OnChar(unsigned c, unsigned r, unsigned f) override { log.push_back({'C', c, r, f}); }
    void OnKeyUp(unsigned c, unsigned r, unsigned f) override { log.push_back({'U', c, r, f}); }
};

// Lets gtest print a failed comparison readably. Hex stays set on a stream, hence the return to
// decimal at the end; a space character reads "C 20 r1 f0".
std::ostream& operator<<(std::ostream& os, const KeyView::Message& m)
{
    return os << m.kind << " " << std::hex << m.code << " r" << m.repeat << " f" << m.flags << std::dec;
}

// The view has no parent and is never shown. Events go to it directly, so no test here depends on
// window focus.
class MapViewKeyTest : public ::testing::Test {
protected:
    void Press(int key, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text, autoRepeat);
        // sendEvent delivers before it returns and does not take ownership, so the event can live
        // on the stack and the log is complete on the next line.
        QApplication::sendEvent(&view, &e);
    }
    void Release(int key, Qt::KeyboardModifiers mods, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
        QApplication::sendEvent(&view, &e);
    }
    KeyView view{nullptr};
};

TEST_F(MapViewKeyTest, APressIsKeyDownThenItsCharacters)
{
    Press(Qt::Key_C, Qt::NoModifier, "c");
    // Shift changes the character only: the key code stays 'C' and the flags stay 0.
    Press(Qt::Key_C, Qt::ShiftModifier, "C");
    Press(Qt::Key_5, Qt::NoModifier, "5");
    Press(Qt::Key_Plus, Qt::ShiftModifier, "+");
    Press(Qt::Key_Space, Qt::NoModifier, " ");
    using M = KeyView::Message;
    // Five presses give ten messages, a key down directly followed by its character. Nothing is
    // released, so there is no 'U'.
    const std::vector<M> want = {
        {'D', 'C', 1, 0},    {'C', 'c', 1, 0}, {'D', 'C', 1, 0}, {'C', 'C', 1, 0},
        {'D', '5', 1, 0},    {'C', '5', 1, 0}, {'D', VK_OEM_PLUS, 1, 0}, {'C', '+', 1, 0},
        {'D', VK_SPACE, 1, 0}, {'C', ' ', 1, 0},
    };
    EXPECT_EQ(view.log, want);
}

// A key with Alt is a menu or command key: what no menu or command took
// reaches the view neither as a key nor as a character, and its release
// neither. The Alt key itself and the other modifier keys still come down,
// the release of a key pressed without Alt comes up, and Ctrl with Alt
// (AltGr's characters on some keyboards) types as before.
TEST_F(MapViewKeyTest, AKeyWithAltIsNoKeyAndNoCharacterOfTheView)
{
    using M = KeyView::Message;
    Press(Qt::Key_Alt, Qt::AltModifier, QString());
    Press(Qt::Key_C, Qt::AltModifier, "c");
    Press(Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier, "C");
    Press(Qt::Key_4, Qt::AltModifier, "4");
    Press(Qt::Key_Space, Qt::AltModifier, " ");
    Release(Qt::Key_C, Qt::AltModifier);
    // Alt was let go before the 4. The release has no Alt, yet it must stay out because its press
    // did: the modifiers of the release alone cannot decide.
    Release(Qt::Key_4, Qt::NoModifier);
    ASSERT_EQ(view.log.size(), 1u);
    EXPECT_EQ(view.log[0].kind, 'D');
    EXPECT_EQ(view.log[0].code, VK_MENU);
    view.log.clear();
    Press(Qt::Key_D, Qt::NoModifier, "d");
    // The reverse case: D went down without Alt, so its release comes up although Alt is held by
    // then. The log is key down, character, key up.
    Release(Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(view.log.size(), 3u);
    EXPECT_EQ(view.log[2].kind, 'U');
    EXPECT_EQ(view.log[2].code, unsigned('D'));
    view.log.clear();
    Press(Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier, QString());
    ASSERT_EQ(view.log.size(), 1u);
    EXPECT_EQ(view.log[0].code, VK_SHIFT);
    view.log.clear();
    Press(Qt::Key_Q, Qt::AltModifier | Qt::ControlModifier, "@");
    ASSERT_EQ(view.log.size(), 2u);
    // The character gets through with Ctrl and Alt, but its flags still tell that Alt is down.
    EXPECT_EQ(view.log[1], (M{'C', '@', 1, KF_ALTDOWN}));
}

TEST_F(MapViewKeyTest, ControlKeysTypeTheirCharactersWhenQtGivesNone)
{
    const struct {
        int key;
        unsigned vk, ch;
    } cases[] = {{Qt::Key_Backspace, VK_BACK, 8}, {Qt::Key_Tab, VK_TAB, 9},
                 {Qt::Key_Return, VK_RETURN, 13}, {Qt::Key_Escape, VK_ESCAPE, 27}};
    for (const auto& c : cases) {
        view.log.clear();
        // With no text in the event the character has to come from the key itself, such as 13 for
        // Return.
        Press(c.key, Qt::NoModifier, QString());
        ASSERT_EQ(view.log.size(), 2u) << c.vk;
        EXPECT_EQ(view.log[0].code, c.vk);
        EXPECT_EQ(view.log[1].kind, 'C');
        EXPECT_EQ(view.log[1].code, c.ch);
    }
    // Navigation keys type nothing and carry the extended flag.
    view.log.clear();
    Press(Qt::Key_Home, Qt::NoModifier, QString());
    ASSERT_EQ(view.log.size(), 1u);
    EXPECT_EQ(view.log[0].code, VK_HOME);
    EXPECT_TRUE(view.log[0].flags & KF_EXTENDED);
    // Backtab is Tab with Shift.
    view.log.clear();
    Press(Qt::Key_Backtab, Qt::ShiftModifier, QString());
    ASSERT_EQ(view.log.size(), 2u);
    EXPECT_EQ(view.log[0].code, VK_TAB);
    // The key code no longer tells Backtab from Tab, so Shift has to be readable from the view's
    // modifiers.
    EXPECT_TRUE(view.GetKeyModifiers() & Qt::ShiftModifier);
    // A keypad digit is its own key.
    view.log.clear();
    Press(Qt::Key_3, Qt::KeypadModifier, "3");
    EXPECT_EQ(view.log.at(0).code, VK_NUMPAD0 + 3);
}

TEST_F(MapViewKeyTest, AHeldKeyGivesOneKeyUp)
{
    Press(Qt::Key_O, Qt::NoModifier, "o");
    // Auto-repeat arrives here as pairs of release and press, both marked as repeats. The two
    // marked releases must vanish and the two marked presses carry KF_REPEAT; only the last,
    // unmarked release comes up.
    Release(Qt::Key_O, Qt::NoModifier, true);
    Press(Qt::Key_O, Qt::NoModifier, "o", true);
    Release(Qt::Key_O, Qt::NoModifier, true);
    Press(Qt::Key_O, Qt::NoModifier, "o", true);
    Release(Qt::Key_O, Qt::NoModifier, false);
    int ups = 0, downs = 0, repeats = 0;
    for (const auto& m : view.log) {
        ups += m.kind == 'U';
        downs += m.kind == 'D';
        repeats += m.kind == 'D' && (m.flags & KF_REPEAT);
    }
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(view.log.back().kind, 'U');
    EXPECT_EQ(view.log.back().code, unsigned('O'));
}

TEST_F(MapViewKeyTest, LeftAndRightShiftAreToldApart)
{
    const struct {
        quint32 scan, sym;
        unsigned want;
    } cases[] = {{50, 0xFFE1, SCAN_LEFT_SHIFT}, {62, 0xFFE2, SCAN_RIGHT_SHIFT}, {62, 0, SCAN_RIGHT_SHIFT},
                 {50, 0, SCAN_LEFT_SHIFT}};
    for (const auto& c : cases) {
        view.log.clear();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, c.scan, c.sym, 0);
        QApplication::sendEvent(&view, &e);
        ASSERT_EQ(view.log.size(), 1u);
        EXPECT_EQ(view.log[0].code, VK_SHIFT);
        // The low byte of the flags holds the scan code; the key code is VK_SHIFT for both sides.
        EXPECT_EQ(view.log[0].flags & 0xFF, c.want) << c.scan;
    }
}

TEST_F(MapViewKeyTest, TypedTextIsWindows1252AndTheRestIsDropped)
{
    // The key is unknown, so the character can only come from the text. The euro sign is 0x80 in
    // Windows-1252 and a umlaut 0xE4; omega has no place there and gives no character.
    Press(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xE2\x82\xAC"));  // euro sign
    Press(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xC3\xA4"));      // a umlaut
    Press(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xCF\x89"));      // omega
    std::vector<unsigned> chars;
    for (const auto& m : view.log)
        if (m.kind == 'C')
            chars.push_back(m.code);
    EXPECT_EQ(chars, (std::vector<unsigned>{0x80, 0xE4}));
}

// Qt asks with ShortcutOverride before it looks for a shortcut. A widget that accepts gets the key
// as an ordinary press; an ignored one remains free for menus and commands.
TEST_F(MapViewKeyTest, TheViewsKeysAreNotShortcuts)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool own;
    } cases[] = {{Qt::Key_C, Qt::NoModifier, true},          {Qt::Key_C, Qt::ShiftModifier, true},
                 {Qt::Key_Insert, Qt::NoModifier, true},     {Qt::Key_Period, Qt::NoModifier, true},
                 {Qt::Key_S, Qt::ControlModifier, false},    {Qt::Key_F12, Qt::NoModifier, false},
                 {Qt::Key_Home, Qt::ControlModifier, false}, {Qt::Key_X, Qt::AltModifier, false}};
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::ShortcutOverride, c.key, c.mods);
        // A new event counts as accepted, so it is ignored first: accepted afterwards means that
        // the view took it.
        e.ignore();
        QApplication::sendEvent(&view, &e);
        EXPECT_EQ(e.isAccepted(), c.own) << c.key;
    }
}

}  // namespace
