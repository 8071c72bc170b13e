#include "sound/pages/SoundOptionsPages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/UpDownCtrl.h"
#include "model/templates/InstrumentNames.h"
#include "platform/dc/DC.h"
#include "sound/core/DeviceNames.h"
#include "sound/core/MidiOutPort.h"
#include "sound/pages/InstrumentChooser.h"
#include "sound/pages/SoundServices.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int IDC_SLIDER = 1101;
constexpr int IDC_SPIN = 1201;
constexpr int IDC_VOLUME = 1301;
constexpr int IDC_EDIT2 = 1302;
constexpr int IDC_COMBO1 = 1601;
constexpr int IDC_COMBO2 = 1602;
constexpr int IDC_CHECK = 1701;
constexpr int IDC_STRIP = 1502;
constexpr int IDC_FRAME = 1801;
constexpr int StripHeight = 58;  // pixels: numbers, use icons, test icons

QSlider* VolumeSlider()
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

// The volume edit, its spin and its slider following each other.
void ConnectVolume(CControlHost& host, QWidget* page, int value)
{
    auto* slider = host.GetDlgItemAs<QSlider>(IDC_SLIDER);
    auto* spin = host.GetDlgItemAs<CUpDownCtrl>(IDC_SPIN);
    if (slider) {
        slider->setRange(0, 127);
        slider->setPageStep(16);
        slider->setTickInterval(16);
        slider->setValue(std::clamp(value, 0, 127));
        QObject::connect(slider, &QSlider::valueChanged, page, [&host](int v) {
            if (host.GetDlgItemText(IDC_VOLUME) != std::to_string(v))
                host.SetDlgItemText(IDC_VOLUME, std::to_string(v));
        });
    }
    if (spin) {
        spin->SetBuddy(host.GetDlgItem(IDC_VOLUME));
        spin->SetHandler([&host](const NMUPDOWN& nm) { SpinIntEdit(&host, nm, 0, 127); });
    }
    if (auto* edit = host.GetDlgItem(IDC_VOLUME))
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            QObject::connect(line, &QLineEdit::textChanged, page, [&host](const QString& text) {
                bool ok = false;
                const int v = text.toInt(&ok);
                if (auto* s = host.GetDlgItemAs<QSlider>(IDC_SLIDER); s && ok && v >= 0 && v <= 127)
                    s->setValue(v);
            });
}

void Wait(int ms)
{
    if (GetSoundServices().wait)
        GetSoundServices().wait(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---------------------------------------------------------------- Output

// The 16 cells of channel use and test.
class CChannelStrip : public QWidget {
public:
    explicit CChannelStrip(CDlgPageSoundOutput* page) : m_page(page) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_page)
            return;
        QPainter painter(this);
        painter.drawImage(0, 0, m_page->RenderStrip());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_page && event->button() == Qt::LeftButton)
            m_page->OnStripClick(int(event->position().x()), int(event->position().y()));
    }

private:
    CDlgPageSoundOutput* m_page;
};

