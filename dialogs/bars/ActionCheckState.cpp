#include "dialogs/bars/ActionCheckState.h"

#include <QAction>

int ActionCheckState(const QAction* action)
{
    bool ok = false;
    const int state = action->data().toInt(&ok);
    return ok ? state : 0;
}

void SetActionCheckState(QAction* action, int check)
{
    if (check != 0 && !action->isCheckable())
        action->setCheckable(true);
    // Indeterminate shows as checked in menus; bars read the data.
    if (action->isChecked() != (check != 0))
        action->setChecked(check != 0);
    if (ActionCheckState(action) != check || !action->data().isValid())
        action->setData(check);
}
