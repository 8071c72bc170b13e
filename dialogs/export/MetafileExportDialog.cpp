#include "dialogs/export/MetafileExportDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

namespace {

constexpr int IDC_LINES = 1701;
constexpr int IDC_FULL_SIZE = 1702;
constexpr int IDC_CLIP = 1703;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::CheckBox, IDC_LINES, "&Stems and barlines as lines", {7, 7, 200, 17}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_FULL_SIZE, "&Export size 100% (independent of zoom)", {7, 21, 200, 31});
    h.AddControl(CControlKind::CheckBox, IDC_CLIP, "&Clipping for objects outside the window", {7, 35, 200, 45});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {47, 56, 97, 70}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {103, 56, 153, 70});
}

const CDialogTemplateRegistrar metafileExport({IDD_METAFILE_EXPORT, "Windows Metafile export", {207, 77}, Build});

}  // namespace

CMetafileExportDialog::CMetafileExportDialog(QWidget* parent) : CDialogX(IDD_METAFILE_EXPORT, parent) {}

void CMetafileExportDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_LINES, m_bLines);
    DDX_Check(pDX, IDC_FULL_SIZE, m_bFullSize);
    DDX_Check(pDX, IDC_CLIP, m_bClip);
}
