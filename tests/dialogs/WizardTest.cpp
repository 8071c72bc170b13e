// The property sheet in wizard mode, with a small wizard of three pages: the
// buttons each page offers, Next and Back in the sheet's order or to the
// page a page names, staying where a page refuses, Finish keeping the last
// page's values, a page ending the wizard with its own code, Cancel, and
// the caption following the page.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int TplStep1 = 9501, TplStep2 = 9502, TplStep3 = 9503;

void BuildStep(CControlHost& h)
{
    h.AddControl(CControlKind::RadioButton, 1401, "&first way", {7, 7, 120, 17}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&second way", {7, 20, 120, 30});
    h.AddControl(CControlKind::Edit, 1301, "", {7, 36, 120, 48});
}

const CDialogTemplateRegistrar step1({TplStep1, "Step 1, the way", {180, 80}, BuildStep});
const CDialogTemplateRegistrar step2({TplStep2, "Step 2: details", {180, 80}, BuildStep});
const CDialogTemplateRegistrar step3({TplStep3, "Step 2, the other details", {180, 80}, BuildStep});

// A page recording what the wizard asked of it. Its Next goes to the page
// the choice names; its text must not be "bad" to leave it.
class CStepPage : public CPropertyPageX {
public:
    CStepPage(int templateId, unsigned buttons) : CPropertyPageX(templateId, 0), m_nButtons(buttons) {}

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Radio(pDX, 1401, m_nWay);
        DDX_Text(pDX, 1301, m_strText);
        if (pDX->m_bSaveAndValidate && m_strText == "bad")
            pDX->Fail();
    }
    bool OnSetActive() override
    {
        GetSheet()->SetWizardButtons(m_nButtons);
        m_events.push_back("active " + std::to_string(TemplateId()));
        return CPropertyPageX::OnSetActive();
    }
    bool OnKillActive() override
    {
        m_events.push_back("leave " + std::to_string(TemplateId()));
        return CPropertyPageX::OnKillActive();
    }
    int OnWizardNext() override
    {
        m_events.push_back("next " + std::to_string(TemplateId()));
        return next ? next() : 0;
    }
    int OnWizardBack() override
    {
        m_events.push_back("back " + std::to_string(TemplateId()));
        return back ? back() : 0;
    }

    unsigned m_nButtons;
    int m_nWay = -1;
    std::string m_strText;
    std::function<int()> next, back;
    static std::vector<std::string> m_events;
};
std::vector<std::string> CStepPage::m_events;

class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        CStepPage::m_events.clear();
        m_sheet.AddPage(&m_type);
        m_sheet.AddPage(&m_details);
        m_sheet.AddPage(&m_other);
        m_sheet.SetWizardMode();
        // The first page chooses: way 1 goes to the third page.
        m_type.next = [this] { m_type.UpdateData(true); return m_type.m_nWay == 1 ? TplStep3 : TplStep2; };
        // The third page goes back to the first, past the second.
        m_other.back = [] { return TplStep1; };
    }
    void TearDown() override { SetModalRunner({}); }

    int Run(std::function<int(CPropertySheetX&)> script)
    {
        SetModalRunner([script](QDialog& d) { return script(static_cast<CPropertySheetX&>(d)); });
        return m_sheet.DoModal();
    }

    struct Buttons {
        bool back, nextShown, next, finishShown, finish;
        bool operator==(const Buttons&) const = default;
    };
    static Buttons Shown(CPropertySheetX& s)
    {
        auto on = [&](int id) { return s.GetWizardButton(id)->isEnabled(); };
        auto shown = [&](int id) { return s.GetWizardButton(id)->isVisibleTo(&s); };
        return {on(ID_WIZBACK), shown(ID_WIZNEXT), on(ID_WIZNEXT), shown(ID_WIZFINISH), on(ID_WIZFINISH)};
    }

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
    CPropertySheetX m_sheet;
    CStepPage m_type{TplStep1, PSWIZB_NEXT};
    CStepPage m_details{TplStep2, PSWIZB_BACK | PSWIZB_FINISH};
    CStepPage m_other{TplStep3, PSWIZB_BACK | PSWIZB_DISABLEDFINISH};
};

