#include "dialogs/format/StaveSpacePage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/UpDownCtrl.h"

namespace {

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Additional space for the marked staves", {7, 4, 236, 62});
    h.AddLabelled(CControlKind::Edit, 1301, "&above the stave:", {14, 18, 130, 30}, 80, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, 1201, {130, 18, 140, 30});
    h.AddControl(CControlKind::Static, IDC_STATIC, "stave line gaps", {144, 20, 230, 30});
    h.AddLabelled(CControlKind::Edit, 1302, "&below the stave:", {14, 38, 130, 50}, 80, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, 1202, {130, 38, 140, 50});
    h.AddControl(CControlKind::Static, IDC_STATIC, "stave line gaps", {144, 40, 230, 50});
    h.AddControl(CControlKind::Static, 1851,
                 "The spacing of all staves is set in the template system (View/Template System, Layout/space). "
                 "The values here are added to it for the marked staves only.",
                 {7, 70, 236, 100});
}

const CDialogTemplateRegistrar spacePage({IDD_PAGE_STAVE_SPACE, "Space", {243, 110}, Build});

}  // namespace

void ConnectNumberSpins(CControlHost& host, std::initializer_list<int> upDownIds)
{
    for (int id : upDownIds)
        if (auto* spin = host.GetDlgItemAs<CUpDownCtrl>(id)) {
            spin->SetBuddy(host.GetDlgItem(id + 100));
            spin->SetHandler([&host, id](const NMUPDOWN& nm) { SpinNumberInText(&host, id + 100, nm); });
        }
}

CDlgPageStaveGeneral::CDlgPageStaveGeneral() : CPropertyPageX(IDD_PAGE_STAVE_SPACE, 0) {}

bool CDlgPageStaveGeneral::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    ConnectNumberSpins(*this, {1201, 1202});
    return true;
}

void CDlgPageStaveGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_IntDefault(pDX, 1301, m_nSpaceAbove, -1);
    DDV_IntRange(pDX, m_nSpaceAbove, 0, 100, -1);
    DDX_IntDefault(pDX, 1302, m_nSpaceBelow, -1);
    DDV_IntRange(pDX, m_nSpaceBelow, 0, 100, -1);
}
