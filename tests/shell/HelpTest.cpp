// Help, the tips and the About box: context help through the table, the
// Help menu's pages in the browser (through a recorder), the tips file read
// one tip at a time with its place remembered, and the shipped help data
// checked against the pages it names.
#include "SettingsEnvironment.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/TipDialog.h"
#include "model/font/MusicFont.h"
#include "platform/settings/Settings.h"
#include "shell/MainApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/Help.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Help : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        m_app.m_strProgramDir = m_program.string() + "/";
        SetHelpOpener([this](const QUrl& url) { m_opened.push_back(url); });
    }
    void TearDown() override
    {
        SetHelpOpener(nullptr);
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }
    // The page the last opening shows, with its anchor: through the
    // redirect page when there is one.
    std::string LastPage() const
    {
        if (m_opened.empty())
            return "<nothing>";
        std::string url = m_opened.back().toString().toStdString();
        const std::string local = m_opened.back().toLocalFile().toStdString();
        if (local.find("melvora-help-") != std::string::npos)
            url = RedirectTarget(local);
        const std::string program = QUrl::fromLocalFile(QString::fromStdString(m_program.string())).toString().toStdString();
        return url.compare(0, program.size(), program) == 0 ? url.substr(program.size() + 1) : url;
    }
    void Tips(const std::string& text) { WriteFile(m_program / "tips.txt", text); }
    CTipDialog* NewTips() { return new CTipDialog((m_program / "tips.txt").string()); }

    CMainApp m_app;
    std::vector<QUrl> m_opened;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(HelpTable, IdsAreLookedUpAsTheyArePrinted)
{
    const std::string table = "# comment\n"
                              "184D2 41.\n"
                              " E146 1..\n"
                              "20081 31.\n"
                              "200DA ...\n"
                              "20099 312\r\n";
    struct Case {
        uint32_t id;
        const char* topic;
    };
    for (const Case& c : {Case{0x184D2, "41"}, Case{0xE146, "1"}, Case{0x20081, "31"}, Case{0x200DA, ""},
                          Case{0x20099, "312"}, Case{0x12345, ""}, Case{0x184D, ""}})
        EXPECT_EQ(FindHelpTopic(c.id, table), c.topic) << std::hex << c.id;
    EXPECT_EQ(HelpTopicPage("31"), "hlp-3.htm#31");
    EXPECT_EQ(HelpTopicPage("312"), "hlp-3.htm#312");
    EXPECT_EQ(HelpTopicPage(""), "");
}

TEST_F(Help, ContextHelpOpensTheTopicOrSaysThereIsNone)
{
    WriteFile(m_program / "help-tab.dat", "20081 31.\n E146 1..\n200DA ...\n");
    m_app.WinHelp(0x20081, HELP_CONTEXT);
    EXPECT_EQ(LastPage(), "help/Melvora/hlp-3.htm#31");
    m_app.WinHelp(0xE146, HELP_CONTEXT);
    EXPECT_EQ(LastPage(), "help/Melvora/hlp-1.htm#1");
    EXPECT_TRUE(m_messages.Requests().empty());
    // No topic, no entry, no table: the message with both numbers.
    m_app.WinHelp(0x200DA, HELP_CONTEXT);
    m_app.WinHelp(0x2ABCD, 3);
    fs::remove(m_program / "help-tab.dat");
    m_app.WinHelp(0x20081, HELP_CONTEXT);
    ASSERT_EQ(m_messages.Requests().size(), 3u);
    EXPECT_EQ(m_messages.Requests()[0].text, "No entry in \"help-tab.dat\":\n\n200DA, 00001");
    EXPECT_EQ(m_messages.Requests()[1].text, "No entry in \"help-tab.dat\":\n\n2ABCD, 00003");
    EXPECT_EQ(m_opened.size(), 2u);
}

TEST_F(Help, TheHelpMenuOpensItsPages)
{
    CAppCommands commands(m_app);
    struct Case {
        unsigned id;
        const char* page;
    };
    for (const Case& c : {Case{ID_HELP_START, "help/Melvora/hlp-1.htm#154"},
                          Case{ID_HELP_INDEX, "help/Melvora/hlp-3.htm#320"},
                          Case{ID_HELP_QUICK_START, "help/Melvora/hlp-2.htm"},
                          Case{ID_HELP_TUTORIAL, "help/tutorium/index.htm"}}) {
        const CCmdTarget::Handler* handler = commands.FindHandler(c.id);
        ASSERT_NE(handler, nullptr) << c.id;
        (*handler)(c.id);
        EXPECT_EQ(LastPage(), c.page) << c.id;
    }
    // A dialog's Help button and F1 ask for the dialog's template.
    std::vector<int> asked;
    const auto previous = CDialogX::SetHelpHook([&asked](int id) { asked.push_back(id); });
    CAboutDialog about;
    ASSERT_TRUE(about.Create());
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&about, &f1);
    EXPECT_EQ(asked, std::vector<int>{IDD_ABOUT});
    CDialogX::SetHelpHook(previous);
}

