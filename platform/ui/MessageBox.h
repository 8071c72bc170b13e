#pragma once
// Message boxes: every caller shows its messages through ShowMessageBox, so
// that tests can replace the dialog by a recorder (SetMessageBoxHook or
// CMessageBoxRecorder) and check what would have been shown.
//
// Texts are Windows-1252, as every text of the program.
#include <functional>
#include <string>
#include <vector>

// Buttons (the low four bits of the style).
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_TYPEMASK = 0x000F;
// Icons.
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_ICONMASK = 0x00F0;
// Default button (the first when none is given).
constexpr unsigned MB_DEFBUTTON1 = 0x0000;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_DEFBUTTON3 = 0x0200;
constexpr unsigned MB_DEFMASK = 0x0F00;

// The button that closed the box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
    std::string text;     // Windows-1252
    std::string caption;  // Windows-1252; the program's name when empty
    unsigned style = MB_OK;
};

// Shows the message and returns the button chosen. Closing the box without
// a button gives Cancel where there is one, else No or OK.
int ShowMessageBox(const std::string& text, unsigned style = MB_OK | MB_ICONEXCLAMATION,
                   const std::string& caption = std::string());
// The same with a text of the string table.
int ShowMessageBox(unsigned stringId, unsigned style = MB_OK | MB_ICONEXCLAMATION,
                   const std::string& caption = std::string());

// The buttons a style offers, in their order on screen.
std::vector<int> MessageBoxButtons(unsigned style);
// The button a box of this style closes with by default (Enter).
int DefaultMessageBoxButton(unsigned style);

// While on, every message is also written to standard error (runs that a
// script started and reads: the shell's print commands). Returns the
// previous setting.
bool SetMessageBoxEcho(bool on);
// Whether a box can be shown to someone: a widget application on a
// platform with a display (not the offscreen or minimal one).
bool CanShowMessageBoxes();

// While a hook is set, it answers every message box instead of the dialog.
// Returns the previous hook; an empty function restores the dialog.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Records every message box while it lives and answers each one with the
// next queued answer, or with the default button when none is queued.
class CMessageBoxRecorder {
public:
    CMessageBoxRecorder();
    ~CMessageBoxRecorder();
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    void QueueAnswer(int button) { m_answers.push_back(button); }
    const std::vector<MessageBoxRequest>& Requests() const { return m_requests; }
    void Clear() { m_requests.clear(); }

private:
    int Answer(const MessageBoxRequest& request);

    std::vector<MessageBoxRequest> m_requests;
    std::vector<int> m_answers;
    MessageBoxHook m_previous;
};