void DrawUseIcon(CDC& dc, int x, int y, int icon)
{
    const COLORREF black = RGB(0, 0, 0);
    CPen pen(PS_SOLID, 1, black);
    CPen oldPen = dc.SelectObject(pen);
    CBrush brush(black);
    CBrush oldBrush = dc.SelectObject(brush);
    switch (icon) {
    case 1:  // a pair of quavers
        dc.Ellipse(x + 2, y + 12, x + 7, y + 16);
        dc.Ellipse(x + 10, y + 11, x + 15, y + 15);
        dc.FillSolidRect(CRect(x + 6, y + 3, x + 7, y + 14), black);
        dc.FillSolidRect(CRect(x + 14, y + 2, x + 15, y + 13), black);
        dc.FillSolidRect(CRect(x + 6, y + 2, x + 15, y + 4), black);
        break;
    case 2:  // a drum stick
        for (int i = 0; i < 11; ++i)
            dc.FillSolidRect(CRect(x + 3 + i, y + 14 - i, x + 5 + i, y + 15 - i), black);
        dc.Ellipse(x + 12, y + 1, x + 17, y + 6);
        break;
    case 3:  // test: a loudspeaker
        dc.FillSolidRect(CRect(x + 3, y + 6, x + 7, y + 12), black);
        for (int i = 0; i < 5; ++i)
            dc.FillSolidRect(CRect(x + 7 + i, y + 6 - i, x + 8 + i, y + 12 + i), black);
        break;
    default: break;
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void BuildOutput(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Driver:", {7, 8, 50, 18});
    h.AddControl(CControlKind::ComboList, IDC_COMBO1, "", {52, 6, 243, 80}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Volume:", {7, 30, 50, 40});
    h.AddControl(CControlKind::Edit, IDC_VOLUME, "", {52, 28, 80, 40}, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_SPIN, {80, 28, 90, 40});
    h.AddWidget(VolumeSlider(), IDC_SLIDER, {95, 26, 243, 42});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Start de&lay (ms):", {7, 48, 80, 58});
    h.AddControl(CControlKind::Edit, IDC_EDIT2, "", {82, 46, 120, 58}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_CHECK, "&Recognize repeats on playback", {7, 62, 243, 74}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Channel:", {7, 78, 243, 88});
    auto* strip = new CChannelStrip(dynamic_cast<CDlgPageSoundOutput*>(&h));
    h.AddWidget(strip, IDC_STRIP, {7, 90, 243, 126});
    h.AddControl(CControlKind::Static, 1871,
                 "Each 'Use' field for the 16 channels has 3 possible settings: Normal MIDI voice, Percussion or "
                 "Blank. Click on the field to rotate between the three. Percussion has the drum stick icon and "
                 "Normal MIDI has the quaver pair icon.",
                 {7, 130, 243, 170});
}

const CDialogTemplateRegistrar outputPage({IDD_SOUND_OUTPUT, "Output", {250, 176}, BuildOutput});

// ---------------------------------------------------------------- Audible note entry

void BuildPlayback(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Entered notes are", {7, 4, 243, 64});
    h.AddControl(CControlKind::RadioButton, 1401, "&not played back", {14, 16, 236, 28}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&as specified in the Score Template for the stave being edited",
                 {14, 30, 236, 42});
    h.AddControl(CControlKind::RadioButton, 1403, "&with standard instrument voice specified below",
                 {14, 44, 236, 56});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Instrument:", {7, 74, 60, 84});
    h.AddControl(CControlKind::Edit, IDC_EDIT2, "", {62, 72, 170, 84}, CtlReadOnly | CtlGroup);
    h.AddControl(CControlKind::PushButton, 1501, "Other &sound...", {175, 71, 243, 85}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Volume:", {7, 94, 60, 104});
    h.AddControl(CControlKind::Edit, IDC_VOLUME, "", {62, 92, 90, 104}, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_SPIN, {90, 92, 100, 104});
    h.AddWidget(VolumeSlider(), IDC_SLIDER, {105, 90, 243, 106});
}

const CDialogTemplateRegistrar playbackPage({IDD_SOUND_PLAYBACK, "Audible note entry", {250, 156}, BuildPlayback});

// ---------------------------------------------------------------- Input

void BuildInput(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Driver:", {7, 8, 50, 18});
    h.AddControl(CControlKind::ComboList, IDC_COMBO1, "", {52, 6, 243, 80}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_CHECK, "Monit&or/\nMIDI thru", {7, 26, 120, 46}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Click on the black keys to change the accidentals",
                 {7, 54, 243, 64});
    // The black keys of one octave: C#, D#, F#, G#, A#.
    const int left[5] = {20, 44, 92, 116, 140};
    for (int i = 0; i < 5; ++i) {
        auto* key = new COwnerDrawButton;
        h.AddWidget(key, 1501 + i, {left[i], 68, left[i] + 16, 108}, i == 0 ? CtlGroup : 0u);
    }
    h.AddControl(CControlKind::PushButton, 1506, "&Major", {180, 70, 243, 84}, CtlGroup);
    h.AddControl(CControlKind::PushButton, 1507, "Mi&nor", {180, 90, 243, 104});
}

const CDialogTemplateRegistrar inputPage({IDD_SOUND_INPUT, "Input", {250, 156}, BuildInput});

// ---------------------------------------------------------------- Metronome

void BuildMetronome(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "&First beat in the bar:", {7, 8, 243, 18});
    h.AddControl(CControlKind::ComboList, IDC_COMBO1, "", {7, 20, 180, 120}, CtlGroup);
    h.AddControl(CControlKind::PushButton, 1501, "Test", {190, 19, 243, 33}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Subsequent beats in the bar:", {7, 42, 243, 52});
    h.AddControl(CControlKind::ComboList, IDC_COMBO2, "", {7, 54, 180, 150}, CtlGroup);
    h.AddControl(CControlKind::PushButton, 1502, "Test", {190, 53, 243, 67}, CtlGroup);
}

const CDialogTemplateRegistrar metronomePage({IDD_SOUND_METRONOME, "Metronome", {250, 156}, BuildMetronome});

// ---------------------------------------------------------------- frame

void BuildFrame(CControlHost& h)
{
    h.AddControl(CControlKind::Frame, IDC_FRAME, "", {10, 6, 265, 186}, CtlHidden);
}

const CDialogTemplateRegistrar framePage({IDD_SOUND_FRAME, "Sound", {270, 190}, BuildFrame});

}  // namespace

int ChannelCellWidth(int stripWidth)
{
    return (stripWidth - 288) / 15 + 18;
}

char NextChannelUse(char use)
{
    return use == '0' ? '1' : use == '1' ? '2' : '0';
}

// ---------------------------------------------------------------- Output

CDlgPageSoundOutput::CDlgPageSoundOutput() : CPropertyPageX(IDD_SOUND_OUTPUT, 0) {}

bool CDlgPageSoundOutput::OnInitDialog()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_COMBO1)) {
        ComboAddString(combo, "MIDI-Mapper");
        if (GetSoundServices().outputDeviceNames)
            for (const std::string& name : GetSoundServices().outputDeviceNames())
                ComboAddString(combo, name);
    }
    CPropertyPageX::OnInitDialog();
    ConnectVolume(*this, this, m_nVolume);
    if (QWidget* strip = GetDlgItem(IDC_STRIP))
        strip->setMinimumHeight(StripHeight);
    return true;
}

void CDlgPageSoundOutput::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_COMBO1, m_nDevice);
    DDX_Int(pDX, IDC_EDIT2, m_nDelay);
    DDV_MinMaxInt(pDX, m_nDelay, 0, 5000);
    DDX_Check(pDX, IDC_CHECK, m_bRepeat);
    DDX_IntDefault(pDX, IDC_VOLUME, m_nVolume, -1);
    DDV_IntRange(pDX, m_nVolume, 0, 127, -1);
}

