#include "dialogs/format/DimensionsPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/SharedControls.h"
#include "dialogs/UpDownCtrl.h"
#include "dialogs/format/StaveSpacePage.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"

#include <QAction>
#include <QMenu>

#include <cstdio>

namespace {

constexpr int IDC_NORMAL_SIZE = 1501;
constexpr int IDC_SMALL_SIZE = 1502;
constexpr int IDC_NORMAL_LINE = 1305;
constexpr int IDC_SMALL_LINE = 1306;
constexpr int IDC_SLG_NOTE = 1801;
constexpr const char* RastralsSection = "Rastrals";
constexpr int MaxRastrals = 100;

CDlgPageDist::MenuRunner g_menuRunner;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "All staves", {7, 4, 236, 76});
    h.AddLabelled(CControlKind::Edit, IDC_NORMAL_LINE, "&Normal line gap:", {14, 15, 150, 27}, 80, IDC_STATIC,
                  CtlGroup);
    h.AddWidget(new COwnerDrawButton, IDC_NORMAL_SIZE, {152, 15, 164, 27});
    h.AddLabelled(CControlKind::Edit, IDC_SMALL_LINE, "S&mall line gap:", {14, 30, 150, 42}, 80, IDC_STATIC,
                  CtlGroup);
    h.AddWidget(new COwnerDrawButton, IDC_SMALL_SIZE, {152, 30, 164, 42});
    h.AddLabelled(CControlKind::Edit, 1301, "Above &first system:", {14, 45, 140, 57}, 96, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, 1201, {140, 45, 150, 57});
    h.AddControl(CControlKind::Static, IDC_STATIC, "slg", {154, 47, 170, 57});
    h.AddLabelled(CControlKind::Edit, 1302, "&Between systems:", {14, 60, 140, 72}, 96, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, 1202, {140, 60, 150, 72});
    h.AddControl(CControlKind::Static, IDC_STATIC, "slg", {154, 62, 170, 72});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Marked staves", {7, 80, 236, 152});
    h.AddLabelled(CControlKind::Edit, 1303, "Space &above:", {14, 91, 140, 103}, 96, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, 1203, {140, 91, 150, 103});
    h.AddControl(CControlKind::Static, IDC_STATIC, "slg", {154, 93, 170, 103});
    h.AddLabelled(CControlKind::Edit, 1304, "Space b&elow:", {14, 106, 140, 118}, 96, IDC_STATIC, CtlGroup);
    h.AddWidget(new CUpDownCtrl, 1204, {140, 106, 150, 118});
    h.AddControl(CControlKind::Static, IDC_STATIC, "slg", {154, 108, 170, 118});
    h.AddLabelled(CControlKind::Edit, 1307, "&Group spacing:", {14, 121, 140, 133}, 96, 1802, CtlGroup);
    h.AddWidget(new CUpDownCtrl, 1207, {140, 121, 150, 133});
    h.AddControl(CControlKind::Static, 1803, "slg below the group", {154, 123, 230, 133});
    h.AddControl(CControlKind::TriStateBox, 1701, "Small &staves", {14, 137, 120, 147}, CtlGroup);
    h.AddControl(CControlKind::Static, 1804, "(drawn with the small line gap)", {122, 137, 230, 147});
    h.AddControl(CControlKind::Static, IDC_SLG_NOTE, "Slg. = Stave line gap", {7, 158, 236, 168});
}

const CDialogTemplateRegistrar dimensionsPage({IDD_PAGE_DIMENSIONS, "Dimensions", {243, 174}, Build});