TEST_F(Help, TheShippedTablesAndTipsNameExistingPages)
{
    const fs::path program = MELVORA_PROGRAM_DIR;
    auto anchorExists = [&](const std::string& file, const std::string& page) {
        const size_t hash = page.find('#');
        const fs::path path = program / "help" / file / page.substr(0, hash);
        if (!fs::exists(path))
            return false;
        return hash == std::string::npos || Slurp(path).find("id=\"" + page.substr(hash + 1) + "\"") != std::string::npos;
    };
    std::istringstream table(Slurp(program / "help-tab.dat"));
    int entries = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const uint32_t id = uint32_t(std::stoul(line.substr(0, 5), nullptr, 16));
        const std::string topic = FindHelpTopic(id, Slurp(program / "help-tab.dat"));
        if (!topic.empty()) {
            EXPECT_TRUE(anchorExists("Melvora", HelpTopicPage(topic))) << line;
            ++entries;
        }
    }
    EXPECT_GT(entries, 0);
    for (const char* page : {"hlp-1.htm#154", "hlp-3.htm#320", "hlp-2.htm", "index.htm"})
        EXPECT_TRUE(anchorExists("Melvora", page)) << page;
    EXPECT_TRUE(anchorExists("tutorium", "index.htm"));
    // Every link between the pages reaches a page and anchor.
    const std::regex href("href=\"([^\"#]*)(#[^\"]*)?\"");
    for (const char* file : {"Melvora", "tutorium"})
        for (const auto& entry : fs::directory_iterator(program / "help" / file)) {
            const std::string text = Slurp(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it) {
                const fs::path target = (*it)[1].length() ? entry.path().parent_path() / (*it)[1].str() : entry.path();
                ASSERT_TRUE(fs::exists(target)) << entry.path() << " -> " << (*it)[0];
                if ((*it)[2].matched) {
                    EXPECT_NE(Slurp(target).find("id=\"" + (*it)[2].str().substr(1) + "\""), std::string::npos)
                        << entry.path() << " -> " << (*it)[0];
                }
            }
        }
    // Each tip's link names a help file and a topic that are there.
    std::istringstream tips(Slurp(program / "tips.txt"));
    int tipLines = 0;
    for (std::string line; std::getline(tips, line);) {
        if (line.empty() || line[0] == ';' || line[0] == ' ' || line[0] == '\t')
            continue;
        ++tipLines;
        EXPECT_LE(line.size(), CTipDialog::MaxLine);
        const size_t bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        const CTipDialog::Link link = CTipDialog::ParseLink(line.substr(bar + 1));
        const std::string folder = link.file.substr(0, link.file.size() - 4);
        EXPECT_TRUE(anchorExists(folder, link.topic.empty() ? "index.htm" : HelpTopicPage(link.topic))) << line;
    }
    EXPECT_GT(tipLines, 5);
}

TEST_F(Help, TipsShowOneAtATimeAndRememberThePlace)
{
    Tips("; the tips\n"
         "Heading one^First line\\second line|+Melvora.chm|312\n"
         "\tnot a tip\n"
         " nor this\n"
         "Second tip without heading\n"
         "Third^with a plain link| tutorium.chm\n");
    {
        std::unique_ptr<CTipDialog> tip(NewTips());
        EXPECT_EQ(tip->m_strHeading, "Heading one");
        EXPECT_EQ(tip->m_strTip, "First line\nsecond line");
        EXPECT_EQ(tip->m_strLink, "+Melvora.chm|312");
        EXPECT_EQ(tip->m_bStartup, 1);
        ASSERT_TRUE(tip->Create());
        EXPECT_TRUE(tip->GetDlgItem(1)->isEnabled());
        EXPECT_FALSE(tip->GetDlgItem(1002)->isVisible());
        // More information: the index first, then the topic; StartUp kept.
        CTipDialog::Link opened;
        tip->m_openLink = [&opened](const CTipDialog::Link& l) { opened = l; };
        tip->OnOK();
        EXPECT_TRUE(opened.index);
        EXPECT_EQ(opened.file, "Melvora.chm");
        EXPECT_EQ(opened.topic, "312");
        EXPECT_EQ(ReadSettingInt("Tip", "StartUp", -1), 0);
    }
    {
        std::unique_ptr<CTipDialog> tip(NewTips());
        EXPECT_EQ(tip->m_strHeading, "");
        EXPECT_EQ(tip->m_strTip, "Second tip without heading");
        ASSERT_TRUE(tip->Create());
        EXPECT_FALSE(tip->GetDlgItem(1)->isEnabled());
        tip->OnNextTip();
        EXPECT_EQ(tip->m_strTip, "with a plain link");
        EXPECT_EQ(CTipDialog::ParseLink(tip->m_strLink).index, false);
        EXPECT_EQ(CTipDialog::ParseLink(tip->m_strLink).file, "tutorium.chm");
        // At the end the file starts again.
        tip->OnNextTip();
        EXPECT_EQ(tip->m_strHeading, "Heading one");
        // Unticked and closed: no tips at the next start.
        tip->GetDlgItemAs<QCheckBox>(1001)->setChecked(false);
        tip->OnCancel();
        EXPECT_EQ(ReadSettingInt("Tip", "StartUp", -1), 1);
    }
    {
        std::unique_ptr<CTipDialog> tip(NewTips());
        EXPECT_EQ(tip->m_bStartup, 0);
        EXPECT_EQ(tip->m_strTip, "Second tip without heading");
    }
    // A changed file starts again at its first tip.
    WriteSettingString("Tip", "TimeStamp", "Mon Jan  1 00:00:00 2001");
    {
        std::unique_ptr<CTipDialog> tip(NewTips());
        EXPECT_EQ(tip->m_strHeading, "Heading one");
        EXPECT_EQ(ReadSettingString("Tip", "TimeStamp", ""), CTipDialog::TimeStampOf((m_program / "tips.txt").string()));
    }
    // A place beyond the end of a shortened file wraps to the beginning.
    WriteSettingInt("Tip", "FilePos", 100000);
    {
        std::unique_ptr<CTipDialog> tip(NewTips());
        EXPECT_EQ(tip->m_strHeading, "Heading one");
    }
}

