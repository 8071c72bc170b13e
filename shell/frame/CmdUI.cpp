#include "shell/frame/CmdUI.h"

#include <QAction>

void CCmdUI::Enable(bool on)
{
    m_bEnableChanged = true;
    m_bEnabled = on;
}

void CCmdUI::SetCheck(int check)
{
    m_bCheckChanged = true;
    m_nCheck = (check < 0 || check > 2) ? 1 : check;
}

void CCmdUI::SetRadio(bool on)
{
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(const std::string& text)
{
    m_bTextChanged = true;
    m_strText = text;
}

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
