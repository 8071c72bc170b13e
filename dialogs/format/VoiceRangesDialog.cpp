#include "dialogs/format/VoiceRangesDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QListWidget>

#include <algorithm>

namespace {

constexpr int IDC_LIST = 1901;
constexpr int IDC_DELETE = 1501;
constexpr int IDC_ENTER = 1502;
constexpr int IDC_UP = 1503;
constexpr int IDC_DOWN = 1504;
constexpr const char* Section = "General";
constexpr const char* Key = "Voices";
// More would not fit the settings value anyway.
constexpr int MaxRanges = 1000;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::ListBox, IDC_LIST, "", {7, 7, 150, 110}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_UP, "move &up", {158, 7, 236, 21});
    h.AddControl(CControlKind::PushButton, IDC_DOWN, "move &down", {158, 24, 236, 38});
    h.AddControl(CControlKind::PushButton, IDC_DELETE, "De&lete", {158, 41, 236, 55});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "New range", {7, 116, 236, 164});
    h.AddLabelled(CControlKind::Edit, 1301, "Des&cription:", {14, 127, 230, 139}, 56, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::Edit, 1302, "Range &from:", {14, 145, 100, 157}, 56, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::Edit, 1303, "&to:", {106, 145, 150, 157}, 16, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_ENTER, "&Enter", {158, 144, 230, 158});
    h.AddControl(CControlKind::Static, 1851, "Pitches as MIDI numbers: 60 is the middle C.", {7, 168, 236, 178});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {130, 184, 180, 198}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {186, 184, 236, 198});
}

const CDialogTemplateRegistrar voiceRanges({IDD_VOICE_RANGES, "Instrument/vocal range", {243, 205}, Build});

void CheckRange(CDataExchange* pDX, int value)
{
    if (!pDX->m_bSaveAndValidate || (value >= 0 && value <= 127))
        return;
    std::string text = LoadString(IDS_INTEGER_RANGE);
    for (const auto& [marker, bound] : {std::pair{"%1", 0}, std::pair{"%2", 127}})
        if (const size_t at = text.find(marker); at != std::string::npos)
            text.replace(at, 2, std::to_string(bound));
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

}  // namespace

CVoiceRangesDialog::CVoiceRangesDialog(QWidget* parent) : CDialogX(IDD_VOICE_RANGES, parent) {}

std::string CVoiceRangesDialog::LineText(const Range& range)
{
    return range.name + " [" + std::to_string(range.low) + "..." + std::to_string(range.high) + "]";
}

std::vector<CVoiceRangesDialog::Range> CVoiceRangesDialog::ReadRanges()
{
    const int n = std::clamp(ReadSettingIntField(Section, Key, 0, 1, ','), 0, MaxRanges);
    std::vector<Range> ranges(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        Range& r = ranges[size_t(k)];
        r.name = ReadSettingField(Section, Key, 3 * k + 1, "Sopran", ',');
        if (r.name.empty())
            r.name = "Sopran";
        r.low = ReadSettingIntField(Section, Key, 3 * k + 2, 60, ',');
        r.high = ReadSettingIntField(Section, Key, 3 * k + 3, 84, ',');
    }
    return ranges;
}

void CVoiceRangesDialog::WriteRanges(const std::vector<Range>& ranges)
{
    WriteSettingString(Section, Key, std::string());
    WriteSettingIntField(Section, Key, 0, int(ranges.size()), ',');
    for (size_t k = 0; k < ranges.size(); ++k) {
        const int base = 3 * int(k);
        WriteSettingField(Section, Key, base + 1, ranges[k].name, ',');
        WriteSettingIntField(Section, Key, base + 2, ranges[k].low, ',');
        WriteSettingIntField(Section, Key, base + 3, ranges[k].high, ',');
    }
}

bool CVoiceRangesDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    m_ranges = ReadRanges();
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST)) {
        for (const Range& r : m_ranges)
            list->addItem(FromCp1252(LineText(r)));
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    }
    OnClicked(IDC_ENTER, [this] { OnEnter(); });
    OnClicked(IDC_DELETE, [this] { OnDelete(); });
    OnClicked(IDC_UP, [this] { OnMove(true); });
    OnClicked(IDC_DOWN, [this] { OnMove(false); });
    UpdateButtons();
    return true;
}

void CVoiceRangesDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1301, m_strDescription);
    DDX_Int(pDX, 1302, m_nFrom);
    CheckRange(pDX, m_nFrom);
    DDX_Int(pDX, 1303, m_nTo);
    CheckRange(pDX, m_nTo);
    if (pDX->m_bSaveAndValidate)
        WriteRanges(m_ranges);
}

int CVoiceRangesDialog::Selection() const
{
    const auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    return list ? list->currentRow() : -1;
}

void CVoiceRangesDialog::Select(int row)
{
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST))
        list->setCurrentRow(row);
    UpdateButtons();
}

void CVoiceRangesDialog::UpdateButtons()
{
    const int selected = Selection();
    const int count = int(m_ranges.size());
    EnableDlgItem(IDC_UP, selected > 0);
    EnableDlgItem(IDC_DOWN, selected >= 0 && selected < count - 1);
    EnableDlgItem(IDC_DELETE, selected >= 0);
}

void CVoiceRangesDialog::OnEnter()
{
    // A bound that was refused stops the adding; its message was shown.
    if (!UpdateData(true))
        return;
    if (m_strDescription.empty()) {
        ShowMessageBox(LoadString(IDS_NO_DESCRIPTION), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_nTo < m_nFrom) {
        ShowMessageBox(LoadString(IDS_BAD_RANGE), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_nFrom < 0 || m_nTo >= 128 || int(m_ranges.size()) >= MaxRanges)
        return;
    // The list is stored comma-separated: a comma in the name would shift
    // every later field.
    Range range{m_strDescription, m_nFrom, m_nTo};
    std::replace(range.name.begin(), range.name.end(), ',', ';');
    m_ranges.push_back(range);
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST))
        list->addItem(FromCp1252(LineText(range)));
    Select(int(m_ranges.size()) - 1);
}

void CVoiceRangesDialog::OnDelete()
{
    const int selected = Selection();
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    if (selected < 0 || !list || selected >= int(m_ranges.size()))
        return;
    m_ranges.erase(m_ranges.begin() + selected);
    delete list->takeItem(selected);
    Select(std::min(selected, int(m_ranges.size()) - 1));
}

void CVoiceRangesDialog::OnMove(bool up)
{
    const int selected = Selection();
    const int other = up ? selected - 1 : selected + 1;
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    if (!list || selected < 0 || other < 0 || other >= int(m_ranges.size()))
        return;
    std::swap(m_ranges[size_t(selected)], m_ranges[size_t(other)]);
    list->item(selected)->setText(FromCp1252(LineText(m_ranges[size_t(selected)])));
    list->item(other)->setText(FromCp1252(LineText(m_ranges[size_t(other)])));
    Select(other);
}
