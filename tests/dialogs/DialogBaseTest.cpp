// The dialog bases' set-up: substitution of caption and control texts
// before the initial exchange, the reserved colours and bold font, building
// from templates, and the modal run with OK and Cancel.
#include "dialogs/CommonDialogs.h"
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TriStateButton.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "tests/support/RealModalRuns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

constexpr int TplColours = 9101;
constexpr int TplExchange = 9102;
constexpr int TplLongTitle = 9103;

QColor TextColor(QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

const CDialogTemplateRegistrar colours({TplColours, "Colour choice", {200, 120}, [](CControlHost& h) {
    h.AddControl(CControlKind::Static, 1852, "Colour heading", {5, 5, 100, 15});
    h.AddControl(CControlKind::Static, 1871, "A note", {5, 20, 100, 30});
    h.AddControl(CControlKind::Static, 1863, "Warning", {5, 35, 100, 45});
    h.AddControl(CControlKind::Static, 1850, "Plain", {5, 50, 100, 60});
    h.AddControl(CControlKind::PushButton, 1851, "Colour button", {110, 5, 190, 19});
    h.AddControl(CControlKind::GroupBox, 1881, "Colour group", {5, 65, 190, 100});
    h.AddControl(CControlKind::CheckBox, 1701, "&Colour", {10, 75, 100, 85});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {110, 102, 150, 116});
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {152, 102, 192, 116});
}});

class DialogBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app.m_spellFrom = {"Colour"};
        m_app.m_spellTo = {"Color"};
    }
    CMainApp m_app;
};

TEST_F(DialogBase, SubstitutesCaptionAndEveryControlText)
{
    CDialogX dlg(TplColours, nullptr);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetWindowText(), "Color choice");
    EXPECT_EQ(dlg.GetDlgItemText(1852), "Color heading");
    EXPECT_EQ(dlg.GetDlgItemText(1851), "Color button");
    EXPECT_EQ(dlg.GetDlgItemText(1881), "Color group");
    EXPECT_EQ(dlg.GetDlgItemText(1701), "&Color");
    EXPECT_EQ(dlg.GetDlgItemText(1850), "Plain");
}

TEST_F(DialogBase, ColoursOnlyTheReservedStaticTexts)
{
    CDialogX dlg(TplColours, nullptr);
    ASSERT_TRUE(dlg.Create());
    const QColor normal = dlg.palette().color(QPalette::WindowText);
    EXPECT_EQ(TextColor(dlg.GetDlgItem(1852)), QColor(0, 0, 128));
    EXPECT_EQ(TextColor(dlg.GetDlgItem(1871)), QColor(0, 96, 0));
    EXPECT_EQ(TextColor(dlg.GetDlgItem(1863)), QColor(192, 0, 0));
    EXPECT_EQ(TextColor(dlg.GetDlgItem(1850)), normal);
    // A push button with a reserved id keeps its normal colour.
    EXPECT_EQ(dlg.GetDlgItem(1851)->palette().color(QPalette::ButtonText),
              dlg.palette().color(QPalette::ButtonText));
    EXPECT_EQ(TextColor(dlg.GetDlgItem(1851)), normal);
}

TEST_F(DialogBase, BoldFontOnlyOnTheHeadingIds)
{
    CDialogX dlg(TplColours, nullptr);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItem(1881)->font().weight(), QFont::Bold);
    EXPECT_EQ(dlg.GetDlgItem(1881)->font().family(), dlg.font().family());
    EXPECT_NE(dlg.GetDlgItem(1852)->font().weight(), QFont::Bold);
}

TEST_F(DialogBase, ControlsKeepIdsAndCreationOrder)
{
    CDialogX dlg(TplColours, nullptr);
    ASSERT_TRUE(dlg.Create());
    std::vector<int> ids;
    for (QWidget* w : dlg.Controls())
        ids.push_back(GetControlId(w));
    EXPECT_EQ(ids, (std::vector<int>{1852, 1871, 1863, 1850, 1851, 1881, 1701, IDC_OK, IDC_CANCEL}));
    EXPECT_EQ(dlg.findChild<QWidget*>("ctl1701"), dlg.GetDlgItem(1701));
    EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);
    // Geometry from dialog units.
    const CRect r = dlg.MapDialogRect({10, 75, 100, 85});
    EXPECT_EQ(dlg.GetDlgItem(1701)->geometry(), QRect(r.left, r.top, r.Width(), r.Height()));
}

