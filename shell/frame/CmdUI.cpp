#include "shell/frame/CmdUI.h"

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
