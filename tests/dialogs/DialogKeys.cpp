#include "tests/dialogs/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

// Qt's own entry for a key press that may be a shortcut, as the window
// system delivers it.
extern bool Q_GUI_EXPORT qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                      const QString& text, bool autorep, ushort count);

void PressKey(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (qt_sendShortcutOverrideEvent(focus, 0, key, modifiers, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(focus, &press);
    if (QWidget* still = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(still, &release);
    }
}

void Show(QDialog& window)
{
    window.setResult(0);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

std::vector<QWidget*> FocusTakers(QDialog& window)
{
    std::vector<QWidget*> found;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->window() == &window && w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(&window)
            && !w->geometry().isEmpty() && !w->focusProxy())
            found.push_back(w);
    return found;
}
