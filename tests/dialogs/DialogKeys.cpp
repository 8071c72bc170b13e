#include "tests/dialogs/DialogKeys.h"

#include "tests/shell/WindowSystemKeys.h"

#include <QApplication>

#include <gtest/gtest.h>

void PressKey(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    DeliverKey(focus, key, modifiers, text);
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
