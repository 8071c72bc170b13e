#include "dialogs/graphics/NewPolygonDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

namespace {

constexpr int IDC_CORNERS = 1301;

void Build(CControlHost& h)
{
    h.AddLabelled(CControlKind::Edit, IDC_CORNERS, "&Angles", {7, 9, 110, 23}, 50, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {122, 7, 172, 21}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {122, 25, 172, 39});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {122, 43, 172, 57});
}

const CDialogTemplateRegistrar polygonTemplate({IDD_NEW_POLYGON, "New Polygon", {179, 64}, Build});

}  // namespace

CNewPolygonDialog::CNewPolygonDialog(QWidget* parent) : CDialogX(IDD_NEW_POLYGON, parent) {}

void CNewPolygonDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_CORNERS, m_nCorners);
    DDV_MinMaxInt(pDX, m_nCorners, MinCorners, MaxCorners);
}
