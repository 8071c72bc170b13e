#include "dialogs/format/InsertVoiceDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/StringIds.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

constexpr int IDC_LIST = 1901;
constexpr int IDC_NUMBER = 1801;
constexpr int IDC_OVER = 1501;
constexpr int IDC_UNDER = 1502;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Voices of the &stave:", {7, 5, 110, 14});
    h.AddControl(CControlKind::ListBox, IDC_LIST, "", {7, 16, 110, 92}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Stems of the active voice", {118, 4, 236, 72});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Voice:", {124, 15, 160, 25});
    h.AddControl(CControlKind::Static, IDC_NUMBER, "", {162, 15, 230, 25});
    h.AddControl(CControlKind::RadioButton, 1401, "&up (upper voice)", {124, 29, 230, 39}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "depending on &context", {124, 42, 230, 52});
    h.AddControl(CControlKind::RadioButton, 1403, "&down (lower voice)", {124, 55, 230, 65});
    h.AddControl(CControlKind::PushButton, IDC_OVER, "o&ver the active voice", {7, 98, 110, 112}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_UNDER, "u&nder the active voice", {7, 115, 110, 129});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {130, 115, 180, 129}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {186, 115, 236, 129});
}

const CDialogTemplateRegistrar insertVoice({IDD_INSERT_VOICE, "Voice", {243, 136}, Build});

}  // namespace

CInsertVoiceDialog::CInsertVoiceDialog(QWidget* parent) : CDialogX(IDD_INSERT_VOICE, parent) {}

std::string CInsertVoiceDialog::DirectionName(int direction)
{
    return LoadString(direction > 0 ? IDS_UPPER_VOICE : direction < 0 ? IDS_LOWER_VOICE : IDS_MAIN_VOICE);
}

int CInsertVoiceDialog::LineCount() const
{
    const auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    return list ? list->count() : 0;
}

void CInsertVoiceDialog::DoDataExchange(CDataExchange* pDX)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(IDC_LIST));
    if (!list || pDX->m_bSaveAndValidate)
        return;
    // Loading: the voices as they are, the active one selected; the
    // handlers are connected once.
    m_nNewVoiceCount = 0;
    m_nVoiceCount = std::clamp(m_nVoiceCount, 0, MaxVoices);
    {
        const QSignalBlocker block(list);
        list->clear();
        for (int v = 0; v < m_nVoiceCount; ++v)
            list->addItem(FromCp1252(DirectionName(m_directions[size_t(v)])));
        list->setCurrentRow(m_nVoiceCount > 0 ? std::clamp(m_nActiveVoice, 0, m_nVoiceCount - 1) : -1);
    }
    if (!list->property("connected").toBool()) {
        list->setProperty("connected", true);
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChange(); });
        OnClicked(1401, [this] { OnDirection(1); });
        OnClicked(1402, [this] { OnDirection(0); });
        OnClicked(1403, [this] { OnDirection(-1); });
        OnClicked(IDC_OVER, [this] { AddVoice(true); });
        OnClicked(IDC_UNDER, [this] { AddVoice(false); });
    }
    UpdateDisplay();
}

void CInsertVoiceDialog::OnSelectionChange()
{
    UpdateDisplay();
}

void CInsertVoiceDialog::UpdateDisplay()
{
    const auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    if (!list)
        return;
    m_nActiveVoice = list->currentRow();
    SetDlgItemText(IDC_NUMBER, std::to_string(m_nActiveVoice + 1) + ".");
    const int direction = m_nActiveVoice >= 0 ? m_directions[size_t(m_nActiveVoice)] : 2;
    int radio = direction == 1 ? 0 : direction == 0 ? 1 : direction == -1 ? 2 : -1;
    CDataExchange dx(this, false);
    DDX_Radio(&dx, 1401, radio);
    const bool room = list->count() < MaxLines && m_nVoiceCount < MaxVoices;
    EnableDlgItem(IDC_OVER, room);
    EnableDlgItem(IDC_UNDER, room);
}

void CInsertVoiceDialog::OnDirection(int direction)
{
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    if (!list || m_nActiveVoice < 0 || m_nActiveVoice >= m_nVoiceCount)
        return;
    m_directions[size_t(m_nActiveVoice)] = int8_t(direction);
    list->item(m_nActiveVoice)->setText(FromCp1252(DirectionName(direction)));
    list->setCurrentRow(m_nActiveVoice);
}

void CInsertVoiceDialog::AddVoice(bool over)
{
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    if (!list || m_nVoiceCount >= MaxVoices || list->count() >= MaxLines)
        return;
    const int at = std::clamp(over ? m_nActiveVoice : m_nActiveVoice + 1, 0, m_nVoiceCount);
    ++m_nVoiceCount;
    if (m_nNewVoiceCount < MaxVoices)
        m_newVoicePositions[size_t(m_nNewVoiceCount++)] = uint8_t(at);
    const int8_t d = over ? 1 : -1;
    for (int i = m_nVoiceCount - 1; i > at; --i)
        m_directions[size_t(i)] = m_directions[size_t(i - 1)];
    m_directions[size_t(at)] = d;
    {
        const QSignalBlocker block(list);
        list->insertItem(at, FromCp1252(DirectionName(d)));
        list->setCurrentRow(at);
    }
    if (m_nVoiceCount == 2) {
        const int other = at == 0 ? 1 : 0;
        m_directions[size_t(other)] = int8_t(-d);
        list->item(other)->setText(FromCp1252(DirectionName(-d)));
    }
    UpdateDisplay();
}
