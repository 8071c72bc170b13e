// The tab memory: the start page and every page change are recorded, the
// opener writes the index back after OK and Cancel, stored indexes are
// clamped into the pages, a nested sheet keeps its own key, and Alt+<
// returns to the first page.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "tests/shell/SettingsEnvironment.h"
#include "tests/support/RealModalRuns.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

constexpr int TplPage = 9201;
constexpr int TplFramePage = 9202;

const CDialogTemplateRegistrar page({TplPage, "Page", {150, 80}, [](CControlHost& h) {
    h.AddLabelled(CControlKind::Edit, 1301, "&Text:", {5, 5, 140, 17}, 40);
}});
const CDialogTemplateRegistrar framePage({TplFramePage, "Notes", {200, 120}, [](CControlHost& h) {
    h.AddControl(CControlKind::Frame, 1803, "", {0, 15, 195, 115}, CtlHidden);
}});

class CTextPage : public CPropertyPageX {
public:
    explicit CTextPage(std::string text = "value") : CPropertyPageX(TplPage, 0), m_text(std::move(text)) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1301, m_text);
        if (pDX->m_bSaveAndValidate && m_text.empty())
            pDX->Fail();
    }
    std::string m_text;
};

// A page that holds a sheet of its own, as the Notes page of the Notes/Rests
// sheet does.
class CFramePage : public CPropertyPageX {
public:
    explicit CFramePage(int innerStart) : CPropertyPageX(TplFramePage, 0), m_nInnerStart(innerStart)
    {
        for (auto& p : m_innerPages)
            m_inner.AddPage(&p);
    }
    bool OnInitDialog() override
    {
        m_inner.SetActivePage(m_nInnerStart);
        const QRect frame = GetDlgItem(1803)->geometry();
        m_inner.CreateAsChild(this, CRect(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1));
        return CPropertyPageX::OnInitDialog();
    }
    bool OnKillActive() override { return m_inner.KillActivePage() && CPropertyPageX::OnKillActive(); }

    int m_nInnerStart;
    CTextPage m_innerPages[3];
    CPropertySheetX m_inner;
};

// Runs fn once the modal loop of the sheet runs.
void WhileRunning(CPropertySheetX& sheet, std::function<void()> fn)
{
    QTimer::singleShot(0, &sheet, std::move(fn));
}

void Cancel(CPropertySheetX& sheet)
{
    sheet.reject();
}

class TabMemory : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        g_CardSheet = nullptr;
        g_CardIndex = 0;
        g_NestedCardIndex = 0;
    }
    CMainApp m_app;
    // The sheets run their real modal loops, driven by timers.
    testsupport::RealModalRuns m_realModalRuns;
};

TEST_F(TabMemory, CancelOnTheSecondPageStoresOne)
{
    CPropertySheetX sheet(std::string("Stave"), nullptr);
    CTextPage a, b, c;
    for (CTextPage* p : {&a, &b, &c})
        sheet.AddPage(p);
    CTabMemoryRun run(sheet, "Staff");
    bool registered = false;
    WhileRunning(sheet, [&] {
        registered = g_CardSheet == &sheet;
        sheet.GetTabControl()->setCurrentIndex(1);
        Cancel(sheet);
    });
    EXPECT_EQ(run.DoModal(), IDCANCEL);
    EXPECT_TRUE(registered);
    EXPECT_EQ(ReadCardIndex("Staff"), 1);
    EXPECT_EQ(g_CardSheet, nullptr);
}

TEST_F(TabMemory, StartPageIsRecordedWithoutAnySwitch)
{
    WriteCardIndex("Score", 2);
    // Another sheet's leftover must not be written under this key.
    g_CardIndex = 5;
    CPropertySheetX sheet(std::string("Score"), nullptr);
    CTextPage a, b, c;
    for (CTextPage* p : {&a, &b, &c})
        sheet.AddPage(p);
    int activeWhileOpen = -1;
    WhileRunning(sheet, [&] {
        activeWhileOpen = sheet.GetActiveIndex();
        sheet.accept();
    });
    EXPECT_EQ(CTabMemoryRun(sheet, "Score").DoModal(), IDOK);
    EXPECT_EQ(activeWhileOpen, 2);
    EXPECT_EQ(ReadCardIndex("Score"), 2);
    // Only the start page was made.
    EXPECT_FALSE(a.IsCreated());
    EXPECT_TRUE(c.IsCreated());
}

struct ClampCase {
    int stored;
    int pages;
    int opened;
};

