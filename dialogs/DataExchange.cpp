#include "dialogs/DataExchange.h"

#include "dialogs/ControlHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSlider>

QWidget* CDataExchange::PrepareCtrl(int id)
{
    QWidget* control = m_pHost ? m_pHost->GetDlgItem(id) : nullptr;
    if (control)
        m_pLastControl = control;
    return control;
}

void CDataExchange::Fail()
{
    throw CDataExchangeFailure{};
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(id));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    } else {
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareCtrl(id);
    const std::vector<QWidget*> radios = pDX->m_pHost->RadioGroup(id);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (std::size_t i = 0; i < radios.size(); ++i)
            if (static_cast<QAbstractButton*>(radios[i])->isChecked())
                value = static_cast<int>(i);
        return;
    }
    // An exclusive group keeps one radio checked; unchecking all of them
    // (the mixed value) needs the group open for a moment.
    for (std::size_t i = 0; i < radios.size(); ++i) {
        auto* radio = static_cast<QAbstractButton*>(radios[i]);
        QButtonGroup* group = radio->group();
        const bool exclusive = group && group->exclusive();
        if (exclusive)
            group->setExclusive(false);
        radio->setChecked(static_cast<int>(i) == value);
        if (exclusive)
            group->setExclusive(true);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& value)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& value)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(id));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate)
        value = list->currentRow();
    else
        list->setCurrentRow(value >= 0 && value < list->count() ? value : -1);
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
    QWidget* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        value = GetControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Slider(CDataExchange* pDX, int id, int& value)
{
    auto* slider = qobject_cast<QSlider*>(pDX->PrepareCtrl(id));
    if (!slider)
        return;
    if (pDX->m_bSaveAndValidate)
        value = slider->value();
    else
        slider->setValue(value);
}
