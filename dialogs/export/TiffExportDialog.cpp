#include "dialogs/export/TiffExportDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/midi/IntegerField.h"
#include "platform/MulDiv.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>

namespace {

constexpr int IDC_PAGE = 1401;
constexpr int IDC_SYSTEM = 1402;
constexpr int IDC_WINDOW = 1403;
constexpr int IDC_PACKBITS = 1701;
constexpr int IDC_FILE_NAME = 1301;
constexpr int IDC_RESOLUTION = 1302;
constexpr int IDC_CHOOSE = 1501;
constexpr int IDC_ESTIMATE = 1801;
constexpr int IDC_NOTE = 1872;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Export", {7, 4, 233, 54});
    h.AddControl(CControlKind::RadioButton, IDC_PAGE, "current &page", {14, 15, 220, 25}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_SYSTEM, "current &system", {14, 27, 220, 37});
    h.AddControl(CControlKind::RadioButton, IDC_WINDOW, "&window contents", {14, 39, 220, 49});
    h.AddLabelled(CControlKind::Edit, IDC_FILE_NAME, "&File", {7, 60, 210, 72}, 40, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CHOOSE, "&>", {214, 60, 233, 72});
    h.AddLabelled(CControlKind::Edit, IDC_RESOLUTION, "&Resolution", {7, 78, 80, 90}, 40);
    h.AddControl(CControlKind::Static, IDC_STATIC, "dpi", {84, 80, 110, 90});
    h.AddControl(CControlKind::CheckBox, IDC_PACKBITS, "Use file &compression (PackBits method)",
                 {7, 96, 233, 106}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Memory needed:", {7, 112, 80, 122});
    h.AddControl(CControlKind::Static, IDC_ESTIMATE, "999.999 KBytes", {84, 112, 233, 122});
    h.AddControl(CControlKind::Static, IDC_NOTE,
                 "This much memory is taken while the picture is held in memory for the export.",
                 {7, 126, 233, 146});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {71, 154, 121, 168}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {127, 154, 177, 168});
}

const CDialogTemplateRegistrar tiffExport({IDD_TIFF_EXPORT, "TIFF-Export", {240, 175}, Build});

}  // namespace

CTiffExportDialog::CTiffExportDialog(QWidget* parent) : CDialogX(IDD_TIFF_EXPORT, parent) {}

bool CTiffExportDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    auto* resolution = GetDlgItemAs<QLineEdit>(IDC_RESOLUTION);
    if (resolution) {
        resolution->setMaxLength(4);
        QObject::connect(resolution, &QLineEdit::textChanged, this, [this] { ShowEstimate(); });
    }
    for (int id : {IDC_PAGE, IDC_SYSTEM, IDC_WINDOW})
        OnClicked(id, [this] {
            UpdateData(true);
            ShowEstimate();
        });
    OnClicked(IDC_CHOOSE, [this] { OnChooseTarget(); });
    ShowEstimate();
    return true;
}

void CTiffExportDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_PAGE, m_nSource);
    DDX_Check(pDX, IDC_PACKBITS, m_bPackBits);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
    DDX_IntInRange(pDX, IDC_RESOLUTION, m_nResolution, MinResolution, MaxResolution);
}

void CTiffExportDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    m_strFileName = WithTiffExtension(m_strFileName);
    EndDialog(IDOK);
}

std::string CTiffExportDialog::WithTiffExtension(const std::string& path)
{
    if (path.empty())
        return path;
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    if (name >= path.size() || path.find('.', name) != std::string::npos)
        return path;
    return path + ".tif";
}

void CTiffExportDialog::OnChooseTarget()
{
    if (!m_chooseTarget)
        return;
    TargetRequest request;
    request.fileName = GetDlgItemText(IDC_FILE_NAME);
    request.defaultExt = "tif";
    request.filter = "TIFF-Datei (*.tif)|*.tif||";
    request.title = "TIFF-Export (Zieldatei w\xE4hlen)";
    const std::optional<std::string> chosen = m_chooseTarget(request);
    if (!chosen || chosen->empty())
        return;
    // The other fields keep what the user has typed so far.
    UpdateData(true);
    m_strFileName = WithTiffExtension(*chosen);
    UpdateData(false);
    ShowEstimate();
}

std::string CTiffExportDialog::FormatEstimate(const std::string& resolutionText, int width, int height,
                                              char thousands)
{
    const int d = std::atoi(resolutionText.c_str());
    if (d <= 9)
        return std::string();
    const int64_t w = MulDiv(width, d, 2540);
    const int64_t h = MulDiv(height, d, 2540);
    const int64_t k = (h * (((w + 15) / 16) * 2) + 1023) / 1024;
    std::string digits = std::to_string(k);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0 && thousands)
            out += thousands;
        out += digits[i];
    }
    return out + " KBytes";
}

void CTiffExportDialog::ShowEstimate()
{
    int w = 0, h = 0;
    switch (m_nSource) {
    case 0: w = m_nPageWidth; h = m_nPageHeight; break;
    case 1: w = m_nSystemWidth; h = m_nSystemHeight; break;
    case 2: w = m_nWindowWidth; h = m_nWindowHeight; break;
    default:
        // Nothing chosen: no size to estimate.
        SetDlgItemText(IDC_ESTIMATE, std::string());
        return;
    }
    SetDlgItemText(IDC_ESTIMATE, FormatEstimate(GetDlgItemText(IDC_RESOLUTION), w, h, m_cThousands));
}