TEST_F(DialogBase, MissingTemplateFailsToOpen)
{
    CDialogX dlg(4242, nullptr);
    EXPECT_EQ(dlg.DoModal(), -1);
}

// A dialog whose exchange writes texts: what the exchange writes comes after
// the substitution and stays as written.
class CExchangeDialog : public CDialogX {
public:
    CExchangeDialog() : CDialogX(TplExchange, nullptr) {}
    bool OnInitDialog() override
    {
        // Filling comes before the base, which then loads the members.
        auto* combo = GetDlgItemAs<QComboBox>(1601);
        combo->addItem("first");
        combo->addItem("second");
        m_box.SubclassDlgItem(1702, this);
        return CDialogX::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1301, m_name);
        DDX_Check(pDX, 1701, m_check);
        DDX_TriStateCheck(pDX, 1702, m_box);
        DDX_Radio(pDX, 1401, m_radio);
        DDX_CBIndex(pDX, 1601, m_combo);
        if (pDX->m_bSaveAndValidate && m_name.empty()) {
            ++m_failures;
            pDX->Fail();
        }
    }
    std::string m_name = "Colour from the exchange";
    int m_check = 1;
    CTriStateButton m_box;
    int m_radio = -1;
    int m_combo = 1;
    int m_failures = 0;
};

const CDialogTemplateRegistrar exchange({TplExchange, "Exchange", {200, 140}, [](CControlHost& h) {
    h.AddLabelled(CControlKind::Edit, 1301, "&Colour name:", {5, 5, 190, 17}, 60);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Mark:", {5, 19, 30, 30});
    h.AddControl(CControlKind::CheckBox, 1701, "Check", {32, 20, 100, 30});
    h.AddControl(CControlKind::TriStateBox, 1702, "Mixed", {5, 32, 100, 42});
    h.AddControl(CControlKind::RadioButton, 1401, "One", {5, 45, 60, 55}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "Two", {5, 57, 60, 67});
    h.AddControl(CControlKind::RadioButton, 1403, "Three", {5, 69, 60, 79});
    h.AddControl(CControlKind::RadioButton, 1404, "Other group", {70, 45, 150, 55}, CtlGroup);
    h.AddControl(CControlKind::ComboList, 1601, "", {5, 82, 100, 130});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {110, 120, 150, 134});
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {152, 120, 192, 134});
}});

TEST_F(DialogBase, InitialExchangeFollowsTheSubstitution)
{
    CExchangeDialog dlg;
    m_app.m_spellFrom = {"Colour"};
    m_app.m_spellTo = {"Color"};
    dlg.m_box.m_nValue = 2;
    ASSERT_TRUE(dlg.Create());
    // The label was substituted; the edit's text came from the exchange.
    EXPECT_EQ(ToCp1252(static_cast<QLabel*>(dlg.Controls()[0])->text()), "&Color name:");
    EXPECT_EQ(static_cast<QLabel*>(dlg.Controls()[0])->buddy(), dlg.GetDlgItem(1301));
    EXPECT_EQ(dlg.GetDlgItemText(1301), "Colour from the exchange");
    EXPECT_EQ(dlg.GetDlgItemAs<QCheckBox>(1701)->checkState(), Qt::Checked);
    EXPECT_EQ(dlg.GetDlgItemAs<CTriStateCheckBox>(1702)->GetCheck(), 2);
    EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(1601)->currentIndex(), 1);
    // The mixed radio value checks nothing in the group.
    for (int id : {1401, 1402, 1403})
        EXPECT_FALSE(dlg.GetDlgItemAs<QRadioButton>(id)->isChecked()) << id;
    EXPECT_EQ(dlg.RadioGroup(1401).size(), 3u);
    // A label's mnemonic goes to the control after it.
    EXPECT_EQ(static_cast<QLabel*>(dlg.Controls()[2])->buddy(), dlg.GetDlgItem(1701));
}

