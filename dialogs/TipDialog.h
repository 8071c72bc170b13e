#pragma once
// The tips dialog: one tip of tips.txt at a time, with its heading, and the
// place in the file remembered (settings section "Tip": StartUp 1 = no tips
// at start-up, FilePos = the offset of the next tip, TimeStamp = the file's
// modification time as text, so that a changed file starts again at its
// first tip).
//
// tips.txt: lines of at most 999 characters; a line that begins with a tab,
// a line feed, a space or ";" is no tip. A tip is [heading "^"] text
// ["|" link], a backslash in the text a line break; a link is a switch
// character ("+": the help index first), a help file and ["|" topic].
#include "dialogs/DialogX.h"
#include "resources/StringIds.h"

#include <cstdio>
#include <functional>
#include <string>

constexpr int IDD_TIP = 103;

class CTipDialog : public CDialogX {
public:
    static constexpr size_t MaxLine = 999;

    // Opens the tips file and reads the next tip (the file stays open
    // until the dialog goes).
    explicit CTipDialog(const std::string& tipsPath, QWidget* parent = nullptr);
    ~CTipDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "Click for more information": the link is opened after the dialog
    // has ended.
    void OnOK() override;
    void OnCancel() override;
    void OnNextTip();

    // A link: its file, whether the index comes first, its topic (empty:
    // the file's default page).
    struct Link {
        std::string file;
        bool index = false;
        std::string topic;
    };
    static Link ParseLink(const std::string& link);
    // Opens a help file at a topic; the opener installs it.
    std::function<void(const Link& link)> m_openLink;

    // The file's modification time as the C library writes it, without its
    // line end; empty when the file is not there.
    static std::string TimeStampOf(const std::string& path);

    int m_bStartup = 0;
    std::string m_strTip;
    // The heading and the link of the tip shown.
    std::string m_strHeading;
    std::string m_strLink;
    bool IsFileOpen() const { return m_pStream != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadNextTip();
    void PaintTipArea(QWidget& frame);
    std::FILE* m_pStream = nullptr;
    bool m_bNoTips = false;  // one pass through the file found none
};
