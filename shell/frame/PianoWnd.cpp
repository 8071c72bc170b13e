#include "shell/frame/PianoWnd.h"

#include "dialogs/TabMemory.h"
#include "dialogs/bars/ToolBarEx.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/ToolbarIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/FrameResources.h"
#include "shell/frame/MainFrame.h"
#include "views/score/ScoreView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

constexpr QSize DefaultPresets[3] = {{460, 20}, {460, 120}, {720, 180}};

bool IsNoteValueCommand(unsigned id)
{
    return id >= ID_NOTE_VALUE_WHOLE && id <= ID_NOTE_VALUE_WHOLE + 6;
}

}  // namespace

CPianoWnd::CPianoWnd(CMainFrame* frame)
    : QWidget(frame, Qt::Tool | Qt::WindowDoesNotAcceptFocus), m_frame(frame)
{
    setMouseTracking(true);
    // It never takes the focus from the main window, which stays the window
    // keys go to; keys that reach the piano all the same are passed on.
    setFocusPolicy(Qt::NoFocus);
    // Showing it leaves the main window active.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(200, 80);
    m_bar = new CToolBarEx(QString(), false, this);
    m_bar->setMovable(false);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->LoadToolBar(*this, FrameResources::ToolBarStrip(IDR_PIANO_BAR),
                       FrameResources::ToolBarButtons(IDR_PIANO_BAR));
    for (unsigned id : FrameResources::ToolBarButtons(IDR_PIANO_BAR)) {
        if (id == 0)
            continue;
        std::string tip = CToolBarEx::DefaultToolTip(id);
        if (tip.size() > 80)
            tip.resize(80);
        m_bar->SetOwnToolTip(id, tip);
    }
    // The multi-bar rest's text does not describe the piano's rest.
    m_bar->SetOwnToolTip(ID_MULTI_REST, "Rest");
    m_bar->move(0, 0);
    m_bar->adjustSize();
    // The window is never narrower than its bar: a button the bar could
    // not show would only be left to its overflow arrow, which a bar
    // outside a main window cannot open.
    setMinimumWidth(m_bar->sizeHint().width());
    resize(std::max(width(), minimumWidth()), height());
    m_hover.setSingleShot(false);
    QObject::connect(&m_hover, &QTimer::timeout, this, [this] { OnHoverTimer(); });
    UpdateTitle();
    UpdateMinimumHeight();
}

CPianoWnd::~CPianoWnd()
{
    m_hover.stop();
}

int CPianoWnd::ToolBarHeight() const
{
    return m_bar ? m_bar->sizeHint().height() : 0;
}

void CPianoWnd::UpdateMinimumHeight()
{
    // The keyboard may shrink to nothing; the toolbar stays.
    setMinimumHeight(ToolBarHeight());
}

void CPianoWnd::UpdateTitle()
{
    setWindowTitle(FromCp1252(LoadString(m_bZebra ? IDS_PIANO_ZEBRA : IDS_PIANO)));
}

void CPianoWnd::SetZebra(bool on)
{
    m_bZebra = on;
    if (m_bar)
        m_bar->SetHotButton(on ? ValueButton(GetMainApp().m_nNoteValue) : -1);
    UpdateTitle();
    update();
}

int CPianoWnd::MarkedButton() const
{
    return m_bar ? m_bar->MarkedButton() : -1;
}

int CPianoWnd::ValueButton(int value) const
{
    return m_bar && value >= 0 && value < 7 ? m_bar->CommandToIndex(ID_NOTE_VALUE_WHOLE + unsigned(value)) : -1;
}

int CPianoWnd::MarkedValue() const
{
    for (int v = 0; v < 7; ++v)
        if (MarkedButton() >= 0 && MarkedButton() == ValueButton(v))
            return v;
    return -1;
}

void CPianoWnd::ClearValueHighlight()
{
    if (m_bar)
        m_bar->SetHotButton(-1);
}