class TabMemoryClamp : public TabMemory, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(TabMemoryClamp, StoredIndexOpensAValidPage)
{
    const ClampCase& c = GetParam();
    WriteCardIndex("NoteObj", c.stored);
    CPropertySheetX sheet(std::string("Notes/Rests"), nullptr);
    std::vector<std::unique_ptr<CTextPage>> pages;
    for (int i = 0; i < c.pages; ++i) {
        pages.push_back(std::make_unique<CTextPage>());
        sheet.AddPage(pages.back().get());
    }
    int opened = -2;
    WhileRunning(sheet, [&] {
        opened = sheet.GetActiveIndex();
        Cancel(sheet);
    });
    CTabMemoryRun(sheet, "NoteObj").DoModal();
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(sheet.GetTabControl()->currentIndex(), c.opened);
    EXPECT_EQ(ReadCardIndex("NoteObj"), c.opened);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabMemoryClamp,
                         ::testing::Values(ClampCase{9, 3, 2}, ClampCase{3, 3, 2}, ClampCase{-3, 3, 0},
                                           ClampCase{1, 1, 0}, ClampCase{1, 4, 1}));

TEST_F(TabMemory, EveryPageChangeIsRecorded)
{
    CPropertySheetX sheet(std::string("Options"), nullptr);
    CTextPage a, b, c;
    for (CTextPage* p : {&a, &b, &c})
        sheet.AddPage(p);
    std::vector<int> seen;
    WhileRunning(sheet, [&] {
        for (int i : {2, 0, 1}) {
            sheet.GetTabControl()->setCurrentIndex(i);
            seen.push_back(g_CardIndex);
        }
        sheet.accept();
    });
    CTabMemoryRun(sheet, "Options").DoModal();
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(ReadCardIndex("Options"), 1);
}

TEST_F(TabMemory, UnregisteredSheetRecordsNestedAndWritesOnlyAfterOk)
{
    WriteCardIndex("Sign", 1);
    {
        CPropertySheetX sheet(std::string("Signatures"), nullptr);
        CTextPage a, b, c;
        for (CTextPage* p : {&a, &b, &c})
            sheet.AddPage(p);
        WhileRunning(sheet, [&] {
            sheet.GetTabControl()->setCurrentIndex(2);
            EXPECT_EQ(g_NestedCardIndex, 2);
            Cancel(sheet);
        });
        EXPECT_EQ(RunUnregisteredSheet(sheet, "Sign"), IDCANCEL);
        EXPECT_EQ(ReadCardIndex("Sign"), 1);
    }
    {
        CPropertySheetX sheet(std::string("Signatures"), nullptr);
        CTextPage a, b, c;
        for (CTextPage* p : {&a, &b, &c})
            sheet.AddPage(p);
        WhileRunning(sheet, [&] {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            sheet.GetTabControl()->setCurrentIndex(0);
            sheet.accept();
        });
        EXPECT_EQ(RunUnregisteredSheet(sheet, "Sign"), IDOK);
        EXPECT_EQ(ReadCardIndex("Sign"), 0);
    }
    EXPECT_EQ(g_CardIndex, 0);
}

class NestedSheet : public TabMemory {
protected:
    // General, Value, Notes (with its own three pages), as the Notes/Rests
    // sheet is built.
    int Run(std::function<void(CPropertySheetX&, CFramePage&)> drive)
    {
        CPropertySheetX sheet(std::string("Notes/Rests"), nullptr);
        CTabMemoryRun run(sheet, "NoteObj", "NoteObjNotes");
        CTextPage general, value;
        CFramePage notes(run.NestedStartPage());
        sheet.AddPage(&general);
        sheet.AddPage(&value);
        sheet.AddPage(&notes);
        WhileRunning(sheet, [&] { drive(sheet, notes); });
        return run.DoModal();
    }
};

TEST_F(NestedSheet, NestedKeyKeepsItsValueWhenTheNestedSheetIsNotShown)
{
    WriteCardIndex("NoteObj", 1);
    WriteCardIndex("NoteObjNotes", 2);
    // What another sheet left behind.
    g_NestedCardIndex = 0;
    bool innerMade = true;
    Run([&](CPropertySheetX& sheet, CFramePage& notes) {
        innerMade = notes.m_inner.IsCreated();
        Cancel(sheet);
    });
    EXPECT_FALSE(innerMade);
    EXPECT_EQ(ReadCardIndex("NoteObj"), 1);
    EXPECT_EQ(ReadCardIndex("NoteObjNotes"), 2);
}

