#include "dialogs/TriStateButton.h"

#include "dialogs/ControlHost.h"
#include "dialogs/DataExchange.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>

CTriStateCheckBox::CTriStateCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setTristate(true);
}

int CTriStateCheckBox::GetCheck() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CTriStateCheckBox::SetCheck(int state)
{
    setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

int CTriStateCheckBox::NextState() const
{
    const int s = GetCheck();
    return m_bTriState ? (s + 2) % 3 : (s + 1) % 2;
}

void CTriStateCheckBox::nextCheckState()
{
    // Qt calls this before it reports the click; the state moves only after
    // the report, so that the parent's handler sees the old state.
    m_bClicked = true;
}

void CTriStateCheckBox::AdvanceIfClicked()
{
    if (m_bClicked) {
        m_bClicked = false;
        SetCheck(NextState());
    }
}

void CTriStateCheckBox::mouseReleaseEvent(QMouseEvent* e)
{
    m_bClicked = false;
    QCheckBox::mouseReleaseEvent(e);
    AdvanceIfClicked();
}

void CTriStateCheckBox::keyReleaseEvent(QKeyEvent* e)
{
    m_bClicked = false;
    QCheckBox::keyReleaseEvent(e);
    AdvanceIfClicked();
}

bool CTriStateCheckBox::event(QEvent* e)
{
    // A mnemonic clicks the box as a mouse click would; Qt's own route goes
    // through a delayed click that would bypass the cycle.
    if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
        setFocus(Qt::ShortcutFocusReason);
        m_bClicked = false;
        click();
        AdvanceIfClicked();
        return true;
    }
    return QCheckBox::event(e);
}

bool CTriStateButton::SubclassDlgItem(int id, CControlHost* host)
{
    m_control = host ? host->GetDlgItemAs<CTriStateCheckBox>(id) : nullptr;
    if (m_control)
        m_control->SetTriStateMode(m_bTriState);
    return m_control != nullptr;
}

void DDX_TriStateCheck(CDataExchange* pDX, int id, CTriStateButton& button)
{
    pDX->PrepareCtrl(id);
    if (!button.Control())
        button.SubclassDlgItem(id, pDX->m_pHost);
    CTriStateCheckBox* box = button.Control();
    if (pDX->m_bSaveAndValidate) {
        if (box)
            button.m_nValue = box->GetCheck();
        return;
    }
    if (button.m_nValue < 0 || button.m_nValue > 2)
        button.m_nValue = 0;
    button.m_bTriState = button.m_nValue == 2;
    if (box) {
        box->SetTriStateMode(button.m_bTriState);
        box->SetCheck(button.m_nValue);
    }
}
