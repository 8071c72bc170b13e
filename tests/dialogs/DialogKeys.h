#pragma once
// Keys as the window system delivers them to a dialog, and the controls of
// a dialog that take the focus, for tests that press a key with the focus
// on every control in turn.
#include <QDialog>
#include <QString>

#include <vector>

// A key as the window system delivers it: a shortcut first, else a press
// and a release, at the focus widget and up to its parents while ignored.
void PressKey(int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Shows the window as the active one, its result cleared.
void Show(QDialog& window);

// The controls that take the focus, in the order of the window's children.
std::vector<QWidget*> FocusTakers(QDialog& window);
