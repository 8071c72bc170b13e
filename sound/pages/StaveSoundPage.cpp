#include "sound/pages/StaveSoundPage.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/UpDownCtrl.h"
#include "model/templates/InstrumentNames.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "sound/pages/InstrumentChooser.h"
#include "sound/pages/ListenButtons.h"
#include "sound/pages/SoundServices.h"

#include <QComboBox>
#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>

#include <cstdlib>

namespace {

constexpr int IDC_SLIDER = 1101;
constexpr int IDC_SPIN = 1201;
constexpr int IDC_VOLUME = 1301;
constexpr int IDC_INSTRUMENT = 1601;
constexpr int IDC_INTERVAL = 1602;
constexpr int IDC_CHANNEL = 1603;
constexpr int IDC_PERCUSSION = 1701;
constexpr int IDC_TUNE = 1511;
constexpr int IDC_OTHER = 1512;
constexpr int IDC_SOUND_MAP = 1513;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Instrument:", {7, 8, 60, 18});
    h.AddControl(CControlKind::ComboList, IDC_INSTRUMENT, "", {62, 6, 180, 120}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_OTHER, "&Other sound", {185, 5, 253, 19}, CtlGroup);
    h.AddControl(CControlKind::TriStateBox, IDC_PERCUSSION, "&percussion", {62, 27, 130, 39}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_SOUND_MAP, "Sound re-routing...", {140, 26, 253, 40}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Channel:", {7, 48, 60, 58});
    h.AddControl(CControlKind::ComboList, IDC_CHANNEL, "", {62, 46, 130, 150}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&volume:", {7, 70, 60, 80});
    h.AddControl(CControlKind::Edit, IDC_VOLUME, "", {62, 68, 90, 80}, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_SPIN, {90, 68, 100, 80});
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    h.AddWidget(slider, IDC_SLIDER, {105, 66, 253, 82});

    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Transposition", {7, 88, 253, 152});
    h.AddControl(CControlKind::RadioButton, 1401, "&up", {14, 100, 70, 112}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&no transposition", {14, 114, 100, 126});
    h.AddControl(CControlKind::RadioButton, 1403, "do&wn", {14, 128, 70, 140});
    h.AddControl(CControlKind::Static, 1801, "Interval:", {105, 100, 150, 110});
    h.AddControl(CControlKind::ComboList, IDC_INTERVAL, "", {152, 98, 246, 200}, CtlGroup);
    h.AddControl(CControlKind::Static, 1802, "plus", {105, 120, 150, 130});
    h.AddControl(CControlKind::RadioButton, 1404, "0", {152, 119, 180, 131}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1405, "1", {182, 119, 210, 131});
    h.AddControl(CControlKind::RadioButton, 1406, "2", {212, 119, 240, 131});
    h.AddControl(CControlKind::Static, 1803, "octaves", {152, 134, 246, 144});

    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Test", {7, 156, 253, 200});
    AddListenButtons(h, 14, 168, 20);
    h.AddControl(CControlKind::PushButton, IDC_TUNE, "&Tune...", {135, 167, 195, 181}, CtlGroup);
}

const CDialogTemplateRegistrar soundPage({IDD_STAVE_SOUND, "Sound", {260, 206}, Build});

}  // namespace

CDlgPageSound::CDlgPageSound() : CPropertyPageX(IDD_STAVE_SOUND, 0) {}

bool CDlgPageSound::OnInitDialog()
{
    m_percussion.SubclassDlgItem(IDC_PERCUSSION, this);
    CPropertyPageX::OnInitDialog();
    FillInstruments();
    if (auto* slider = GetDlgItemAs<QSlider>(IDC_SLIDER)) {
        slider->setRange(0, 127);
        slider->setPageStep(16);
        slider->setTickInterval(16);
        slider->setValue(std::clamp(m_nVolume, 0, 127));
        QObject::connect(slider, &QSlider::valueChanged, this, [this](int v) {
            if (GetDlgItemText(IDC_VOLUME) != std::to_string(v))
                SetDlgItemText(IDC_VOLUME, std::to_string(v));
        });
    }
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_INTERVAL)) {
        const QSignalBlocker block(combo);
        for (unsigned i = 0; i < 12; ++i)
            ComboAddString(combo, LoadString(IDS_INTERVAL_FIRST + i));
        combo->setCurrentIndex(m_nInterval);
    }
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_CHANNEL)) {
        const QSignalBlocker block(combo);
        ComboAddString(combo, "automatisch");
        for (int c = 1; c <= 16; ++c)
            ComboAddString(combo, std::to_string(c));
        combo->setCurrentIndex(m_nChannel);
    }
    if (auto* spin = GetDlgItemAs<CUpDownCtrl>(IDC_SPIN)) {
        spin->SetBuddy(GetDlgItem(IDC_VOLUME));
        spin->SetHandler([this](const NMUPDOWN& nm) { SpinIntEdit(this, nm, 0, 127); });
    }
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_VOLUME))
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            bool ok = false;
            const int v = text.toInt(&ok);
            if (auto* s = GetDlgItemAs<QSlider>(IDC_SLIDER); s && ok && v >= 0 && v <= 127)
                s->setValue(v);
            UpdateListenButtons();
        });
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_INSTRUMENT))
        QObject::connect(combo, &QComboBox::activated, this, [this] { OnInstrumentSelected(); });
    OnClicked(IDC_OTHER, [this] { OnOtherSound(); });
    // The box moves to its new state only after its click is reported:
    // the instrument list follows the state, not the click.
    if (CTriStateCheckBox* box = m_percussion.Control())
        QObject::connect(box, &QCheckBox::stateChanged, this, [this] { OnPercussion(); });
    OnClicked(IDC_SOUND_MAP, [this] {
        UpdateData(true);
        if (m_editSoundMap)
            m_editSoundMap(m_percussion.m_nValue != 1);
    });
    for (int id : {1401, 1402, 1403})
        OnClicked(id, [this] { OnTransposition(); });
    OnClicked(IDC_TUNE, [this] { OnTune(); });
    AttachListenButtons(*this, [this](int n) { OnListen(n); });

    OnTransposition();
    UpdateListenButtons();
    EnableDlgItem(IDC_INSTRUMENT, m_percussion.m_nValue != 1);
    EnableDlgItem(IDC_SOUND_MAP, m_bSoundMapEnabled);
    return true;
}

