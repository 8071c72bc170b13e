#include "platform/ui/MessageBox.h"

#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/ModalRun.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <utility>

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

bool g_echo = false;

void WriteToErrorStream(const std::string& text)
{
    std::fprintf(stderr, "%s\n", FromCp1252(text).toLocal8Bit().constData());
    std::fflush(stderr);
}

QMessageBox::StandardButton ToQt(int button)
{
    switch (button) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int FromQt(int button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return 0;
    }
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The answer when the box is closed without a button (Escape, the window's
// close button).
int EscapeButton(unsigned style)
{
    std::vector<int> buttons = MessageBoxButtons(style);
    for (int b : {IDCANCEL, IDNO, IDOK})
        for (int have : buttons)
            if (have == b)
                return b;
    return IDOK;
}

int ShowDialog(const MessageBoxRequest& request)
{
    // Without a widget application there is nobody to ask: say it on the
    // error stream and take the default button.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (!g_echo)
            WriteToErrorStream(request.text);
        return DefaultMessageBoxButton(request.style);
    }
    QMessageBox box(IconOf(request.style),
                    request.caption.empty() ? QStringLiteral("Melvora") : FromCp1252(request.caption),
                    FromCp1252(request.text));
    QMessageBox::StandardButtons buttons;
    for (int b : MessageBoxButtons(request.style))
        buttons |= ToQt(b);
    box.setStandardButtons(buttons);
    box.setDefaultButton(ToQt(DefaultMessageBoxButton(request.style)));
    box.setEscapeButton(ToQt(EscapeButton(request.style)));
    // A box's script is its own hook, asked before the box was built (an
    // answer needs no window): the dialogs' runner and the unscripted hook
    // never answer it, so a box without a hook waits for its user.
    RunModal(box, ModalRunner(), {});
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return EscapeButton(request.style);
    int result = FromQt(box.standardButton(clicked));
    return result ? result : EscapeButton(request.style);
}

}  // namespace

std::vector<int> MessageBoxButtons(unsigned style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
    }
}

int DefaultMessageBoxButton(unsigned style)
{
    std::vector<int> buttons = MessageBoxButtons(style);
    std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int ShowMessageBox(const std::string& text, unsigned style, const std::string& caption)
{
    MessageBoxRequest request{text, caption, style};
    if (g_echo)
        WriteToErrorStream(text);
    if (Hook())
        return Hook()(request);
    return ShowDialog(request);
}

int ShowMessageBox(unsigned stringId, unsigned style, const std::string& caption)
{
    return ShowMessageBox(LoadString(stringId), style, caption);
}

bool SetMessageBoxEcho(bool on)
{
    return std::exchange(g_echo, on);
}

bool CanShowMessageBoxes()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    MessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

CMessageBoxRecorder::CMessageBoxRecorder()
{
    m_previous = SetMessageBoxHook([this](const MessageBoxRequest& r) { return Answer(r); });
}

CMessageBoxRecorder::~CMessageBoxRecorder()
{
    SetMessageBoxHook(std::move(m_previous));
}

int CMessageBoxRecorder::Answer(const MessageBoxRequest& request)
{
    m_requests.push_back(request);
    if (m_answers.empty())
        return DefaultMessageBoxButton(request.style);
    int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}