QImage CDlgPageSoundOutput::RenderStrip() const
{
    const QWidget* strip = GetDlgItem(IDC_STRIP);
    const int w = strip ? strip->width() : 300;
    const int h = std::max(StripHeight, strip ? strip->height() : StripHeight);
    QImage image(std::max(1, w), h, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    CImageDC dc(image, DeviceKind::WindowSurface);
    dc.SelectObject(CFont(DialogLogFont(strip ? strip->font() : QApplication::font())));
    dc.SetBkMode(TRANSPARENT);
    const int cell = ChannelCellWidth(w);
    for (int i = 0; i < 16; ++i) {
        const int x = i * cell;
        dc.TextOut(x + 2, 0, std::to_string(i + 1));
        const char use = i < int(m_strChannels.size()) ? m_strChannels[size_t(i)] : '0';
        dc.FillSolidRect(CRect(x, 18, x + 18, 36), RGB(255, 255, 255));
        DrawUseIcon(dc, x, 18, use - '0');
        dc.FillSolidRect(CRect(x, 40, x + 18, 58), RGB(224, 224, 224));
        DrawUseIcon(dc, x, 40, 3);
        // The test icon's 3-D frame: highlight top-left, shadow bottom-right.
        dc.FillSolidRect(CRect(x, 40, x + 18, 41), RGB(255, 255, 255));
        dc.FillSolidRect(CRect(x, 40, x + 1, 58), RGB(255, 255, 255));
        dc.FillSolidRect(CRect(x, 57, x + 18, 58), RGB(128, 128, 128));
        dc.FillSolidRect(CRect(x + 17, 40, x + 18, 58), RGB(128, 128, 128));
    }
    dc.Flush();
    return image;
}

void CDlgPageSoundOutput::OnStripClick(int x, int y)
{
    const QWidget* strip = GetDlgItem(IDC_STRIP);
    const int cell = ChannelCellWidth(strip ? strip->width() : 300);
    const int i = cell > 0 ? x / cell : 16;
    if (x < 0 || i >= 16)
        return;
    m_strChannels.resize(16, '0');
    if (y >= 18 && y <= 35) {
        m_strChannels[size_t(i)] = NextChannelUse(m_strChannels[size_t(i)]);
        if (QWidget* s = GetDlgItem(IDC_STRIP))
            s->update();
    } else if (y >= 40 && y <= 57) {
        CMidiOutPort* out = GetSoundServices().out;
        if (!out)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        int volume = 127;
        ParseIntDefault(GetDlgItemText(IDC_VOLUME), 127, volume);
        out->ProgramChange(i, 0);
        out->SetVolume(i, std::clamp(volume, 0, 127));
        out->PlayMelodyString(i, 127, 60, "8cdefgah4C");
        QApplication::restoreOverrideCursor();
    }
}

// ---------------------------------------------------------------- Audible note entry

CDlgPageSoundPlayback::CDlgPageSoundPlayback() : CPropertyPageX(IDD_SOUND_PLAYBACK, 0) {}

bool CDlgPageSoundPlayback::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    SetDlgItemText(IDC_EDIT2, GetInstrumentName(m_nProgram));
    ConnectVolume(*this, this, m_nVelocity);
    OnClicked(1501, [this] { OnOtherSound(); });
    return true;
}