TEST_F(DialogBase, RadioGroupsAreSeparateAndExchangeTheirIndex)
{
    CExchangeDialog dlg;
    dlg.m_radio = 2;
    ASSERT_TRUE(dlg.Create());
    dlg.GetDlgItemAs<QRadioButton>(1404)->setChecked(true);
    // The other group does not uncheck this one.
    EXPECT_TRUE(dlg.GetDlgItemAs<QRadioButton>(1403)->isChecked());
    dlg.GetDlgItemAs<QRadioButton>(1401)->setChecked(true);
    EXPECT_FALSE(dlg.GetDlgItemAs<QRadioButton>(1403)->isChecked());
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_radio, 0);
}

TEST_F(DialogBase, ModalRunSavesOnOkAndStaysOpenWhenACheckFails)
{
    testsupport::RealModalRuns realModalRuns;
    CExchangeDialog dlg;
    int attempt = 0;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!dlg.isVisible())
            return;
        if (attempt == 0) {
            // An empty name fails the check: the dialog must stay open.
            dlg.SetDlgItemText(1301, "");
            dlg.GetDlgItemAs<QPushButton>(IDC_OK)->click();
        } else if (attempt == 1) {
            EXPECT_TRUE(dlg.isVisible());
            dlg.SetDlgItemText(1301, "New name");
            dlg.GetDlgItemAs<QComboBox>(1601)->setCurrentIndex(0);
            dlg.GetDlgItemAs<QPushButton>(IDC_OK)->click();
        }
        ++attempt;
    });
    driver.start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    driver.stop();
    EXPECT_EQ(dlg.m_failures, 1);
    EXPECT_EQ(dlg.m_name, "New name");
    EXPECT_EQ(dlg.m_combo, 0);
}

