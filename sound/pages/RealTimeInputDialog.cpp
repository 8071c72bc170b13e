#include "sound/pages/RealTimeInputDialog.h"

#include "dialogs/DialogTemplate.h"
#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/core/SoundEvents.h"
#include "sound/pages/QuantizeOptionsDialog.h"
#include "sound/pages/RollSurface.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int IDC_TEMPO = 1101;
constexpr int IDC_BEATS = 1102;
constexpr int IDC_KEYBOARD = 1501;
constexpr int IDC_ROLL = 1502;
constexpr int IDC_END = 1503;
constexpr int IDC_QUANTIZE = 1504;
constexpr int IDC_INTERRUPT = 1505;
constexpr int IDC_SPLIT = 1702;
constexpr int IDC_STEP1 = 1801;
constexpr int IDC_STEP1_TEXT = 1802;
constexpr int IDC_STEP2 = 1806;
constexpr int IDC_TEMPO_MIN = 1808, IDC_TEMPO_VALUE = 1809, IDC_TEMPO_MAX = 1810;
constexpr int IDC_BEATS_MIN = 1811, IDC_BEATS_VALUE = 1812, IDC_BEATS_MAX = 1813;
constexpr int IDC_SEPARATOR = 1820;
constexpr int IDC_STEP3 = 1821, IDC_SPLIT_TEXT = 1822, IDC_REPEAT_TEXT = 1823;
constexpr int IDC_STEP4 = 1825, IDC_STEP5 = 1827;
constexpr int IDC_VSCROLL = 2512;
constexpr int IDC_HSCROLL = 2513;
constexpr int IDC_TEMPO_LABEL = 1803, IDC_BEATS_LABEL = 1804;

QSlider* Slider()
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

void Build(CControlHost& h)
{
    // Steps 1 and 2: the metronome and playing.
    h.AddControl(CControlKind::Static, IDC_STEP1, "1.", {7, 8, 20, 18});
    h.AddControl(CControlKind::Static, IDC_STEP1_TEXT, "Set the metronome and enter the notes", {22, 8, 320, 18});
    h.AddControl(CControlKind::Static, IDC_TEMPO_LABEL, "beats per &minute", {22, 24, 92, 34});
    h.AddWidget(Slider(), IDC_TEMPO, {95, 21, 315, 35}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_TEMPO_MIN, "40", {95, 36, 111, 46});
    h.AddControl(CControlKind::Static, IDC_TEMPO_VALUE, "", {150, 36, 166, 46});
    h.AddControl(CControlKind::Static, IDC_TEMPO_MAX, "208", {299, 36, 315, 46}, CtlRight);
    h.AddControl(CControlKind::Static, IDC_BEATS_LABEL, "beats per &bar", {22, 50, 92, 60});
    h.AddWidget(Slider(), IDC_BEATS, {95, 47, 315, 61}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_BEATS_MIN, "1", {95, 62, 111, 72});
    h.AddControl(CControlKind::Static, IDC_BEATS_VALUE, "", {150, 62, 166, 72});
    h.AddControl(CControlKind::Static, IDC_BEATS_MAX, "12", {299, 62, 315, 72}, CtlRight);
    h.AddControl(CControlKind::Static, IDC_STEP2, "2.  Play the notes on the MIDI keyboard, then end playing in",
                 {7, 75, 320, 85}, CtlHidden);
    h.AddControl(CControlKind::PushButton, IDC_END, "&End\n playing in", {330, 8, 410, 34},
                 CtlGroup | CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {330, 68, 410, 82});

    // Steps 3 to 5: after playing.
    h.AddControl(CControlKind::Static, IDC_STEP3, "3.", {7, 8, 20, 18}, CtlHidden);
    h.AddControl(CControlKind::CheckBox, IDC_SPLIT, "Di&vide notes between two voices", {22, 7, 170, 19},
                 CtlGroup | CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::Static, IDC_SPLIT_TEXT, "Click the required split point\n in the piano roll",
                 {22, 22, 200, 46}, CtlHidden);
    h.AddControl(CControlKind::Static, IDC_STEP4, "4.", {205, 8, 218, 18}, CtlHidden);
    h.AddControl(CControlKind::PushButton, IDC_QUANTIZE, "&Quantize...", {220, 6, 300, 20},
                 CtlGroup | CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::Static, IDC_REPEAT_TEXT, "Steps 3 and 4 can be repeated as often as necessary",
                 {220, 23, 322, 50}, CtlHidden);
    h.AddControl(CControlKind::Static, IDC_STEP5, "5.", {7, 54, 20, 64}, CtlHidden);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "&Accept", {22, 52, 102, 66},
                 CtlGroup | CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::PushButton, IDC_INTERRUPT, "&Interrupt", {110, 52, 190, 66},
                 CtlHidden | CtlDisabled);

    h.AddControl(CControlKind::Frame, IDC_SEPARATOR, "", {7, 88, 410, 89});
    // The keyboard, the roll and their scroll bars.
    h.AddWidget(new CRollSurface, IDC_KEYBOARD, {7, 92, 47, 236});
    h.AddWidget(new CRollSurface, IDC_ROLL, {48, 92, 400, 236});
    h.AddWidget(new QScrollBar(Qt::Vertical), IDC_VSCROLL, {401, 92, 410, 236});
    h.AddWidget(new QScrollBar(Qt::Horizontal), IDC_HSCROLL, {48, 237, 400, 245});
}

