#include "dialogs/info/InfoPages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "graphics/RichTextStreaming.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>

namespace {

constexpr int IDC_REFERENCES_LABEL = 1802;
constexpr int IDC_COMMENTARY_LABEL = 1801;

void BuildStatistics(CControlHost& h)
{
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    h.AddWidget(text, CDlgPageInfoStatistics::IdText, {7, 7, 243, 153});
}

void BuildComment(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_REFERENCES_LABEL, "&References", {7, 7, 243, 16});
    h.AddControl(CControlKind::MultiLineEdit, CDlgPageInfoComment::IdReferences, "", {7, 18, 243, 62}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_COMMENTARY_LABEL, "&Commentary", {7, 68, 243, 77});
    h.AddControl(CControlKind::MultiLineEdit, CDlgPageInfoComment::IdCommentary, "", {7, 79, 243, 153}, CtlGroup);
}

void BuildAuthor(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Information on author: (Name, Address, Telephone, Fax, E-Mail etc.)", {7, 7, 243, 25});
    h.AddControl(CControlKind::MultiLineEdit, CDlgPageInfoAuthor::IdAuthor, "", {7, 27, 243, 79},
                 CtlGroup | CtlReadOnly);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Click below to revise the author's personal data. The author's personal data is transferred "
                 "automatically to each NEW score.",
                 {7, 85, 243, 103});
    h.AddControl(CControlKind::PushButton, CDlgPageInfoAuthor::IdPersonalData, "&Personal data...",
                 {7, 105, 92, 119}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "To apply revised personal data to this score click on the Update button and click OK if this is "
                 "correct.",
                 {7, 123, 243, 141});
    h.AddControl(CControlKind::PushButton, CDlgPageInfoAuthor::IdUpdate, "&Update", {7, 143, 92, 157}, CtlGroup);
}

void BuildAuthorData(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Enter a new line with Ctrl+Enter", {7, 7, 193, 16});
    h.AddControl(CControlKind::MultiLineEdit, CAuthorDataDialog::IdText, "", {7, 18, 193, 98}, CtlGroup);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {37, 105, 87, 119}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {90, 105, 140, 119});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {143, 105, 193, 119});
}

const CDialogTemplateRegistrar statisticsTemplate({IDD_INFO_STATISTICS, "Score statistics", {250, 160}, BuildStatistics});
const CDialogTemplateRegistrar commentTemplate({IDD_INFO_COMMENT, "Commentary", {250, 160}, BuildComment});
const CDialogTemplateRegistrar authorTemplate({IDD_INFO_AUTHOR, "Author", {250, 164}, BuildAuthor});
const CDialogTemplateRegistrar authorDataTemplate({IDD_AUTHOR_DATA, "Author's background", {200, 126}, BuildAuthorData});

// Enter ends the dialog with OK; Ctrl+Enter puts in a line break.
class CEnterKeys : public QObject {
public:
    CEnterKeys(QPlainTextEdit* edit, CDialogX& dialog) : QObject(edit), m_edit(edit), m_dialog(dialog) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & Qt::ControlModifier)
            m_edit->insertPlainText("\n");
        else
            m_dialog.accept();
        return true;
    }

private:
    QPlainTextEdit* m_edit;
    CDialogX& m_dialog;
};

}  // namespace

bool CDlgPageInfoStatistics::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    if (auto* text = GetDlgItemAs<QTextEdit>(IdText)) {
        CRichEditCtrl control;
        RichEditSetRtf(control, m_strRtf.c_str());
        text->setDocument(control.Document().clone(text));
    }
    return true;
}

bool CDlgPageInfoComment::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    // The labels' mnemonics move the focus to their edits.
    if (auto* label = GetDlgItemAs<QLabel>(IDC_REFERENCES_LABEL))
        label->setBuddy(GetDlgItem(IdReferences));
    if (auto* label = GetDlgItemAs<QLabel>(IDC_COMMENTARY_LABEL))
        label->setBuddy(GetDlgItem(IdCommentary));
    return true;
}

void CDlgPageInfoComment::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPageX::DoDataExchange(pDX);
    DDX_Text(pDX, IdReferences, m_strReferences);
    DDX_Text(pDX, IdCommentary, m_strCommentary);
}

bool CDlgPageInfoAuthor::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    OnClicked(IdPersonalData, [this] { OnPersonalData(); });
    OnClicked(IdUpdate, [this] { OnUpdate(); });
    return true;
}

void CDlgPageInfoAuthor::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPageX::DoDataExchange(pDX);
    DDX_Text(pDX, IdAuthor, m_strAuthor);
}

void CDlgPageInfoAuthor::OnPersonalData()
{
    CAuthorDataDialog dialog(this);
    dialog.m_strText = ReadSettingString("General", "Author", "");
    if (dialog.DoModal() == IDOK)
        WriteSettingString("General", "Author", dialog.m_strText);
}

void CDlgPageInfoAuthor::OnUpdate()
{
    m_strAuthor = ReadSettingString("General", "Author", "");
    SetDlgItemText(IdAuthor, m_strAuthor);
}

bool CAuthorDataDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IdText))
        edit->installEventFilter(new CEnterKeys(edit, *this));
    return true;
}

void CAuthorDataDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialogX::DoDataExchange(pDX);
    DDX_Text(pDX, IdText, m_strText);
}