TEST_F(Help, TipsWithoutAFileOrWithoutATipStopAtOnce)
{
    {
        std::unique_ptr<CTipDialog> tip(NewTips());
        EXPECT_EQ(tip->m_strTip, "File \"TIPS.TXT\" not found");
        ASSERT_TRUE(tip->Create());
        EXPECT_FALSE(tip->GetDlgItem(1002)->isEnabled());
    }
    EXPECT_EQ(ReadSettingString("Tip", "FilePos", "absent"), "absent");
    Tips("; only comments\n\tand indented lines\n");
    std::unique_ptr<CTipDialog> tip(NewTips());
    EXPECT_EQ(tip->m_strTip, "");
    ASSERT_TRUE(tip->Create());
    EXPECT_FALSE(tip->GetDlgItem(1002)->isEnabled());
    EXPECT_FALSE(tip->GetDlgItem(1)->isEnabled());
}

TEST_F(Help, TheTipsAndTheAboutBoxAsTheyLook)
{
    RemoveMusicFont();
    ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    Tips("Note values^The digit keys choose the note value: 1 whole, 2 half, 4 quarter, 8 eighth note.\\"
         "The status bar shows the value in use.|+Melvora.chm|31\n");
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    {
        std::unique_ptr<CTipDialog> tip(NewTips());
        ASSERT_TRUE(tip->Create());
        tip->show();
        tip->grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/tip-dialog.png");
    }
    CAboutDialog about;
    ASSERT_TRUE(about.Create());
    about.show();
    about.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/about-dialog.png");
    EXPECT_NE(about.GetDlgItemText(1881).find("4.0"), std::string::npos);
    RemoveMusicFont();
}

TEST_F(Help, F1AndTheHelpMenuWorkInTheStartedProgram)
{
    SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
    setenv("MELVORA_NO_SOUND", "1", 1);
    CMainApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = GetAppShell()->frame.get();
    ASSERT_NE(frame, nullptr);
    auto page = [&] { return LastPage().substr(LastPage().find("help/")); };
    // F1 over the score window: its topic from the shipped table.
    EXPECT_TRUE(frame->Commands().Execute(ID_HELP));
    EXPECT_EQ(page(), "help/Melvora/hlp-3.htm#31");
    int runs = 0;
    SetModalRunner([&runs](QDialog& d) {
        ++runs;
        EXPECT_NE(dynamic_cast<CTipDialog*>(&d), nullptr);
        return IDCANCEL;
    });
    EXPECT_TRUE(frame->Commands().Execute(ID_HELP_TIPS));
    SetModalRunner([&runs](QDialog& d) {
        ++runs;
        EXPECT_NE(dynamic_cast<CAboutDialog*>(&d), nullptr);
        return IDOK;
    });
    EXPECT_TRUE(frame->Commands().Execute(ID_APP_ABOUT));
    EXPECT_EQ(runs, 2);
    // A dialog's F1 reaches its topic too.
    SetModalRunner({});
    CAboutDialog about;
    ASSERT_TRUE(about.Create());
    about.OnHelp();
    EXPECT_EQ(page(), "help/Melvora/hlp-H.htm#H6");
    app.ExitInstance();
    unsetenv("MELVORA_NO_SOUND");
}
