// The zoom dialog the score view's View/Zoom... asks for its choice: the
// eight preset factors of the Options and the six page fits, which need a
// view that shows its pages side by side.
#include "shell/frame/ScoreViewServices.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "shell/MainApp.h"
#include "views/MapView.h"

#include <cstdio>

namespace {

constexpr int IDD_ZOOM = 130;
constexpr int IDC_FIRST_CHOICE = 1401;
constexpr int PresetCount = 8;
constexpr int FitCount = 6;
constexpr unsigned IDS_FIRST_FIT = 38016;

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

class CZoomDialog : public CDialogX {
public:
    explicit CZoomDialog(QWidget* parent) : CDialogX(IDD_ZOOM, parent) {}

    bool OnInitDialog() override
    {
        CDialogX::OnInitDialog();
        const CMainApp& app = GetMainApp();
        char text[64];
        for (int i = 0; i < PresetCount; ++i) {
            std::snprintf(text, sizeof text, "&%d:   %d%%", i + 1, app.m_nZoomPreset[i]);
            SetDlgItemText(IDC_FIRST_CHOICE + i, text);
        }
        const CMainFrame* frame = CMainFrame::Instance();
        const CMapView* view = frame ? frame->FindActiveView() : nullptr;
        const bool fits = view && view->IsPageLayout();
        for (int i = 0; i < FitCount; ++i) {
            const int id = IDC_FIRST_CHOICE + PresetCount + i;
            SetDlgItemText(id, std::string("&") + char('A' + i) + ":   " + LoadString(IDS_FIRST_FIT + unsigned(i)));
            EnableDlgItem(id, fits);
        }
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, IDC_FIRST_CHOICE, m_nChoice); }

    int m_nChoice = -1;
};

}  // namespace

int RunZoomDialog(int32_t)
{
    CMainFrame* frame = CMainFrame::Instance();
    CZoomDialog dialog(frame);
    if (dialog.DoModal() != IDOK)
        return -1;
    return dialog.m_nChoice;
}