const CDialogTemplateRegistrar realTimeInput({IDD_REALTIME_INPUT, "Playing in from the MIDI keyboard", {417, 250}, Build});

// The metronome's beat, posted to the dialog.
class CBeatEvent : public QEvent {
public:
    CBeatEvent(int click, uint32_t time) : QEvent(MetronomeBeatEventType), m_click(click), m_time(time) {}
    int m_click;
    uint32_t m_time;
};

PlayingInSetupProvider& Provider()
{
    static PlayingInSetupProvider provider;
    return provider;
}

void Show(CControlHost& host, int id, bool show)
{
    if (QWidget* w = host.GetDlgItem(id))
        w->setVisible(show);
}

}  // namespace

PlayingInSetupProvider SetPlayingInSetupProvider(PlayingInSetupProvider provider)
{
    PlayingInSetupProvider old = std::move(Provider());
    Provider() = std::move(provider);
    return old;
}

CPlayingInState& PlayingInState()
{
    static CPlayingInState state;
    return state;
}

CRealTimeInputDialog::CRealTimeInputDialog(CPlayingInState& state, const PlayingInSetup& setup, QWidget* parent)
    : CDialogX(IDD_REALTIME_INPUT, parent), m_state(state), m_setup(setup)
{
}

CRealTimeInputDialog::~CRealTimeInputDialog()
{
    m_metronome.Stop();
    if (m_setup.in && m_setup.in->GetOwner() == this)
        GiveInputBack();
}

TimedNoteList CRealTimeInputDialog::Run(bool voiceBelow, QWidget* parent)
{
    const PlayingInSetup setup = Provider() ? Provider()() : PlayingInSetup{};
    CPlayingInState& state = PlayingInState();
    state.running = true;
    TimedNoteList result;
    {
        CRealTimeInputDialog dialog(state, setup, parent);
        result = dialog.RunModal(voiceBelow);
    }
    state.running = false;
    return result;
}

TimedNoteList CRealTimeInputDialog::RunModal(bool voiceBelow)
{
    m_bVoiceBelow = voiceBelow;
    TimedNoteList result;
    if (DoModal() != IDOK)
        return result;
    result.kind = TimedNoteList::KindNotes;
    result.tickValue = m_state.options.tickValue;
    result.voice1 = m_state.voice1;
    result.voice2 = m_state.voice2;
    return result;
}

uint32_t CRealTimeInputDialog::Now() const
{
    return (m_setup.clock ? *m_setup.clock : SteadySoundClock()).GetTickCount();
}

