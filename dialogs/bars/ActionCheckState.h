#pragma once
// The check state the last update pass gave an action (0 off, 1 on, 2
// indeterminate); kept in the action's data so that a change repaints the
// widgets that show it.
class QAction;

int ActionCheckState(const QAction* action);
void SetActionCheckState(QAction* action, int check);