QSize CPianoWnd::PresetSize(int preset)
{
    preset = std::clamp(preset, 0, 2);
    const std::string section = "piano" + std::to_string(preset);
    return {ReadSettingInt(section, "width", DefaultPresets[preset].width()),
            ReadSettingInt(section, "height", DefaultPresets[preset].height())};
}

void CPianoWnd::ReadSettings()
{
    const int left = ReadSettingInt("piano", "left", -9999);
    const int top = ReadSettingInt("piano", "top", 0);
    const int right = ReadSettingInt("piano", "right", 0);
    const int bottom = ReadSettingInt("piano", "bottom", 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1920, 1080);
    if (right > 10 && left < size.width() - 10 && left < right && top >= -8 && bottom < size.height() + 8 &&
        bottom > top) {
        move(left, top);
        resize(right - left, bottom - top);
    }
    SetZebra(ReadSettingInt("piano", "stripes", 0) != 0);
}

void CPianoWnd::WriteSettings() const
{
    // The window's place with the size of its inside, as it is read.
    const QPoint p = pos();
    WriteSettingInt("piano", "left", p.x());
    WriteSettingInt("piano", "top", p.y());
    WriteSettingInt("piano", "right", p.x() + width());
    WriteSettingInt("piano", "bottom", p.y() + height());
    WriteSettingInt("piano", "stripes", m_bZebra ? 1 : 0);
}

// ---------------------------------------------------------------- commands

QAction* CPianoWnd::Action(unsigned id)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    auto* action = new QAction(this);
    QObject::connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    return action;
}

bool CPianoWnd::IsEnabled(unsigned id) const
{
    if (id == ID_MULTI_REST)
        return m_viewLookup && m_viewLookup();
    return id == ID_CHORD_MODE || IsNoteValueCommand(id) || id == ID_DOTTED || id == ID_PIANO_SOUND_SETTINGS ||
           id == ID_PIANO_ZEBRA || (id >= ID_PIANO_SIZE_ICON && id <= ID_PIANO_SIZE_LARGE);
}

bool CPianoWnd::IsChecked(unsigned id) const
{
    const CMainApp& app = GetMainApp();
    if (id == ID_CHORD_MODE)
        return app.m_bChordMode;
    if (IsNoteValueCommand(id))
        return app.m_nNoteValue == int(id - ID_NOTE_VALUE_WHOLE);
    if (id == ID_DOTTED)
        return app.m_modifier.GetMode() == 4;
    if (id == ID_PIANO_ZEBRA)
        return m_bZebra;
    return false;
}

bool CPianoWnd::UpdateCommand(unsigned id)
{
    QAction* action = Action(id);
    const bool enabled = IsEnabled(id);
    action->setEnabled(enabled);
    const bool checkable = id == ID_CHORD_MODE || IsNoteValueCommand(id) || id == ID_DOTTED || id == ID_PIANO_ZEBRA;
    action->setCheckable(checkable);
    if (checkable)
        action->setChecked(IsChecked(id));
    return enabled;
}

void CPianoWnd::AddIdleClient(std::function<void()> client)
{
    m_idleClients.push_back(std::move(client));
}

void CPianoWnd::RunIdleUpdate()
{
    for (const auto& client : m_idleClients)
        client();
    if (m_bar)
        m_bar->OnUpdateCmdUI(*this);
}