void CDlgPageSound::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1401, m_nDirection);
    DDX_Radio(pDX, 1404, m_nOctaves);
    DDX_CBIndex(pDX, IDC_INTERVAL, m_nInterval);
    DDX_CBIndex(pDX, IDC_CHANNEL, m_nChannel);
    DDX_TriStateCheck(pDX, IDC_PERCUSSION, m_percussion);
    DDX_IntDefault(pDX, IDC_VOLUME, m_nVolume, -1);
    DDV_IntRange(pDX, m_nVolume, 0, 127, -1);
}

void CDlgPageSound::FillInstruments()
{
    auto* combo = GetDlgItemAs<QComboBox>(IDC_INSTRUMENT);
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    combo->clear();
    int selected = -1;
    for (int i = 0; i < m_instruments.GetCount(); ++i) {
        ComboAddString(combo, GetInstrumentName(m_instruments.GetAt(i)));
        if (m_instruments.GetAt(i) == m_nProgram)
            selected = i;
    }
    combo->setCurrentIndex(selected);
}

void CDlgPageSound::OnInstrumentSelected()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_INSTRUMENT); combo && combo->currentIndex() >= 0) {
        // The list has no edit: the chosen entry's own text.
        const int program = FindInstrumentByName(ToCp1252(combo->currentText()));
        if (program >= 0)
            m_nProgram = program;
    }
    UpdateListenButtons();
}

void CDlgPageSound::OnOtherSound()
{
    if (m_instruments.GetCount() >= CInstrumentSet::Capacity) {
        ShowMessageBox(IDS_MAX_INSTRUMENTS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    int program = m_nProgram;
    if (!RunInstrumentChooser(program, this))
        return;
    m_instruments.Insert(program);
    m_nProgram = program;
    FillInstruments();
    UpdateListenButtons();
}

void CDlgPageSound::OnPercussion()
{
    const int state = m_percussion.Control() ? m_percussion.Control()->GetCheck() : m_percussion.m_nValue;
    EnableDlgItem(IDC_INSTRUMENT, state != 1);
}

void CDlgPageSound::OnTransposition()
{
    int direction = m_nDirection;
    const std::vector<QWidget*> radios = RadioGroup(1401);
    for (size_t i = 0; i < radios.size(); ++i)
        if (auto* r = qobject_cast<QAbstractButton*>(radios[i]); r && r->isChecked())
            direction = int(i);
    // Up or down; no transposition, or none checked (staves that differ).
    const bool on = direction == 0 || direction == 2;
    for (int id : {1801, 1802, 1803, IDC_INTERVAL, 1404, 1405, 1406})
        EnableDlgItem(id, on);
}

void CDlgPageSound::OnTune()
{
    RunMelodyChoice(this);
}

void CDlgPageSound::UpdateListenButtons()
{
    const auto* combo = GetDlgItemAs<QComboBox>(IDC_INSTRUMENT);
    const bool enable = combo && combo->currentIndex() >= 0 && !GetDlgItemText(IDC_VOLUME).empty();
    EnableListenButtons(*this, enable);
}

void CDlgPageSound::OnListen(int n)
{
    const SoundServices& services = GetSoundServices();
    int velocity = 127;
    if (const auto* slider = GetDlgItemAs<QSlider>(IDC_SLIDER))
        velocity = slider->value();
    const bool percussion =
        m_percussion.Control() ? m_percussion.Control()->GetCheck() == 1 : m_percussion.m_nValue == 1;
    TestMelodyRequest request;
    request.programChannel = services.melodicChannel;
    request.channel = percussion ? 9 : services.melodicChannel;
    request.program = m_nProgram;
    request.mainVolume = services.mainVolume;
    request.velocity = velocity;
    request.basePitch = ListenBasePitch(n);
    request.melody = CurrentTestMelody();
    PlayListenMelody(*this, this, std::move(request), [this] { UpdateListenButtons(); });
}

void CDlgPageSound::SetTransposition(int t)
{
    m_nDirection = t > 0 ? 0 : t < 0 ? 2 : 1;
    if (t == 0) {
        m_nOctaves = 0;
        m_nInterval = -1;
        return;
    }
    const int a = std::abs(t);
    m_nOctaves = (a - 1) / 12;
    m_nInterval = (a - 1) % 12;
}

int CDlgPageSound::GetTransposition() const
{
    if (m_nDirection != 0 && m_nDirection != 2)
        return 0;
    // Without an interval the octaves alone count.
    const int a = 12 * std::max(0, m_nOctaves) + std::max(-1, m_nInterval) + 1;
    return m_nDirection == 0 ? a : -a;
}