// The arrow of the size buttons, 4 x 7 pixels.
QImage ArrowImage()
{
    QImage image(4, 7, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    for (int x = 0; x < 4; ++x)
        for (int y = x; y < 7 - x; ++y)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

}  // namespace

CDlgPageDist::MenuRunner CDlgPageDist::SetMenuRunner(MenuRunner runner)
{
    MenuRunner previous = std::move(g_menuRunner);
    g_menuRunner = std::move(runner);
    return previous;
}

CDlgPageDist::CDlgPageDist(unsigned captionId) : CPropertyPageX(IDD_PAGE_DIMENSIONS, captionId) {}

bool CDlgPageDist::OnInitDialog()
{
    m_small.SubclassDlgItem(1701, this);
    CPropertyPageX::OnInitDialog();
    ConnectNumberSpins(*this, {1201, 1202, 1203, 1204, 1207});
    const QImage arrow = ArrowImage();
    for (int id : {IDC_NORMAL_SIZE, IDC_SMALL_SIZE})
        if (auto* button = GetDlgItemAs<COwnerDrawButton>(id)) {
            button->SetPainter([arrow](CDC& dc, const CRect& r, unsigned state) {
                DrawBitmapButton(&dc, r, (state & ODS_SELECTED) != 0, arrow, CPoint(0, 0), CSize(4, 7));
            });
            OnClicked(id, [this, id] { OnStaveSizeMenu(id); });
        }
    // An imported score has no stave groups nor small staves yet: the
    // controls for them are not shown.
    if (m_bImportMode)
        for (int id : {1802, 1803, 1804, 1307, 1207, 1701})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    return true;
}

void CDlgPageDist::DoDataExchange(CDataExchange* pDX)
{
    DDX_TriStateCheck(pDX, 1701, m_small);
    for (const auto& [id, member] : {std::pair{1303, &CDlgPageDist::m_nSpaceAbove},
                                     std::pair{1304, &CDlgPageDist::m_nSpaceBelow},
                                     std::pair{1307, &CDlgPageDist::m_nGroupSpacing}}) {
        // In import mode the group spacing is neither filled nor read.
        if (id == 1307 && m_bImportMode)
            continue;
        DDX_IntDefault(pDX, id, this->*member, -1);
        DDV_IntRange(pDX, this->*member, 0, 100, -1);
    }
    DDX_Int(pDX, 1301, m_nTopSysSpace);
    DDV_MinMaxInt(pDX, m_nTopSysSpace, 0, 100);
    DDX_Int(pDX, 1302, m_nSysDist);
    DDV_MinMaxInt(pDX, m_nSysDist, 0, 100);
    DDX_Length(pDX, IDC_NORMAL_LINE, m_nNormalLine);
    DDV_LengthRange(pDX, m_nNormalLine, 0, 100000);
    DDX_Length(pDX, IDC_SMALL_LINE, m_nSmallLine);
    DDV_LengthRange(pDX, m_nSmallLine, 0, 100000);
}

COLORREF CDlgPageDist::OnCtlColor(int id, QLabel* label)
{
    if (id == IDC_SLG_NOTE)
        return RGB(0, 128, 0);
    return CPropertyPageX::OnCtlColor(id, label);
}

std::string CDlgPageDist::FormatStaveSize(int hundredths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d,%02d mm", hundredths / 100, hundredths % 100);
    return text;
}

void CDlgPageDist::OnStaveSizeMenu(int buttonId)
{
    const int target = buttonId == IDC_NORMAL_SIZE ? IDC_NORMAL_LINE : IDC_SMALL_LINE;
    QWidget* button = GetDlgItem(buttonId);
    if (!button)
        return;
    // The table lives in the settings file.
    UseSettingsFile(1);
    const int count = std::min(ReadSettingCount(RastralsSection, "N", 1), MaxRastrals);
    std::vector<int> sizes;
    QMenu menu(this);
    for (int i = 1; i <= count; ++i) {
        const std::string key = std::to_string(i);
        sizes.push_back(std::clamp(ReadSettingIntField(RastralsSection, key, 0, 100, '\\'), 0, 100000));
        QAction* action = menu.addAction(FromCp1252(ReadSettingField(RastralsSection, key, 1, "?", '\\')));
        action->setData(i - 1);
    }
    UseSettingsFile(0);
    const QPoint at = button->mapToGlobal(QPoint(button->width(), 0));
    QAction* chosen = g_menuRunner ? g_menuRunner(menu, at) : menu.exec(at);
    if (!chosen)
        return;
    const int index = chosen->data().toInt();
    if (index >= 0 && index < int(sizes.size()))
        SetDlgItemText(target, FormatStaveSize(sizes[size_t(index)]));
}
