#include "dialogs/PropertyPageX.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "platform/StringTable.h"

CPropertyPageX::CPropertyPageX(int templateId, unsigned captionId) : m_nTemplateId(templateId)
{
    if (captionId != 0) {
        m_strCaption = LoadString(captionId);
    } else if (const CDialogTemplate* t = FindDialogTemplate(templateId)) {
        m_strCaption = t->caption;
    }
}

CSize CPropertyPageX::TemplateSize() const
{
    const CDialogTemplate* t = FindDialogTemplate(m_nTemplateId);
    return t ? t->size : CSize(0, 0);
}

void CPropertyPageX::CreatePage(CPropertySheetX* sheet, QWidget* container)
{
    if (m_bCreated)
        return;
    m_pSheet = sheet;
    setParent(container);
    BuildFromTemplate(m_nTemplateId);
    m_bCreated = true;
    OnInitDialog();
    show();
}

bool CPropertyPageX::OnInitDialog()
{
    SetUpControls();
    UpdateData(false);
    return true;
}

bool CPropertyPageX::OnSetActive()
{
    RecordActivePage(m_pSheet);
    return true;
}

bool CPropertyPageX::OnKillActive()
{
    return UpdateData(true);
}

bool CPropertyPageX::UpdateDataIfCreated(bool saveAndValidate)
{
    if (!m_bCreated)
        return false;
    return UpdateData(saveAndValidate);
}