void CDlgPageSoundPlayback::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1401, m_nMode);
    DDX_IntDefault(pDX, IDC_VOLUME, m_nVelocity, -1);
    DDV_IntRange(pDX, m_nVelocity, 0, 127, -1);
}

void CDlgPageSoundPlayback::OnOtherSound()
{
    int program = m_nProgram;
    if (!RunInstrumentChooser(program, this))
        return;
    m_nProgram = program;
    SetDlgItemText(IDC_EDIT2, GetInstrumentName(m_nProgram));
}

// ---------------------------------------------------------------- Input

CDlgPageSoundInput::CDlgPageSoundInput() : CPropertyPageX(IDD_SOUND_INPUT, 0) {}

bool CDlgPageSoundInput::OnInitDialog()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_COMBO1))
        if (GetSoundServices().inputDeviceNames)
            for (const std::string& name : GetSoundServices().inputDeviceNames())
                ComboAddString(combo, name);
    for (int i = 0; i < 5; ++i)
        if (auto* key = GetDlgItemAs<COwnerDrawButton>(1501 + i)) {
            key->SetPainter([this, i](CDC& dc, const CRect& rect, unsigned) {
                dc.FillSolidRect(rect, RGB(0, 0, 0));
                dc.SetTextColor(RGB(255, 255, 255));
                dc.SetBkMode(TRANSPARENT);
                const std::string sign = m_sharps[size_t(i)] ? "#" : "b";
                const CSize size = dc.GetTextExtent(sign);
                dc.TextOut(rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2, sign);
            });
            OnClicked(1501 + i, [this, i] { ToggleKey(i); });
        }
    OnClicked(1506, [this] { SetSpellings({1, 0, 1, 1, 0}); });  // C#, Eb, F#, G#, Bb
    OnClicked(1507, [this] { SetSpellings({1, 1, 1, 1, 1}); });  // C#, D#, F#, G#, A#
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageSoundInput::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_COMBO1, m_nDevice);
    DDX_Check(pDX, IDC_CHECK, m_bMidiThru);
}