bool CPianoWnd::RunCommand(unsigned id)
{
    CMainApp& app = GetMainApp();
    if (!IsEnabled(id))
        return id == ID_MULTI_REST;
    if (id == ID_CHORD_MODE || IsNoteValueCommand(id)) {
        app.OnEntryCommand(id);
    } else if (id == ID_DOTTED) {
        app.ToggleEntryDotted();
        app.InvalidateEntryPanes();
    } else if (id == ID_MULTI_REST) {
        if (ScoreView* view = m_viewLookup ? m_viewLookup() : nullptr) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(view, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(view, &release);
        }
        ActivateMain();
    } else if (id == ID_PIANO_SOUND_SETTINGS) {
        // The Options sheet on its Sound card, that card on Audible entry.
        WriteCardIndex("Options", 4);
        WriteCardIndex("OptionsSound", 1);
        if (m_frame)
            m_frame->Commands().Execute(ID_OPTIONS);
    } else if (id == ID_PIANO_ZEBRA) {
        SetZebra(!m_bZebra);
    } else if (id >= ID_PIANO_SIZE_ICON && id <= ID_PIANO_SIZE_LARGE) {
        OnSize(int(id - ID_PIANO_SIZE_ICON));
    } else {
        return false;
    }
    RunIdleUpdate();
    return true;
}

void CPianoWnd::OnSize(int preset)
{
    const std::string section = "piano" + std::to_string(preset);
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier ||
        QApplication::keyboardModifiers() & Qt::ShiftModifier) {
        WriteSettingInt(section, "width", width());
        WriteSettingInt(section, "height", height());
        return;
    }
    const QSize size = PresetSize(preset);
    resize(size.width(), std::max(size.height(), minimumHeight()));
}

// ---------------------------------------------------------------- window

void CPianoWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_bar)
        m_bar->resize(width(), ToolBarHeight());
    m_keyboard.Layout(CRect(0, 0, width(), height()), ToolBarHeight());
    update();
}

QImage CPianoWnd::Render() const
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image, DeviceKind::WindowSurface);
    m_keyboard.Paint(dc, m_bZebra);
    dc.Flush();
    return image;
}

void CPianoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

void CPianoWnd::EnterAt(QPoint point)
{
    int pitch = 0, shift = 0;
    if (m_keyboard.HitTest(CPoint(point.x(), point.y()), m_bZebra, pitch, shift)) {
        pitch += 12 * GetMainApp().m_nOctave;
        if (ScoreView* view = m_viewLookup ? m_viewLookup() : nullptr)
            view->EnterPianoNote(pitch, shift);
    }
    ActivateMain();
}

void CPianoWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EnterAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void CPianoWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EnterAt(event->position().toPoint());
}

void CPianoWnd::mouseReleaseEvent(QMouseEvent* event)
{
    StopEntryNotes();
    QWidget::mouseReleaseEvent(event);
}

void CPianoWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bZebra) {
        int pitch = 0, shift = 0;
        const QPoint p = event->position().toPoint();
        if (m_keyboard.HitTest(CPoint(p.x(), p.y()), true, pitch, shift)) {
            const int v = GetMainApp().m_nNoteValue - shift;
            if (v >= 0 && v < 7 && m_bar)
                m_bar->SetHotButton(ValueButton(v));
            m_hover.stop();
            if (shift != 0)
                m_hover.start(200);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CPianoWnd::OnHoverTimer()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (m_keyboard.Rect().PtInRect(CPoint(p.x(), p.y())))
        return;
    if (m_bar)
        m_bar->SetHotButton(ValueButton(GetMainApp().m_nNoteValue));
    m_hover.stop();
}

void CPianoWnd::ForwardKey(QKeyEvent* event)
{
    ScoreView* view = m_viewLookup ? m_viewLookup() : nullptr;
    if (!view)
        return;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QApplication::sendEvent(view, &copy);
}

void CPianoWnd::keyPressEvent(QKeyEvent* event)
{
    ForwardKey(event);
    ActivateMain();
}

void CPianoWnd::keyReleaseEvent(QKeyEvent* event)
{
    ForwardKey(event);
}

void CPianoWnd::ActivateMain()
{
    if (m_frame)
        m_frame->activateWindow();
}

void CPianoWnd::closeEvent(QCloseEvent* event)
{
    // Closing hides: the main window's View/Mouse piano does it.
    event->ignore();
    if (m_frame)
        m_frame->Commands().Execute(ID_VIEW_MOUSE_PIANO);
    else
        hide();
}