TEST_F(NestedSheet, NestedSwitchChangesOnlyTheNestedKey)
{
    WriteCardIndex("NoteObj", 2);
    WriteCardIndex("NoteObjNotes", 2);
    int innerStart = -1, outerAfterSwitch = -1;
    Run([&](CPropertySheetX& sheet, CFramePage& notes) {
        innerStart = notes.m_inner.GetActiveIndex();
        notes.m_inner.GetTabControl()->setCurrentIndex(0);
        outerAfterSwitch = g_CardIndex;
        Cancel(sheet);
    });
    EXPECT_EQ(innerStart, 2);
    EXPECT_EQ(outerAfterSwitch, 2);
    EXPECT_EQ(ReadCardIndex("NoteObj"), 2);
    EXPECT_EQ(ReadCardIndex("NoteObjNotes"), 0);
}

TEST_F(NestedSheet, NestedStoredIndexIsClampedToo)
{
    WriteCardIndex("NoteObj", 2);
    WriteCardIndex("NoteObjNotes", 7);
    int innerStart = -1;
    Run([&](CPropertySheetX& sheet, CFramePage& notes) {
        innerStart = notes.m_inner.GetActiveIndex();
        sheet.accept();
    });
    EXPECT_EQ(innerStart, 2);
    EXPECT_EQ(ReadCardIndex("NoteObjNotes"), 2);
}

TEST_F(NestedSheet, OkSavesTheNestedActivePage)
{
    WriteCardIndex("NoteObj", 2);
    std::string saved;
    EXPECT_EQ(Run([&](CPropertySheetX& sheet, CFramePage& notes) {
                  notes.m_innerPages[0].SetDlgItemText(1301, "typed");
                  sheet.accept();
                  saved = notes.m_innerPages[0].m_text;
              }),
              IDOK);
    EXPECT_EQ(saved, "typed");
}

// The sheet outside the modal loop, for the keyboard tests.
class SheetKeys : public TabMemory {
protected:
    void SetUp() override
    {
        TabMemory::SetUp();
        for (CTextPage& p : m_pages)
            m_sheet.AddPage(&p);
        m_sheet.SetActivePage(2);
        ASSERT_TRUE(m_sheet.Create());
        ASSERT_EQ(m_sheet.GetActiveIndex(), 2);
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text)
    {
        QWidget* target = m_pages[2].GetDlgItem(1301);
        QKeyEvent over(QEvent::ShortcutOverride, key, mods, text);
        QApplication::sendEvent(target, &over);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
    }
    CPropertySheetX m_sheet{std::string("Keys"), nullptr};
    CTextPage m_pages[4];
};

TEST_F(SheetKeys, AltLessGoesToTheFirstPageWithOrWithoutShift)
{
    Press(Qt::Key_Less, Qt::AltModifier | Qt::ShiftModifier, "<");
    EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
    m_sheet.SetActivePage(3);
    Press(Qt::Key_Less, Qt::AltModifier, "<");
    EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
}

TEST_F(SheetKeys, OtherKeysStay)
{
    Press(Qt::Key_Less, Qt::NoModifier, "<");
    Press(Qt::Key_Comma, Qt::AltModifier, ",");
    Press(Qt::Key_Less, Qt::AltModifier | Qt::ControlModifier, "<");
    EXPECT_EQ(m_sheet.GetActiveIndex(), 2);
}

TEST_F(SheetKeys, HiddenButtonIsOutsideAndRunsTheCommand)
{
    QPushButton* button = m_sheet.UncommonKeysButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property(ControlIdProperty).toInt(), ID_UNCOMMON_KEYS);
    EXPECT_EQ(button->text(), QStringLiteral("&<"));
    EXPECT_LT(button->geometry().right(), 0);
    button->click();
    EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
}

TEST_F(SheetKeys, NoApplyOrHelpButton)
{
    std::vector<QString> texts;
    for (QPushButton* b : m_sheet.findChildren<QPushButton*>())
        if (b != m_sheet.UncommonKeysButton())
            texts.push_back(b->text());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<QString>{"Cancel", "OK"}));
}

TEST_F(SheetKeys, PageThatFailsItsCheckKeepsTheFocusOfTheSheet)
{
    m_pages[2].SetDlgItemText(1301, "");
    m_sheet.GetTabControl()->setCurrentIndex(0);
    EXPECT_EQ(m_sheet.GetActiveIndex(), 2);
    EXPECT_EQ(m_sheet.GetTabControl()->currentIndex(), 2);
    // Pages never shown have no window and exchange nothing.
    EXPECT_FALSE(m_pages[1].UpdateDataIfCreated(true));
    EXPECT_EQ(m_pages[1].m_text, "value");
}

}  // namespace
