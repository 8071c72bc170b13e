// The Go to dialog: a page or a system of the score, the systems also by
// their first bar number. Choosing a page picks its first system, choosing
// a system (or its bar) picks its page, so the two always agree.
#include "shell/frame/ScoreViewServices.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/System.h"
#include "platform/ui/MessageBox.h"
#include "views/score/ScoreView.h"

#include <QComboBox>

#include <string>

namespace {

constexpr int IDD_GOTO = 431;
constexpr int IDC_PAGE_MODE = 1401;
constexpr int IDC_SYSTEM_MODE = 1402;
constexpr int IDC_PAGE = 1601;
constexpr int IDC_SYSTEM = 1602;
constexpr int IDC_BAR = 1603;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::RadioButton, IDC_PAGE_MODE, "&Page", {7, 9, 52, 19}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_SYSTEM_MODE, "&System", {7, 27, 52, 37});
    h.AddControl(CControlKind::ComboList, IDC_PAGE, "", {56, 7, 106, 90}, CtlGroup);
    h.AddControl(CControlKind::ComboList, IDC_SYSTEM, "", {56, 25, 106, 108});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Bar", {112, 27, 130, 37});
    h.AddControl(CControlKind::ComboList, IDC_BAR, "", {132, 25, 182, 108});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {78, 50, 128, 64}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {132, 50, 182, 64});
}

const CDialogTemplateRegistrar goToTemplate({IDD_GOTO, "Go to", {189, 71}, Build});

class CGoToDialog : public CDialogX {
public:
    CGoToDialog(const Score& score, QWidget* parent) : CDialogX(IDD_GOTO, parent), m_score(score) {}

    bool OnInitDialog() override
    {
        auto* pages = GetDlgItemAs<QComboBox>(IDC_PAGE);
        auto* systems = GetDlgItemAs<QComboBox>(IDC_SYSTEM);
        auto* bars = GetDlgItemAs<QComboBox>(IDC_BAR);
        for (int i = 1; i <= m_nPageCount; ++i)
            ComboAddString(pages, std::to_string(i));
        const int systemCount = std::min(m_nSystemCount, m_score.GetSystemCount());
        for (int i = 0; i < systemCount; ++i) {
            ComboAddString(systems, std::to_string(i + 1));
            ComboAddString(bars, std::to_string(m_score.GetSystem(i)->GetFirstBarNumber()));
        }
        EnableDlgItem(IDC_BAR, m_score.ShowsBarNumbers());
        CDialogX::OnInitDialog();
        bars->setCurrentIndex(systems->currentIndex());
        QObject::connect(pages, &QComboBox::activated, this, [this](int) { OnPageChanged(); });
        QObject::connect(systems, &QComboBox::activated, this, [this](int) { OnSystemChanged(); });
        QObject::connect(bars, &QComboBox::activated, this, [this](int) { OnBarChanged(); });
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Radio(pDX, IDC_PAGE_MODE, m_nMode);
        DDX_CBIndex(pDX, IDC_PAGE, m_nPage);
        DDX_CBIndex(pDX, IDC_SYSTEM, m_nSystem);
    }

    void OnPageChanged()
    {
        UpdateData(true);
        if (m_nPage >= 0)
            m_nSystem = PageLayout::GetPageSystems(m_score, m_nPage).first;
        m_nMode = 0;
        UpdateData(false);
        SyncBar();
    }
    void OnSystemChanged()
    {
        UpdateData(true);
        SyncBar();
        if (m_nSystem >= 0 && m_nSystem < m_score.GetSystemCount())
            m_nPage = m_score.GetSystem(m_nSystem)->GetPage();
        m_nMode = 1;
        UpdateData(false);
    }
    void OnBarChanged()
    {
        auto* systems = GetDlgItemAs<QComboBox>(IDC_SYSTEM);
        const int bar = GetDlgItemAs<QComboBox>(IDC_BAR)->currentIndex();
        if (bar == systems->currentIndex())
            return;
        systems->setCurrentIndex(bar);
        OnSystemChanged();
    }

    int m_nMode = -1;
    int m_nPageCount = 0;
    int m_nPage = -1;
    int m_nSystemCount = 0;
    int m_nSystem = -1;

private:
    void SyncBar()
    {
        GetDlgItemAs<QComboBox>(IDC_BAR)->setCurrentIndex(GetDlgItemAs<QComboBox>(IDC_SYSTEM)->currentIndex());
    }

    const Score& m_score;
};

}  // namespace

bool RunGoToDialog(ScoreView& view, ScoreView::GoToChoice& choice)
{
    const Score* score = view.GetScore();
    if (!score)
        return false;
    CGoToDialog dialog(*score, CMainFrame::Instance());
    dialog.m_nMode = choice.mode;
    dialog.m_nPageCount = choice.pageCount;
    dialog.m_nPage = choice.page;
    dialog.m_nSystemCount = choice.systemCount;
    dialog.m_nSystem = choice.system;
    if (dialog.DoModal() != IDOK)
        return false;
    choice.mode = dialog.m_nMode;
    choice.page = dialog.m_nPage;
    choice.system = dialog.m_nSystem;
    return true;
}
