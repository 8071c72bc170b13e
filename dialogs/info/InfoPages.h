#pragma once
// The pages of the score information sheet other than the voice range:
// the statistics (read-only RTF), the references and commentary, and the
// author text with the author's personal data of the settings. Value
// holders: the opener fills them and reads them back after OK.
#include "dialogs/DialogX.h"
#include "dialogs/PropertyPageX.h"

#include <string>

constexpr int IDD_INFO_VOICES = 367;
constexpr int IDD_INFO_STATISTICS = 368;
constexpr int IDD_INFO_COMMENT = 369;
constexpr int IDD_INFO_AUTHOR = 370;
constexpr int IDD_AUTHOR_DATA = 371;

class CDlgPageInfoStatistics : public CPropertyPageX {
public:
    static constexpr int IdText = 2101;
    CDlgPageInfoStatistics() : CPropertyPageX(IDD_INFO_STATISTICS, 0) {}
    bool OnInitDialog() override;

    std::string m_strRtf;  // the statistics
};

class CDlgPageInfoComment : public CPropertyPageX {
public:
    static constexpr int IdCommentary = 1301;
    static constexpr int IdReferences = 1302;
    CDlgPageInfoComment() : CPropertyPageX(IDD_INFO_COMMENT, 0) {}
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strReferences;
    std::string m_strCommentary;
};

class CDlgPageInfoAuthor : public CPropertyPageX {
public:
    static constexpr int IdAuthor = 1301;
    static constexpr int IdPersonalData = 1501;
    static constexpr int IdUpdate = 1502;
    CDlgPageInfoAuthor() : CPropertyPageX(IDD_INFO_AUTHOR, 0) {}
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strAuthor;

    // "&Personal data...": the settings' General/Author in the author
    // dialog, written back at once on its OK; the page's text stays.
    void OnPersonalData();
    // "&Update": the page's text becomes the personal data.
    void OnUpdate();
};

// "Author's background": the author's personal data. Enter presses OK;
// Ctrl+Enter makes a new line.
class CAuthorDataDialog : public CDialogX {
public:
    static constexpr int IdText = 1301;
    explicit CAuthorDataDialog(QWidget* parent = nullptr) : CDialogX(IDD_AUTHOR_DATA, parent) {}
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strText;
};
