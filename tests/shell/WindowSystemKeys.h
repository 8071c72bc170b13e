#pragma once
// A key as the window system delivers it to the widget with the keyboard:
// first as a shortcut override (a shortcut of Qt's own may take it there),
// then as a key press and its release.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

extern bool Q_GUI_EXPORT qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                      const QString& text, bool autorep, ushort count);

inline void DeliverKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       const QString& text = QString())
{
    if (!qt_sendShortcutOverrideEvent(target, 0, key, modifiers, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}