TEST_F(DialogBase, CancelLeavesTheMembers)
{
    testsupport::RealModalRuns realModalRuns;
    CExchangeDialog dlg;
    QTimer::singleShot(0, &dlg, [&] {
        dlg.SetDlgItemText(1301, "Changed");
        dlg.GetDlgItemAs<QPushButton>(IDC_CANCEL)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_name, "Colour from the exchange");
}

// A modal run that no test scripted (no runner, no timer driving the real
// loop) would wait for a click that never comes: it fails the test that
// opened it at once, naming the caption, and the run answers Cancel so that
// the test goes on to its end.
TEST_F(DialogBase, AModalRunNobodyScriptedFailsTheTestWithItsCaption)
{
    SetModalRunner({});
    int result = 0;
    {
        CDialogX dlg(TplColours, nullptr);
        EXPECT_NONFATAL_FAILURE(result = dlg.DoModal(), "unexpected modal dialog: \"Color choice\"");
        EXPECT_EQ(result, IDCANCEL);
    }
    {
        CPropertySheetX sheet(std::string("A sheet"), nullptr);
        CPropertyPageX page(TplLongTitle, 0);
        sheet.AddPage(&page);
        EXPECT_NONFATAL_FAILURE(result = sheet.DoModal(), "unexpected modal dialog: \"A sheet\"");
        EXPECT_EQ(result, IDCANCEL);
    }
    {
        QDialog common;
        common.setWindowTitle(QStringLiteral("Font"));
        bool accepted = true;
        EXPECT_NONFATAL_FAILURE(accepted = RunCommonDialog(common), "unexpected modal dialog: \"Font\"");
        EXPECT_FALSE(accepted);
    }
}

// Tests script every modal run through one runner; its answer goes through
// the dialog's own OK or Cancel, so the exchange and its checks still apply.
TEST_F(DialogBase, TheModalRunnerAnswersThroughOkAndCancel)
{
    struct Case {
        const char* name;
        int answer;
        int result;
        const char* kept;
    };
    for (const Case c : {Case{"New name", IDOK, IDOK, "New name"},
                         Case{"New name", IDCANCEL, IDCANCEL, "Colour from the exchange"},
                         // A failed check keeps the dialog open: the run is over,
                         // so Cancel (the exchange has run up to the check).
                         Case{"", IDOK, IDCANCEL, ""},
                         Case{"New name", IDNO, IDNO, "Colour from the exchange"}}) {
        CExchangeDialog dlg;
        bool created = false;
        SetModalRunner([&](QDialog& dialog) {
            created = &dialog == &dlg && dlg.IsCreated() && !dlg.isVisible();
            dlg.SetDlgItemText(1301, c.name);
            return c.answer;
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.answer << " " << c.name;
        SetModalRunner({});
        EXPECT_TRUE(created);
        EXPECT_EQ(dlg.m_name, c.kept) << c.answer << " " << c.name;
    }

    // A sheet: OK saves every created page; a script that ends the run
    // itself is not answered twice.
    class CCountingPage : public CPropertyPageX {
    public:
        CCountingPage() : CPropertyPageX(TplLongTitle, 0) {}
        void OnOK() override { ++m_nOk; }
        int m_nOk = 0;
    };
    CCountingPage page;
    CPropertySheetX sheet(std::string("Sheet"), nullptr);
    sheet.AddPage(&page);
    SetModalRunner([&](QDialog&) {
        sheet.OnOK();
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    SetModalRunner({});
    EXPECT_EQ(page.m_nOk, 1);
    CPropertySheetX empty(std::string("Empty"), nullptr);
    SetModalRunner([](QDialog&) { return IDOK; });
    EXPECT_EQ(empty.DoModal(), -1);
    SetModalRunner({});
}

// Tab titles: substituted, read cut to 79 characters, written back only when
// a pair applies.
class CTitlePage : public CPropertyPageX {
public:
    CTitlePage(unsigned captionId = 0) : CPropertyPageX(TplLongTitle, captionId) {}
};

const CDialogTemplateRegistrar longTitle({TplLongTitle, "", {100, 50}, [](CControlHost& h) {
    h.AddControl(CControlKind::Static, 1871, "Colour on a page", {5, 5, 90, 15});
}});

TEST_F(DialogBase, SheetSubstitutesTabTitlesCutTo79)
{
    const std::string longTitle = std::string(90, 'x');
    const std::string longColour = std::string(75, 'x') + "Colour" + "yyyy";
    RegisterDialogTemplate({TplLongTitle + 10, longTitle, {100, 50}, nullptr});
    RegisterDialogTemplate({TplLongTitle + 11, longColour, {100, 50}, nullptr});
    RegisterDialogTemplate({TplLongTitle + 12, "Colour", {100, 50}, nullptr});
    CPropertyPageX plainLong(TplLongTitle + 10, 0), changedLong(TplLongTitle + 11, 0),
        changedShort(TplLongTitle + 12, 0);
    CTitlePage onPage;
    CPropertySheetX sheet(std::string("Colour sheet"), nullptr);
    sheet.AddPage(&plainLong);
    sheet.AddPage(&changedLong);
    sheet.AddPage(&changedShort);
    sheet.AddPage(&onPage);
    ASSERT_TRUE(sheet.Create());
    QTabWidget* tabs = sheet.GetTabControl();
    EXPECT_EQ(ToCp1252(tabs->tabText(0)), longTitle);  // no pair: left as it was
    // Read cut to 79, "Colour" loses its last letters and no longer matches,
    // so the full title stays.
    EXPECT_EQ(ToCp1252(tabs->tabText(1)), longColour);
    EXPECT_EQ(ToCp1252(tabs->tabText(2)), "Color");
    // The text-caption sheet is not substituted; page texts are.
    EXPECT_EQ(sheet.GetWindowText(), "Colour sheet");
    sheet.SetActivePage(3);
    EXPECT_EQ(onPage.GetDlgItemText(1871), "Color on a page");
    EXPECT_EQ(TextColor(onPage.GetDlgItem(1871)), QColor(0, 96, 0));
}

TEST_F(DialogBase, LongTabTitleIsWrittenBackCutWhenAPairApplies)
{
    const std::string title = "Colour" + std::string(80, 'z');
    RegisterDialogTemplate({TplLongTitle + 13, title, {100, 50}, nullptr});
    CPropertyPageX page(TplLongTitle + 13, 0);
    CPropertySheetX sheet;
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(ToCp1252(sheet.GetTabControl()->tabText(0)), "Color" + std::string(73, 'z'));
}

TEST_F(DialogBase, CaptionFromTheStringTableIsSubstituted)
{
    m_app.m_spellFrom = {"Uncommon"};
    m_app.m_spellTo = {"Rare"};
    CPropertySheetX sheet(ID_UNCOMMON_KEYS, nullptr);
    EXPECT_EQ(sheet.GetWindowText(), "Rare keys");
}

}  // namespace
