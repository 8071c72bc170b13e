#include "dialogs/DataExchange.h"

#include "dialogs/ControlHost.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSlider>

#include <utility>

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

bool ParseWholeNumber(const std::string& text, int& value)
{
    size_t i = 0;
    auto blank = [&](size_t at) { return at < text.size() && (text[at] == ' ' || text[at] == '\t'); };
    while (blank(i))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digitsFrom = i;
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 2147483648LL)
            return false;
    }
    if (i == digitsFrom)
        return false;
    while (blank(i))
        ++i;
    if (i != text.size())
        return false;
    if (negative)
        n = -n;
    if (n > 2147483647LL)
        return false;
    value = int(n);
    return true;
}

void ShowPleaseEnterInteger()
{
    ShowMessageBox(IDS_PLEASE_ENTER_INTEGER, MB_OK | MB_ICONEXCLAMATION);
}

void DDX_Int(CDataExchange* pDX, int id, int& value)
{
    QWidget* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, std::to_string(value));
        return;
    }
    if (!ParseWholeNumber(GetControlText(control), value)) {
        ShowPleaseEnterInteger();
        pDX->Fail();
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    std::string text = LoadString(IDS_PLEASE_ENTER_INTEGER_RANGE);
    for (const auto& [marker, bound] : {std::pair{"%1", minimum}, std::pair{"%2", maximum}}) {
        const size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, 2, std::to_string(bound));
    }
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}
