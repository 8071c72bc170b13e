#include "dialogs/score/ZoomDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int IDC_FIRST_CHOICE = 1401;
constexpr int PresetCount = CZoomDialog::PresetCount;
constexpr int FitCount = CZoomDialog::FitCount;

void Build(CControlHost& h)
{
    // The texts come in OnInitDialog; presets left, fits right.
    for (int i = 0; i < PresetCount; ++i)
        h.AddControl(CControlKind::RadioButton, IDC_FIRST_CHOICE + i, "", {7, 7 + 13 * i, 77, 17 + 13 * i},
                     i == 0 ? unsigned(CtlGroup) : 0u);
    for (int i = 0; i < FitCount; ++i)
        h.AddControl(CControlKind::RadioButton, IDC_FIRST_CHOICE + PresetCount + i, "",
                     {84, 7 + 13 * i, 184, 17 + 13 * i});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {84, 95, 130, 109}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {136, 95, 184, 109});
}

const CDialogTemplateRegistrar zoomTemplate({IDD_ZOOM, "Zoom", {191, 116}, Build});

}  // namespace

CZoomDialog::CZoomDialog(const int (&presets)[PresetCount], bool fits, QWidget* parent)
    : CDialogX(IDD_ZOOM, parent), m_bFits(fits)
{
    std::copy(std::begin(presets), std::end(presets), m_nPresets);
}

bool CZoomDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    char text[64];
    for (int i = 0; i < PresetCount; ++i) {
        std::snprintf(text, sizeof text, "&%d:   %d%%", i + 1, m_nPresets[i]);
        SetDlgItemText(IDC_FIRST_CHOICE + i, text);
    }
    for (int i = 0; i < FitCount; ++i) {
        const int id = IDC_FIRST_CHOICE + PresetCount + i;
        SetDlgItemText(id, std::string("&") + char('A' + i) + ":   " + LoadString(IDS_FIRST_FIT + unsigned(i)));
        EnableDlgItem(id, m_bFits);
    }
    return true;
}

void CZoomDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_FIRST_CHOICE, m_nChoice);
}