bool CRealTimeInputDialog::OnInitDialog()
{
    m_bShiftHeld = m_setup.shiftHeld ? m_setup.shiftHeld()
                                  : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    QuantizeOptions& options = m_state.options;
    options.tickValue = std::clamp(ReadSettingInt("Sound", "Tick", 2), 0, 5);
    options.minimumValue = std::clamp(ReadSettingInt("Sound", "Quant", 2), 0, 5);
    options.lengthen = std::clamp(ReadSettingInt("Sound", "Extend", 0), 0, 10);
    CDialogX::OnInitDialog();
    m_nPhase = phaseOpened;
    m_bFirstEventPending = true;

    auto* tempo = GetDlgItemAs<QSlider>(IDC_TEMPO);
    auto* beats = GetDlgItemAs<QSlider>(IDC_BEATS);
    if (tempo) {
        tempo->setRange(0, MetronomeTempoCount - 1);
        tempo->setPageStep(4);
        tempo->setValue(std::clamp(ReadSettingInt("Sound", "Metronome", 14), 0, MetronomeTempoCount - 1));
    }
    if (beats) {
        beats->setRange(1, 12);
        beats->setPageStep(3);
        beats->setValue(std::clamp(ReadSettingInt("Sound", "BeatsPerBar", 4), 1, 12));
    }

    // The keyboard, the roll and its scroll bar keep their bottom edge; the
    // rows are whole.
    auto* keyboard = GetDlgItemAs<CRollSurface>(IDC_KEYBOARD);
    auto* roll = GetDlgItemAs<CRollSurface>(IDC_ROLL);
    for (int id : {IDC_KEYBOARD, IDC_ROLL, IDC_VSCROLL})
        if (QWidget* w = GetDlgItem(id)) {
            const QRect r = w->geometry();
            const int height = r.height() / CPianoRoll::RowHeight * CPianoRoll::RowHeight;
            w->setGeometry(r.left(), r.bottom() + 1 - height, r.width(), height);
        }
    const QSize k = keyboard ? keyboard->size() : QSize(40, 280);
    const QSize r = roll ? roll->size() : QSize(320, 280);

    m_roll = std::make_unique<CPianoRoll>(m_state.take, m_state.voice1, m_state.voice2, m_shared, k.width(),
                                          k.height(), r.width(), r.height());
    m_bResumed = !m_state.firstRun && (m_state.interrupted || m_bShiftHeld);
    m_roll->SetTempo(MetronomeTempo(tempo ? tempo->value() : 14), beats ? beats->value() : 4);
    if (keyboard) {
        keyboard->SetSource([this]() -> const QImage* { return m_roll ? &m_roll->KeyboardImage() : nullptr; });
    }
    if (roll) {
        roll->SetSource([this]() -> const QImage* { return m_roll ? &m_roll->RollImage() : nullptr; });
        roll->SetClick([this](QPoint p) { OnRollClick(p.y()); });
    }
    if (tempo)
        QObject::connect(tempo, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
    if (beats)
        QObject::connect(beats, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
    OnClicked(IDC_END, [this] { OnEndPlayingIn(); });
    OnClicked(IDC_INTERRUPT, [this] { OnInterrupt(); });
    OnClicked(IDC_QUANTIZE, [this] { OnQuantize(); });
    OnClicked(IDC_SPLIT, [this] { OnSplitCheck(); });
    if (auto* h = GetDlgItemAs<QScrollBar>(IDC_HSCROLL)) {
        h->setEnabled(false);
        h->setSingleStep(1);
        QObject::connect(h, &QScrollBar::valueChanged, this, [this](int v) { OnHorizontalScroll(v); });
    }
    if (auto* v = GetDlgItemAs<QScrollBar>(IDC_VSCROLL)) {
        v->setEnabled(false);
        QObject::connect(v, &QScrollBar::valueChanged, this, [this](int p) { OnVerticalScroll(p); });
    }
    m_roll->DrawKeyboard();
    m_roll->DrawRoll();
    LayOutSliderLabels();

    m_state.voice1.clear();
    m_state.voice2.clear();
    // The dialog joins the worker before it goes, so it is there for every
    // beat the worker posts.
    m_metronome.Start(m_setup.out, m_setup.clock, m_setup.sounds, [this](int click, uint32_t time) {
        QCoreApplication::postEvent(this, new CBeatEvent(click, time));
    });

    if (m_setup.in) {
        if (m_setup.in->IsOpen())
            m_setup.in->Close();
        m_setup.in->Open(this);
    }

    if (!m_bResumed) {
        m_state.take.clear();
    } else {
        OnEndPlayingIn();
        m_roll->SetBeat(m_state.savedBeat);
        m_state.interrupted = false;
    }
    m_state.firstRun = false;
    return true;
}

void CRealTimeInputDialog::showEvent(QShowEvent* e)
{
    CDialogX::showEvent(e);
    if (m_nPhase == phaseOpened) {
        LayOutSliderLabels();
        m_nPhase = phaseCountIn;
    }
}

void CRealTimeInputDialog::LayOutSliderLabels()
{
    struct Labels {
        int slider, low, value, high;
    };
    for (const Labels& l : {Labels{IDC_TEMPO, IDC_TEMPO_MIN, IDC_TEMPO_VALUE, IDC_TEMPO_MAX},
                            Labels{IDC_BEATS, IDC_BEATS_MIN, IDC_BEATS_VALUE, IDC_BEATS_MAX}}) {
        auto* slider = GetDlgItemAs<QSlider>(l.slider);
        QWidget* low = GetDlgItem(l.low);
        QWidget* value = GetDlgItem(l.value);
        QWidget* high = GetDlgItem(l.high);
        if (!slider || !low || !value || !high)
            continue;
        const int pos = slider->value();
        const bool ended = m_nPhase == phaseEnded;
        low->setVisible(!ended && pos - slider->minimum() > 3);
        high->setVisible(!ended && slider->maximum() - pos > 3);
        const int range = std::max(1, slider->maximum() - slider->minimum());
        const int x = low->x() + MulDiv(high->x() - low->x(), pos - slider->minimum(), range);
        value->move(x, value->y());
        const int shown = l.slider == IDC_TEMPO ? MetronomeTempo(pos) : pos;
        SetDlgItemText(l.value, std::to_string(shown));
    }
}

void CRealTimeInputDialog::OnSliderMoved()
{
    auto* tempo = GetDlgItemAs<QSlider>(IDC_TEMPO);
    auto* beats = GetDlgItemAs<QSlider>(IDC_BEATS);
    if (!tempo || !beats)
        return;
    if (m_roll)
        m_roll->SetTempo(MetronomeTempo(tempo->value()), beats->value(), m_bResumed || m_bShiftHeld);
    WriteSettingInt("Sound", "Metronome", tempo->value());
    WriteSettingInt("Sound", "BeatsPerBar", beats->value());
    LayOutSliderLabels();
}

bool CRealTimeInputDialog::event(QEvent* e)
{
    if (e->type() == MetronomeBeatEventType) {
        const auto* beat = static_cast<CBeatEvent*>(e);
        OnBeat(beat->m_click, beat->m_time);
        return true;
    }
    if (e->type() == MidiInputEventType) {
        OnMidiInput();
        return true;
    }
    return CDialogX::event(e);
}

void CRealTimeInputDialog::OnBeat(int, uint32_t time)
{
    if (m_metronome.IsStopping() || !m_roll)
        return;
    m_roll->SetBeat(m_roll->GetBeat() + 1);
    if (m_nPhase == phaseOpened || m_nPhase == phaseCountIn) {
        // The count-in repeats bar after bar; the take is measured from the
        // first beat of the last count-in bar.
        if (m_roll->GetBeat() >= m_roll->GetBeatsPerBar()) {
            m_roll->SetStartTime(time);
            m_roll->SetBeat(0);
            m_bStartSet = true;
        }
        return;
    }
    if (m_nPhase != phaseRecording)
        return;
    if (m_roll->GetBeat() > CPianoRoll::BeatsBeforeScrolling) {
        m_roll->ScrollTo(m_roll->GetScroll() + 1);
        m_nLastScroll = m_roll->GetScroll();
    }
    m_roll->ExtendHeldNotes();
    m_roll->DrawBeatLine(m_roll->GetBeat());
    RefreshRoll();
}

void CRealTimeInputDialog::OnMidiInput()
{
    CMidiInPort* in = m_setup.in;
    if (!in || !in->IsOpen() || in->GetOwner() != this || !m_roll)
        return;
    MidiInEvent event;
    while (in->PopEvent(event)) {
        if (m_bFirstEventPending) {
            m_bFirstEventPending = false;
            Show(*this, IDC_CANCEL, false);
            EnableDlgItem(IDC_CANCEL, false);
            Show(*this, IDC_END, true);
            EnableDlgItem(IDC_END, true);
            Show(*this, IDC_STEP1, false);
            EnableDlgItem(IDC_STEP1_TEXT, false);
            Show(*this, IDC_STEP2, true);
            EnableDlgItem(IDC_TEMPO, false);
            EnableDlgItem(IDC_BEATS, false);
            m_state.clockOffset = int32_t(Now() - event.time);
            // Without a beat before it the first event starts the take.
            if (!m_bStartSet) {
                m_roll->SetStartTime(event.time + uint32_t(m_state.clockOffset));
                m_bStartSet = true;
            }
        }
        const int32_t time = TickDiff(event.time + uint32_t(m_state.clockOffset), m_roll->GetStartTime());
        const bool on = event.IsNoteOn();
        const int key = event.GetNote() & 0x7F;
        m_state.take.push_back({time, uint8_t(on ? 1 : 0), uint8_t(key)});
        if (m_nPhase == phaseOpened || m_nPhase == phaseCountIn) {
            m_nPhase = phaseRecording;
            for (int beat = 0; beat <= m_roll->GetBeat(); ++beat)
                m_roll->DrawBeatLine(beat);
        }
        if (on) {
            m_roll->NotePressed();
            if (m_setup.midiThru && m_setup.out) {
                m_setup.out->ProgramChange(m_setup.melodicChannel, m_setup.entrySound);
                m_setup.out->NoteOn(m_setup.melodicChannel, key, m_setup.entryVolume);
            }
        } else {
            m_roll->NoteReleased();
            if (m_setup.midiThru && m_setup.out)
                m_setup.out->NoteOff(m_setup.melodicChannel, key);
        }
    }
    RefreshRoll();
}

void CRealTimeInputDialog::GiveInputBack()
{
    if (!m_setup.in)
        return;
    m_setup.in->Close();
    if (m_setup.mainWindow)
        m_setup.in->Open(m_setup.mainWindow);
}

void CRealTimeInputDialog::OnEndPlayingIn()
{
    if (!m_roll)
        return;
    GiveInputBack();
    m_metronome.Stop();
    m_nPhase = phaseEnded;
    RemoveHeldPresses(m_state.take);
    if (!m_state.take.empty()) {
        const int beatLength = std::max(1, m_roll->GetBeatLength());
        m_nLastScroll = std::max(0, m_state.take.back().time / beatLength - CPianoRoll::BeatsPerView + 2);
        m_roll->ScrollTo(m_nLastScroll, false);
    }

    for (int id : {IDC_END, IDC_TEMPO, IDC_BEATS}) {
        Show(*this, id, false);
        EnableDlgItem(id, false);
    }
    for (int id : {IDC_STEP1, IDC_STEP1_TEXT, IDC_TEMPO_LABEL, IDC_BEATS_LABEL, IDC_STEP2, IDC_TEMPO_MIN,
                   IDC_TEMPO_VALUE, IDC_TEMPO_MAX, IDC_BEATS_MIN, IDC_BEATS_VALUE, IDC_BEATS_MAX})
        Show(*this, id, false);
    for (int id : {IDC_CANCEL, IDC_SPLIT, IDC_QUANTIZE}) {
        Show(*this, id, true);
        EnableDlgItem(id, true);
    }
    if (!m_bVoiceBelow) {
        EnableDlgItem(IDC_SPLIT, false);
        SetDlgItemText(IDC_SPLIT_TEXT, LoadString(IDS_LOWEST_VOICE));
        Show(*this, IDC_INTERRUPT, true);
        EnableDlgItem(IDC_INTERRUPT, true);
    }
    for (int id : {IDC_STEP3, IDC_SPLIT_TEXT, IDC_STEP4, IDC_REPEAT_TEXT, IDC_STEP5, IDC_OK})
        Show(*this, id, true);

    if (auto* h = GetDlgItemAs<QScrollBar>(IDC_HSCROLL)) {
        const QSignalBlocker block(h);
        h->setRange(0, m_nLastScroll);
        h->setPageStep(CPianoRoll::BeatsPerView - 1);
        h->setValue(m_nLastScroll);
        h->setEnabled(m_nLastScroll > 0);
    }
    const bool tall = m_roll->FitPlayedRange();
    if (auto* v = GetDlgItemAs<QScrollBar>(IDC_VSCROLL)) {
        const QSignalBlocker block(v);
        if (tall) {
            // The position is minus the pitch of the top row.
            v->setRange(-m_roll->GetHighestPlayed(), -m_roll->GetLowestPlayed() - m_roll->GetRows() + 1);
            v->setPageStep(m_roll->GetRows() - 1);
            v->setSingleStep(1);
            v->setValue(-(m_roll->GetLowestVisible() + m_roll->GetRows() - 1));
        }
        v->setEnabled(tall);
    }
    QuantizeAndShow();
    m_roll->DrawKeyboard();
}

void CRealTimeInputDialog::QuantizeAndShow()
{
    if (!m_roll)
        return;
    const int beatLength = m_roll->GetBeatLength();
    const int split = m_state.splitPitch;
    m_state.voice1 = BuildVoiceFromTake(m_state.take, beatLength, TicksPerBeat, split, true);
    m_state.voice2 = split ? BuildVoiceFromTake(m_state.take, beatLength, TicksPerBeat, split, false)
                           : QuantizedVoice{};
    QuantizeVoice(m_state.voice1, TicksPerBeat, m_state.options);
    QuantizeVoice(m_state.voice2, TicksPerBeat, m_state.options);
    m_roll->SetSplitPitch(split);
    m_roll->DrawRoll();
    EnableDlgItem(IDC_OK, true);
    RefreshRoll();
}

void CRealTimeInputDialog::OnSplitCheck()
{
    if (m_nPhase != phaseEnded)
        return;
    auto* check = GetDlgItemAs<QCheckBox>(IDC_SPLIT);
    if (check && !check->isChecked()) {
        m_state.splitPitch = 0;
        QuantizeAndShow();
    }
}

void CRealTimeInputDialog::OnRollClick(int y)
{
    auto* check = GetDlgItemAs<QCheckBox>(IDC_SPLIT);
    if (m_nPhase != phaseEnded || !check || !check->isChecked() || !m_roll)
        return;
    m_state.splitPitch = std::clamp(m_roll->PitchAt(y), 1, 127);
    QuantizeAndShow();
}

void CRealTimeInputDialog::OnQuantize()
{
    CQuantizeOptionsDialog dialog(this);
    QuantizeOptions& o = m_state.options;
    dialog.m_nTickValue = o.tickValue;
    dialog.m_nMinimumValue = o.minimumValue;
    dialog.m_bOverwriteRests = o.overwriteRests ? 1 : 0;
    dialog.m_nLengthen = o.lengthen;
    dialog.m_nAdjustPlus5 = o.adjust + 5;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_nTickValue >= 0)
        o.tickValue = dialog.m_nTickValue;
    if (dialog.m_nMinimumValue >= 0)
        o.minimumValue = dialog.m_nMinimumValue;
    if (dialog.m_nLengthen >= 0)
        o.lengthen = dialog.m_nLengthen;
    if (dialog.m_nAdjustPlus5 >= 0)
        o.adjust = dialog.m_nAdjustPlus5 - 5;
    o.overwriteRests = dialog.m_bOverwriteRests == 1;
    WriteSettingInt("Sound", "Tick", o.tickValue);
    WriteSettingInt("Sound", "Quant", o.minimumValue);
    WriteSettingInt("Sound", "Extend", o.lengthen);
    WriteSettingInt("Sound", "Just", o.adjust);
    QuantizeAndShow();
}

void CRealTimeInputDialog::OnHorizontalScroll(int position)
{
    if (!m_roll)
        return;
    m_roll->ScrollTo(position);
    RefreshRoll();
}

void CRealTimeInputDialog::OnVerticalScroll(int position)
{
    if (!m_roll)
        return;
    m_roll->SetLowestVisible(-position - m_roll->GetRows() + 1);
    m_roll->DrawKeyboard();
    m_roll->DrawRoll();
    RefreshRoll();
}

void CRealTimeInputDialog::RefreshRoll()
{
    for (int id : {IDC_KEYBOARD, IDC_ROLL})
        if (QWidget* w = GetDlgItem(id))
            w->update();
}

void CRealTimeInputDialog::FreeRoll()
{
    // The worker never outlives what it reads.
    m_metronome.Stop();
    if (m_roll)
        m_state.savedBeat = m_roll->GetBeat();
    m_roll.reset();
}

void CRealTimeInputDialog::OnCancel()
{
    if (m_nPhase == phaseRecording) {
        OnEndPlayingIn();
        return;
    }
    if (m_nPhase == phaseEnded && ShowMessageBox(IDS_REJECT, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_metronome.Stop();
    if (m_setup.in && m_setup.in->GetOwner() == this)
        GiveInputBack();
    FreeRoll();
    EndDialog(IDCANCEL);
}

void CRealTimeInputDialog::OnInterrupt()
{
    if (m_nPhase != phaseEnded)
        return;
    FreeRoll();
    m_state.interrupted = true;
    EndDialog(IDCANCEL);
}

void CRealTimeInputDialog::OnOK()
{
    QWidget* accept = GetDlgItem(IDC_OK);
    if (m_nPhase != phaseEnded || !accept || !accept->isEnabled() || !m_roll)
        return;
    const uint32_t bar = uint32_t(m_roll->GetBeatsPerBar()) * TicksPerBeat;
    DropCountInBar(m_state.voice1, m_state.voice2, bar);
    FreeRoll();
    EndDialog(IDOK);
}