TEST_F(Wizard, NextBackAndFinishFollowThePages)
{
    const int result = Run([&](CPropertySheetX& s) {
        EXPECT_FALSE(s.GetTabControl()->tabBar()->isVisibleTo(&s));
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(s.GetWindowText(), "Step 1, the way");
        EXPECT_EQ(Shown(s), (Buttons{false, true, true, false, false}));
        // Back is not offered on the first page; Finish neither.
        EXPECT_FALSE(s.PressButton(PSBTN_BACK));
        EXPECT_FALSE(s.PressButton(PSBTN_FINISH));

        m_type.GetDlgItemAs<QRadioButton>(1401)->setChecked(true);
        s.GetWizardButton(ID_WIZNEXT)->click();
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(s.GetWindowText(), "Step 2: details");
        EXPECT_EQ(Shown(s), (Buttons{true, false, false, true, true}));
        EXPECT_FALSE(s.PressButton(PSBTN_NEXT));  // Finish stands in its place

        s.GetWizardButton(ID_WIZBACK)->click();
        EXPECT_EQ(s.GetActiveIndex(), 0);
        s.PressButton(PSBTN_NEXT);
        m_details.SetDlgItemText(1301, "last page text");
        m_details.GetDlgItemAs<QRadioButton>(1402)->setChecked(true);
        s.GetWizardButton(ID_WIZFINISH)->click();
        return IDCANCEL;  // not used: Finish ended the wizard
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    // Finish saved the last page's controls.
    EXPECT_EQ(m_details.m_strText, "last page text");
    EXPECT_EQ(m_details.m_nWay, 1);
    EXPECT_EQ(m_type.m_nWay, 0);
    // Next asks the page first, then leaves it; the third page was never made.
    EXPECT_EQ(CStepPage::m_events,
              (std::vector<std::string>{"active 9501", "next 9501", "leave 9501", "active 9502", "back 9502",
                                        "leave 9502", "active 9501", "next 9501", "leave 9501", "active 9502",
                                        "leave 9502"}));
    EXPECT_FALSE(m_other.IsCreated());
}

TEST_F(Wizard, PagesNameWhereNextAndBackGo)
{
    Run([&](CPropertySheetX& s) {
        m_type.GetDlgItemAs<QRadioButton>(1402)->setChecked(true);
        s.PressButton(PSBTN_NEXT);
        EXPECT_EQ(s.GetActiveIndex(), 2);
        EXPECT_EQ(s.GetWindowText(), "Step 2, the other details");
        // A disabled Finish is shown, and cannot be pressed.
        EXPECT_EQ(Shown(s), (Buttons{true, false, false, true, false}));
        EXPECT_FALSE(s.PressButton(PSBTN_FINISH));
        // Back from the third page goes to the first, not the second.
        s.PressButton(PSBTN_BACK);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_FALSE(m_details.IsCreated());
        return IDCANCEL;
    });
}

TEST_F(Wizard, RefusalsKeepThePage)
{
    Run([&](CPropertySheetX& s) {
        // The page answers -1: no move, not even a check of its controls.
        m_type.next = [] { return -1; };
        s.PressButton(PSBTN_NEXT);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(CStepPage::m_events.back(), "next 9501");
        // A page name the sheet does not hold: no move either.
        m_type.next = [] { return 4711; };
        s.PressButton(PSBTN_NEXT);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        // A failed check when leaving keeps the page.
        m_type.next = nullptr;
        m_type.SetDlgItemText(1301, "bad");
        s.PressButton(PSBTN_NEXT);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        m_type.SetDlgItemText(1301, "good");
        s.PressButton(PSBTN_NEXT);
        EXPECT_EQ(s.GetActiveIndex(), 1);
        // Finish checks the last page too and stays open on a failure.
        m_details.SetDlgItemText(1301, "bad");
        s.PressButton(PSBTN_FINISH);
        EXPECT_EQ(s.result(), 0);
        m_details.SetDlgItemText(1301, "fine");
        return IDOK;  // the runner's OK presses Finish
    });
    EXPECT_EQ(m_details.m_strText, "fine");
    EXPECT_EQ(m_type.m_strText, "good");
}

TEST_F(Wizard, APageMayEndTheWizardWithItsOwnCode)
{
    const int result = Run([&](CPropertySheetX& s) {
        m_type.SetDlgItemText(1301, "adjust only");
        m_type.UpdateData(true);
        s.EndDialog(6);
        return IDCANCEL;
    });
    EXPECT_EQ(result, 6);
    EXPECT_EQ(m_type.m_strText, "adjust only");
}

TEST_F(Wizard, CancelEndsWithCancelAndKeepsTheMembers)
{
    m_details.m_strText = "before";
    const int result = Run([&](CPropertySheetX& s) {
        s.PressButton(PSBTN_NEXT);
        m_details.SetDlgItemText(1301, "typed");
        s.GetWizardButton(IDCANCEL)->click();
        return IDOK;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_details.m_strText, "before");
}

TEST_F(Wizard, ASheetOutsideWizardModeKeepsItsTabsAndOk)
{
    CPropertySheetX sheet;
    CStepPage page(TplStep1, PSWIZB_NEXT);
    sheet.AddPage(&page);
    SetModalRunner([&](QDialog& d) {
        auto& s = static_cast<CPropertySheetX&>(d);
        EXPECT_FALSE(s.IsWizardMode());
        EXPECT_EQ(s.GetWizardButton(ID_WIZNEXT), nullptr);
        EXPECT_FALSE(s.PressButton(PSBTN_NEXT));
        EXPECT_TRUE(s.GetTabControl()->tabBar()->isVisibleTo(&s));
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

}  // namespace
