#include "dialogs/options/ZoomOptionsPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

#include <string>

namespace {

constexpr int IDC_FIRST_VALUE = 1301;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Zoom sizes of the list (%)", {7, 4, 120, 136});
    for (int i = 0; i < CDlgPageZoom::PresetCount; ++i) {
        const int y = 18 + 14 * i;
        h.AddLabelled(CControlKind::Edit, IDC_FIRST_VALUE + i, "&" + std::to_string(i + 1) + ":", {14, y, 80, y + 12},
                      20, IDC_STATIC, i == 0 ? CtlGroup : 0u);
    }
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Short-cut zooms (%)", {126, 4, 243, 64});
    const char* const keys[CDlgPageZoom::ShortcutCount] = {"&A (Alt+F12):", "&B (F12):", "&C (Ctrl+F12):"};
    for (int i = 0; i < CDlgPageZoom::ShortcutCount; ++i) {
        const int y = 18 + 14 * i;
        h.AddLabelled(CControlKind::Edit, IDC_FIRST_VALUE + CDlgPageZoom::PresetCount + i, keys[i],
                      {133, y, 236, y + 12}, 60);
    }
    h.AddControl(CControlKind::Static, IDC_STATIC, "Each from 1 to 5000 %.", {126, 70, 243, 80});
}

const CDialogTemplateRegistrar zoomPage({IDD_OPTIONS_ZOOM, "Zoom", {250, 142}, Build});

}  // namespace

CDlgPageZoom::CDlgPageZoom() : CPropertyPageX(IDD_OPTIONS_ZOOM, 0) {}

void CDlgPageZoom::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < ValueCount; ++i) {
        DDX_Int(pDX, IDC_FIRST_VALUE + i, m_nValue[i]);
        DDV_MinMaxInt(pDX, m_nValue[i], 1, 5000);
    }
}
