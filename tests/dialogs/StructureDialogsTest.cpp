// The dialogs of the structure commands: inserting staves and voices, the
// fixed barline, the multi-bar rest, the wrap-around options and the list
// of instrument and vocal ranges, each run through the modal runner.
#include "dialogs/ModalRunner.h"
#include "dialogs/format/InsertStavesDialog.h"
#include "dialogs/format/InsertVoiceDialog.h"
#include "dialogs/format/VoiceRangesDialog.h"
#include "dialogs/format/WrapAroundDialog.h"
#include "dialogs/score/LyricTextDialog.h"
#include "dialogs/signs/FixedBarlinesDialog.h"
#include "dialogs/signs/MultiRestDialog.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <functional>

namespace {

void SaveShot(QWidget& window, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

void ExpectNoFaults(const CControlHost& host, const std::string& what)
{
    for (const std::string& fault : DialogLayoutFaults(host))
        ADD_FAILURE() << what << ": " << fault;
}

bool Checked(CControlHost& host, int id) { return host.GetDlgItemAs<QAbstractButton>(id)->isChecked(); }
void Click(CControlHost& host, int id) { host.GetDlgItemAs<QAbstractButton>(id)->click(); }

class StructureDialogs : public SettingsEnvironment {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }
    int Run(CDialogX& dlg, std::function<int(CDialogX&)> script)
    {
        SetModalRunner([&, script](QDialog& d) { return script(static_cast<CDialogX&>(d)); });
        return dlg.DoModal();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& r : m_messages.Requests())
            out.push_back(r.text);
        return out;
    }
    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

TEST_F(StructureDialogs, InsertStavesShowsThePresentStavesCheckedAndGreen)
{
    CInsertStavesDialog dlg;
    dlg.m_names = {"Violin", "Viola", "Cello"};
    dlg.m_chosen = {1, 0, 1};
    EXPECT_EQ(Run(dlg, [](CDialogX& d) {
                  auto& s = static_cast<CInsertStavesDialog&>(d);
                  QListWidget* list = s.GetList();
                  EXPECT_EQ(list->count(), 3);
                  EXPECT_EQ(list->item(0)->text(), QStringLiteral("  Violin"));
                  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
                  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
                  EXPECT_EQ(list->item(0)->foreground().color(), QColor(0, 128, 0));
                  EXPECT_NE(list->item(1)->foreground().color(), QColor(0, 128, 0));
                  s.show();
                  ExpectNoFaults(s, "inserting staves");
                  SaveShot(s, "insert-staves");
                  // None, then the second ticked: the colours stay those of
                  // the start.
                  Click(s, 1502);
                  list->item(1)->setCheckState(Qt::Checked);
                  EXPECT_EQ(list->item(0)->foreground().color(), QColor(0, 128, 0));
                  Click(s, 1701);
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(dlg.m_chosen, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(dlg.m_bAllSystems, 1);

    CInsertStavesDialog other;
    other.m_names = {"Violin"};
    other.m_chosen = {0};
    EXPECT_EQ(Run(other, [](CDialogX& d) {
                  Click(d, 1501);
                  Click(d, 1503);
                  return IDOK;
              }),
              IDTEMPLATESYSTEM);
}

TEST_F(StructureDialogs, InsertVoiceAddsVoicesWithOppositeStems)
{
    struct Case {
        const char* name;
        std::vector<int8_t> directions;
        int active;
        bool over;
        std::vector<int8_t> result;
        int position;
    };
    const Case cases[] = {
        {"over one voice", {0}, 0, true, {1, -1}, 0},
        {"under one voice", {0}, 0, false, {1, -1}, 1},
        {"under the middle of three", {1, 0, -1}, 1, false, {1, 0, -1, -1}, 2},
    };
    for (const Case& c : cases) {
        CInsertVoiceDialog dlg;
        dlg.m_nVoiceCount = int(c.directions.size());
        dlg.m_nActiveVoice = c.active;
        for (size_t i = 0; i < c.directions.size(); ++i)
            dlg.m_directions[i] = c.directions[i];
        ASSERT_EQ(Run(dlg, [&](CDialogX& d) {
                      auto& v = static_cast<CInsertVoiceDialog&>(d);
                      v.AddVoice(c.over);
                      auto* list = v.GetDlgItemAs<QListWidget>(1901);
                      for (int i = 0; i < list->count(); ++i)
                          EXPECT_EQ(ToCp1252(list->item(i)->text()),
                                    CInsertVoiceDialog::DirectionName(c.result[size_t(i)]))
                              << c.name << " line " << i;
                      return IDOK;
                  }),
                  IDOK);
        EXPECT_EQ(dlg.m_nVoiceCount, int(c.result.size())) << c.name;
        for (size_t i = 0; i < c.result.size(); ++i)
            EXPECT_EQ(dlg.m_directions[i], c.result[i]) << c.name << " " << i;
        EXPECT_EQ(dlg.m_nNewVoiceCount, 1);
        EXPECT_EQ(dlg.m_newVoicePositions[0], c.position) << c.name;
        EXPECT_EQ(dlg.m_nActiveVoice, c.position) << "the new voice is active";
    }
}

TEST_F(StructureDialogs, InsertVoiceStopsAtSixLinesAndSetsTheActiveStem)
{
    CInsertVoiceDialog dlg;
    dlg.m_nVoiceCount = 1;
    EXPECT_EQ(Run(dlg, [](CDialogX& d) {
                  auto& v = static_cast<CInsertVoiceDialog&>(d);
                  for (int i = 0; i < 8; ++i)
                      Click(v, i % 2 ? 1502 : 1501);
                  EXPECT_EQ(v.GetDlgItemAs<QListWidget>(1901)->count(), 6);
                  EXPECT_FALSE(v.GetDlgItem(1501)->isEnabled());
                  EXPECT_FALSE(v.GetDlgItem(1502)->isEnabled());
                  v.GetDlgItemAs<QListWidget>(1901)->setCurrentRow(3);
                  EXPECT_EQ(v.GetDlgItemText(1801), "4.");
                  Click(v, 1402);
                  v.show();
                  ExpectNoFaults(v, "voice");
                  SaveShot(v, "insert-voice");
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nVoiceCount, 6);
    EXPECT_EQ(dlg.m_nNewVoiceCount, 5);
    EXPECT_EQ(dlg.m_nActiveVoice, 3);
    EXPECT_EQ(dlg.m_directions[3], 0);
}

TEST_F(StructureDialogs, ABarlineButtonEndsTheDialogWithItsKind)
{
    CFixedBarlinesDialog dlg;
    dlg.m_nReach = 0;
    dlg.m_bAllStaves = 1;
    EXPECT_EQ(Run(dlg, [](CDialogX& d) {
                  EXPECT_TRUE(Checked(d, 1701));
                  d.show();
                  ExpectNoFaults(d, "fixed barlines");
                  SaveShot(d, "fixed-barlines");
                  Click(d, 1402);
                  Click(d, 1504);
                  return IDCANCEL;  // the button has ended it already
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nBarline, 3);
    EXPECT_EQ(dlg.m_nReach, 1);
    EXPECT_EQ(dlg.m_bAllStaves, 1);
    // F1 opens the dialog's help, without a word that there is none.
    std::vector<int> asked;
    const CDialogX::HelpHook previous = CDialogX::SetHelpHook([&](int id) { asked.push_back(id); });
    CFixedBarlinesDialog help;
    Run(help, [](CDialogX& d) {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&d, &f1);
        return IDCANCEL;
    });
    CDialogX::SetHelpHook(previous);
    EXPECT_EQ(asked, std::vector<int>{IDD_FIXED_BARLINES});
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(StructureDialogs, MultiRestKeepsLookAndCountConsistent)
{
    CMultiRestDialog dlg;
    dlg.m_nBars = 4;
    dlg.m_nLook = 0;
    dlg.m_nPlacement = 2;
    EXPECT_EQ(Run(dlg, [](CDialogX& d) {
                  EXPECT_TRUE(d.GetDlgItem(1405)->isEnabled());
                  d.SetDlgItemText(1301, "12");
                  EXPECT_TRUE(Checked(d, 1402)) << "beam rest";
                  EXPECT_TRUE(Checked(d, 1403)) << "small became under";
                  EXPECT_FALSE(d.GetDlgItem(1401)->isEnabled());
                  EXPECT_FALSE(d.GetDlgItem(1405)->isEnabled());
                  d.SetDlgItemText(1301, "8");
                  EXPECT_TRUE(d.GetDlgItem(1401)->isEnabled());
                  EXPECT_TRUE(Checked(d, 1402)) << "the look stays";
                  Click(d, 1401);
                  EXPECT_TRUE(d.GetDlgItem(1405)->isEnabled());
                  d.show();
                  ExpectNoFaults(d, "multi-bar rest");
                  SaveShot(d, "multi-rest");
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nBars, 8);
    EXPECT_EQ(dlg.m_nLook, 0);
    EXPECT_EQ(dlg.m_nPlacement, 0);

    // An empty count is refused like one out of range.
    for (const char* text : {"", "0", "101"}) {
        CMultiRestDialog bad;
        m_messages.Clear();
        EXPECT_EQ(Run(bad, [&](CDialogX& d) {
                      d.SetDlgItemText(1301, text);
                      return IDOK;
                  }),
                  IDCANCEL)
            << text;
        EXPECT_EQ(Messages(), std::vector<std::string>{"Give a whole number between 1 and 100 !"}) << text;
        EXPECT_EQ(bad.m_nBars == -1 || bad.m_nBars == 0 || bad.m_nBars == 101, true);
    }
}

TEST_F(StructureDialogs, WrapAroundTakesOneToFiftyBarsAndTheEditMeansUniform)
{
    CWrapAroundDialog dlg;
    dlg.m_nArea = 0;
    dlg.m_nMode = 0;
    dlg.m_nBarsPerSystem = 4;
    EXPECT_EQ(Run(dlg, [&](CDialogX& d) {
                  d.show();
                  d.activateWindow();
                  QApplication::processEvents();
                  ExpectNoFaults(d, "wrap around");
                  SaveShot(d, "wrap-around");
                  EXPECT_TRUE(Checked(d, 1404));
                  d.GetDlgItem(1301)->setFocus();
                  QApplication::processEvents();
                  EXPECT_TRUE(Checked(d, 1405));
                  EXPECT_TRUE(d.GetDlgItem(9)->isEnabled());
                  for (const char* text : {"0", "51"}) {
                      d.SetDlgItemText(1301, text);
                      EXPECT_FALSE(d.UpdateData(true)) << text;
                  }
                  d.SetDlgItemText(1301, "50");
                  Click(d, 1402);
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter an integer between 1 and 50.",
                                                    "Please enter an integer between 1 and 50."}));
    EXPECT_EQ(dlg.m_nArea, 1);
    EXPECT_EQ(dlg.m_nMode, 1);
    EXPECT_EQ(dlg.m_nBarsPerSystem, 50);
}

TEST_F(StructureDialogs, RangesAreReadAndWrittenAsCommaSeparatedFields)
{
    CVoiceRangesDialog first;
    EXPECT_EQ(Run(first, [](CDialogX& d) {
                  auto* list = d.GetDlgItemAs<QListWidget>(1901);
                  EXPECT_EQ(list->count(), 1);
                  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Sopran [60...84]"));
                  d.SetDlgItemText(1301, "Tenor, high");
                  d.SetDlgItemText(1302, "48");
                  d.SetDlgItemText(1303, "69");
                  Click(d, 1502);
                  EXPECT_EQ(list->count(), 2);
                  EXPECT_EQ(list->currentRow(), 1);
                  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Tenor; high [48...69]"));
                  d.show();
                  ExpectNoFaults(d, "ranges");
                  SaveShot(d, "voice-ranges");
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(ReadSettingString("General", "Voices", ""), "2,Sopran,60,84,Tenor; high,48,69");

    // Refusals, moving and deleting.
    CVoiceRangesDialog second;
    Run(second, [&](CDialogX& d) {
        auto& r = static_cast<CVoiceRangesDialog&>(d);
        d.SetDlgItemText(1301, "");
        Click(d, 1502);
        d.SetDlgItemText(1301, "Alt");
        d.SetDlgItemText(1302, "70");
        d.SetDlgItemText(1303, "60");
        Click(d, 1502);
        d.SetDlgItemText(1303, "200");
        Click(d, 1502);
        EXPECT_EQ(r.m_ranges.size(), 2u);
        d.GetDlgItemAs<QListWidget>(1901)->setCurrentRow(1);
        EXPECT_FALSE(d.GetDlgItem(1504)->isEnabled());
        Click(d, 1503);
        EXPECT_EQ(r.m_ranges[0].name, "Tenor; high");
        d.GetDlgItemAs<QListWidget>(1901)->setCurrentRow(1);
        Click(d, 1501);
        EXPECT_EQ(r.m_ranges.size(), 1u);
        d.SetDlgItemText(1303, "72");
        return IDOK;
    });
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No description!", "Unacceptable voice range",
                                                    "Please enter an integer between 0 and 127."}));
    EXPECT_EQ(ReadSettingString("General", "Voices", ""), "1,Tenor; high,48,69");
}

TEST_F(StructureDialogs, LyricTextKeepsLinesAndEnterStartsANewOne)
{
    CLyricTextDialog dlg;
    dlg.m_strText = "Hal-/le-/lu\r\n/la";
    EXPECT_EQ(Run(dlg, [](CDialogX& d) {
                  auto* edit = d.GetDlgItemAs<QPlainTextEdit>(1301);
                  EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hal-/le-/lu\n/la"));
                  edit->setFocus();
                  edit->moveCursor(QTextCursor::End);
                  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                  QApplication::sendEvent(edit, &enter);
                  edit->insertPlainText(QStringLiteral("3.#x"));
                  EXPECT_TRUE(d.isVisible() || !d.result()) << "Enter does not end the dialog";
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(dlg.m_strText, "Hal-/le-/lu\r\n/la\r\n3.#x");
}

}  // namespace