void CDlgPageSoundInput::ToggleKey(int key)
{
    if (key < 0 || key >= 5)
        return;
    m_sharps[size_t(key)] = m_sharps[size_t(key)] ? 0 : 1;
    if (QWidget* w = GetDlgItem(1501 + key))
        w->update();
}

void CDlgPageSoundInput::SetSpellings(const std::array<int, 5>& sharps)
{
    m_sharps = sharps;
    for (int i = 0; i < 5; ++i)
        if (QWidget* w = GetDlgItem(1501 + i))
            w->update();
}

// ---------------------------------------------------------------- Metronome

CDlgPageSoundMetronome::CDlgPageSoundMetronome() : CPropertyPageX(IDD_SOUND_METRONOME, 0) {}

bool CDlgPageSoundMetronome::OnInitDialog()
{
    for (int id : {IDC_COMBO1, IDC_COMBO2})
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            for (int key = GetPercussionFirstKey(); key <= GetPercussionLastKey(); ++key) {
                char text[200];
                std::snprintf(text, sizeof text, "%d    %s", key, GetPercussionName(key).c_str());
                ComboAddString(combo, text);
            }
    OnClicked(1501, [this] { OnTest(0); });
    OnClicked(1502, [this] { OnTest(1); });
    return CPropertyPageX::OnInitDialog();
}

void CDlgPageSoundMetronome::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_COMBO1, m_nFirst);
    DDX_CBIndex(pDX, IDC_COMBO2, m_nOther);
}

void CDlgPageSoundMetronome::OnTest(int which)
{
    UpdateData(true);
    const int index = which == 0 ? m_nFirst : m_nOther;
    CMidiOutPort* out = GetSoundServices().out;
    if (!out || index < 0)
        return;
    const int channel = GetSoundServices().percussionChannel;
    const int key = 35 + index;
    out->ProgramChange(channel, 0);
    out->SetVolume(channel, 127);
    out->NoteOn(channel, key, 127);
    Wait(500);
    out->NoteOff(channel, key);
}

// ---------------------------------------------------------------- frame

CDlgPageSoundFrame::CDlgPageSoundFrame() : CPropertyPageX(IDD_SOUND_FRAME, 0)
{
    m_sheet.AddPage(&m_output);
    m_sheet.AddPage(&m_playback);
    m_sheet.AddPage(&m_input);
    m_sheet.AddPage(&m_metronome);
}

bool CDlgPageSoundFrame::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    m_sheet.SetActivePage(std::clamp(m_nStartPage, 0, m_sheet.GetPageCount() - 1));
    if (QWidget* frame = GetDlgItem(IDC_FRAME)) {
        const QRect r = frame->geometry();
        const int left = std::max(0, r.left() - MapDialogSize({5, 0}).cx);
        m_sheet.CreateAsChild(this, CRect(left, r.top(), r.right() + 1, r.bottom() + 1));
    }
    return true;
}

bool CDlgPageSoundFrame::OnKillActive()
{
    return m_sheet.KillActivePage() && CPropertyPageX::OnKillActive();
}

void CDlgPageSoundFrame::OnOK()
{
    // Every nested page that has a window saves its controls.
    for (CPropertyPageX* page : {static_cast<CPropertyPageX*>(&m_output), static_cast<CPropertyPageX*>(&m_playback),
                                 static_cast<CPropertyPageX*>(&m_input), static_cast<CPropertyPageX*>(&m_metronome)})
        page->UpdateDataIfCreated(true);
    if (m_sheet.GetActiveIndex() >= 0)
        m_nStartPage = m_sheet.GetActiveIndex();
}
