// Help, the tips and the About box: context help through the table, the
// Help menu's and the tips' requests, the help window on two small help
// files of its own (contents, index, search, pages and topics that are not
// there, links between the files), the shipped help files checked against
// the table and the tips, and the window in the started program.
#include "SettingsEnvironment.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TipDialog.h"
#include "dialogs/transpose/TransposePages.h"
#include "model/font/MusicFont.h"
#include "platform/settings/Settings.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/Help.h"
#include "views/score/ScoreView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHelpContentItem>
#include <QHelpContentWidget>
#include <QHelpEngineCore>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResult>
#include <QHelpSearchResultWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Spins the event loop until the condition holds; the help engine makes
// its contents, index and search results on threads of its own. No
// deadline: a busy machine may take long, and CTest's timeout ends a hang.
bool WaitFor(const std::function<bool()>& condition)
{
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The help window of a collection (its path), when one is open.
QMainWindow* HelpWindow(const std::string& collection)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "helpWindow" && w->property("collection").toString().toStdString() == collection)
            return static_cast<QMainWindow*>(w);
    return nullptr;
}

template <class T>
T* Part(QWidget* window, const char* name)
{
    return window ? window->findChild<T*>(name) : nullptr;
}

// The page a window shows, as "hlp-3.htm#34" (its folder left off).
std::string ShownPage(QWidget* window)
{
    auto* page = Part<QTextBrowser>(window, "helpPage");
    if (!page)
        return "<no window>";
    const QUrl url = page->source();
    std::string shown = url.path().section('/', 2).toStdString();
    if (url.hasFragment())
        shown += "#" + url.fragment().toStdString();
    return shown;
}

std::string PageText(QWidget* window)
{
    auto* page = Part<QTextBrowser>(window, "helpPage");
    return page ? page->toPlainText().toStdString() : std::string();
}

class Help : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        m_app.m_strProgramDir = m_program.string() + "/";
    }
    void TearDown() override
    {
        CloseHelpWindows();
        SetHelpViewer(nullptr);
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }
    // What the help is asked to show, instead of the window.
    void RecordRequests()
    {
        SetHelpViewer([this](const HelpWindowRequest& r) { m_requests.push_back(r); });
    }
    // The program folder gets the help window's module and the two small
    // help files.
    void PlaceHelpFiles()
    {
        const fs::path fixture = MELVORA_HELP_FIXTURE_DIR;
        for (const char* name : {"Melvora.qhc", "Melvora.qch", ".Melvora", "tutorium.qhc", "tutorium.qch", ".tutorium"})
            fs::create_symlink(fixture / name, m_program / name);
        fs::create_symlink(fs::path(MELVORA_PROGRAM_DIR) / "libmelvora_help.so", m_program / "libmelvora_help.so");
    }
    std::string Collection(const char* name) const { return m_program.string() + "/" + name + ".qhc"; }
    void Tips(const std::string& text) { WriteFile(m_program / "tips.txt", text); }
    CTipDialog* NewTips() { return new CTipDialog((m_program / "tips.txt").string()); }

    CProgramApp m_app;
    std::vector<HelpWindowRequest> m_requests;
};

// The help window's contents and index are made in the background.
bool ModelsReady(QWidget* window)
{
    auto* contents = Part<QHelpContentWidget>(window, "helpContents");
    auto* index = Part<QHelpIndexWidget>(window, "helpIndex");
    return WaitFor([&] {
        return contents && index && contents->model()->rowCount() > 0 && index->model()->rowCount() > 0;
    });
}

// The shipped program help's window at its index, once its models are made.
QMainWindow* ShippedHelpAtIndex(CMainApp& app)
{
    SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
    app.m_strProgramDir = std::string(MELVORA_PROGRAM_DIR) + "/";
    ShowHelpPage("Melvora", "", HelpPane::Index);
    QMainWindow* window = HelpWindow(std::string(MELVORA_PROGRAM_DIR) + "/Melvora.qhc");
    return ModelsReady(window) ? window : nullptr;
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
    for (const Case& c : {Case{0x184D2, "41"}, Case{ID_HELP, "1"}, Case{0x20081, "31"}, Case{0x200DA, ""},
                          Case{0x20099, "312"}, Case{0x12345, ""}, Case{0x184D, ""}})
        EXPECT_EQ(FindHelpTopic(c.id, table), c.topic) << std::hex << c.id;
    EXPECT_EQ(HelpTopicPage("31"), "hlp-3.htm#31");
    EXPECT_EQ(HelpTopicPage("312"), "hlp-3.htm#312");
    EXPECT_EQ(HelpTopicPage(""), "");
}

TEST_F(Help, ContextHelpAsksForTheTopicOrSaysThereIsNone)
{
    RecordRequests();
    WriteFile(m_program / "help-tab.dat", "20081 31.\n E146 1..\n200DA ...\n");
    m_app.WinHelp(0x20081, HELP_CONTEXT);
    m_app.WinHelp(ID_HELP, HELP_CONTEXT);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[0].collection, Collection("Melvora"));
    EXPECT_EQ(m_requests[0].page, "hlp-3.htm#31");
    EXPECT_EQ(m_requests[1].page, "hlp-1.htm#1");
    EXPECT_TRUE(m_messages.Requests().empty());
    // No topic, no entry, no table: the message with both numbers.
    m_app.WinHelp(0x200DA, HELP_CONTEXT);
    m_app.WinHelp(0x2ABCD, 3);
    fs::remove(m_program / "help-tab.dat");
    m_app.WinHelp(0x20081, HELP_CONTEXT);
    ASSERT_EQ(m_messages.Requests().size(), 3u);
    EXPECT_EQ(m_messages.Requests()[0].text, "No entry in \"help-tab.dat\":\n\n200DA, 00001");
    EXPECT_EQ(m_messages.Requests()[1].text, "No entry in \"help-tab.dat\":\n\n2ABCD, 00003");
    EXPECT_EQ(m_requests.size(), 2u);
}

TEST_F(Help, TheHelpMenuAndTheTipsAskForTheirPagesAndPanes)
{
    RecordRequests();
    CAppCommands commands(m_app);
    struct Case {
        unsigned id;
        const char* file;
        const char* page;
        HelpPane pane;
    };
    for (const Case& c : {Case{ID_HELP_START, "Melvora", "hlp-1.htm#154", HelpPane::Keep},
                          Case{ID_HELP_INDEX, "Melvora", "hlp-3.htm#320", HelpPane::Index},
                          Case{ID_HELP_QUICK_START, "Melvora", "hlp-2.htm", HelpPane::Contents},
                          Case{ID_HELP_TUTORIAL, "tutorium", "", HelpPane::Keep}}) {
        const CCmdTarget::Handler* handler = commands.FindHandler(c.id);
        ASSERT_NE(handler, nullptr) << c.id;
        (*handler)(c.id);
        ASSERT_FALSE(m_requests.empty());
        EXPECT_EQ(m_requests.back().collection, Collection(c.file)) << c.id;
        EXPECT_EQ(m_requests.back().page, c.page) << c.id;
        EXPECT_EQ(m_requests.back().topic, "") << c.id;
        EXPECT_EQ(m_requests.back().pane, c.pane) << c.id;
    }
    // A tip's link: "+" shows the index beside the topic; a topic of the
    // tutorial is found by its heading; no topic: the file's first page.
    Tips("One^a|+Melvora.chm|312\nTwo^b| tutorium.chm|t3\nThree^c| tutorium.chm\n");
    SetModalRunner([](QDialog& d) {
        static_cast<CTipDialog&>(d).OnOK();
        return IDOK;
    });
    m_requests.clear();
    for (int i = 0; i < 3; ++i)
        m_app.OnHelpTips();
    ASSERT_EQ(m_requests.size(), 3u);
    EXPECT_EQ(m_requests[0].collection, Collection("Melvora"));
    EXPECT_EQ(m_requests[0].page, "hlp-3.htm#312");
    EXPECT_EQ(m_requests[0].pane, HelpPane::Index);
    EXPECT_EQ(m_requests[1].collection, Collection("tutorium"));
    EXPECT_EQ(m_requests[1].topic, "t3");
    EXPECT_EQ(m_requests[1].pane, HelpPane::Keep);
    EXPECT_EQ(m_requests[2].page, "");
    EXPECT_EQ(m_requests[2].topic, "");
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

TEST_F(Help, TheIndexFindsHeadingsAndTheirKeywords)
{
    PlaceHelpFiles();
    ShowHelpPage("Melvora", "", HelpPane::Index);
    QMainWindow* window = HelpWindow(Collection("Melvora"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Part<QTabWidget>(window, "helpPanes")->currentIndex(), 1);
    ASSERT_TRUE(ModelsReady(window));
    auto* filter = Part<QLineEdit>(window, "helpIndexFilter");
    ASSERT_NE(filter, nullptr);
    struct Case {
        const char* typed;
        const char* page;
    };
    // Heading texts, their keywords, and an h3 below its h2.
    for (const Case& c : {Case{"Transposition", "hlp-3.htm#34"}, Case{"Transpose", "hlp-3.htm#34"},
                          Case{"Interval, transposing by", "hlp-3.htm#34"}, Case{"Lyrics", "hlp-3.htm#37"},
                          Case{"Tie", "hlp-3.htm#36"}, Case{"Tied notes", "hlp-3.htm#36"},
                          Case{"Transposing & keys", "hlp-3.htm#341"}, Case{"start help", "hlp-1.htm#154"}}) {
        filter->setText(c.typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(filter, &enter);
        EXPECT_EQ(ShownPage(window), c.page) << c.typed;
    }
    // A keyword of two topics offers both, and shows the one chosen.
    filter->setText("Cursor");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(filter, &enter);
    auto* found = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(found, nullptr);
    std::vector<std::string> topics;
    for (QAction* topic : found->actions())
        topics.push_back(topic->text().toStdString());
    std::sort(topics.begin(), topics.end());
    EXPECT_EQ(topics, (std::vector<std::string>{"Getting started", "Writing music"}));
    for (QAction* topic : found->actions())
        if (topic->text() == "Getting started")
            topic->trigger();
    found->close();
    EXPECT_EQ(ShownPage(window), "hlp-1.htm#154");
    // A heading without an id is no keyword.
    auto* index = Part<QHelpIndexWidget>(window, "helpIndex");
    EXPECT_TRUE(index->model()->match(index->model()->index(0, 0), Qt::DisplayRole, "A heading without an id", 1,
                                      Qt::MatchExactly)
                    .isEmpty());
}

TEST_F(Help, TheContentsFollowThePagesAndTheirHeadings)
{
    PlaceHelpFiles();
    ShowHelpPage("Melvora", "", HelpPane::Contents);
    QMainWindow* window = HelpWindow(Collection("Melvora"));
    ASSERT_TRUE(ModelsReady(window));
    auto* contents = Part<QHelpContentWidget>(window, "helpContents");
    // The tree as text: each entry indented by its depth.
    std::function<void(const QModelIndex&, int, std::string&)> walk = [&](const QModelIndex& parent, int depth,
                                                                          std::string& out) {
        for (int row = 0; row < contents->model()->rowCount(parent); ++row) {
            const QModelIndex at = contents->model()->index(row, 0, parent);
            out += std::string(2 * depth, ' ') + at.data().toString().toStdString() + "\n";
            walk(at, depth + 1, out);
        }
    };
    std::string tree;
    walk(QModelIndex(), 0, tree);
    // index.htm lists "Writing music" before "Getting started".
    EXPECT_EQ(tree, "Fixture help\n"
                    "  Writing music\n"
                    "    The score window\n"
                    "    Transposition\n"
                    "      Transposing & keys\n"
                    "    Tied notes\n"
                    "    Lyrics\n"
                    "  Getting started\n"
                    "    Start help\n");
    // An entry shows its page at its heading, and the page its picture.
    const QModelIndex writing = contents->model()->index(0, 0, contents->model()->index(0, 0));
    const QModelIndex scoreWindow = contents->model()->index(0, 0, writing);
    auto* model = static_cast<QHelpContentModel*>(contents->model());
    emit contents->linkActivated(model->contentItemAt(scoreWindow)->url());
    EXPECT_EQ(ShownPage(window), "hlp-3.htm#31");
    auto* page = Part<QTextBrowser>(window, "helpPage");
    const QVariant picture = page->document()->resource(QTextDocument::ImageResource, QUrl("staff.png"));
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(window->windowTitle().toStdString(), "Fixture help - Writing music");
    // The contents show where the page is.
    EXPECT_EQ(contents->currentIndex(), scoreWindow) << contents->currentIndex().data().toString().toStdString() << " under "
                                                     << contents->currentIndex().parent().data().toString().toStdString();
}

// One click on an entry of the contents opens its page, as the links of a
// page do; a double-click is not needed.
TEST_F(Help, OneClickInTheContentsOpensThePage)
{
    PlaceHelpFiles();
    ShowHelpPage("Melvora", "", HelpPane::Contents);
    QMainWindow* window = HelpWindow(Collection("Melvora"));
    ASSERT_TRUE(ModelsReady(window));
    window->show();
    auto* contents = Part<QHelpContentWidget>(window, "helpContents");
    contents->expandAll();
    QApplication::processEvents();
    const QModelIndex writing = contents->model()->index(0, 0, contents->model()->index(0, 0));
    const struct {
        QModelIndex entry;
        const char* page;
    } cases[] = {
        {contents->model()->index(0, 0, writing), "hlp-3.htm#31"},
        {contents->model()->index(1, 0, writing), "hlp-3.htm#34"},
    };
    for (const auto& c : cases) {
        const QPoint at = contents->visualRect(c.entry).center();
        ASSERT_FALSE(contents->visualRect(c.entry).isEmpty()) << c.page;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, contents->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(contents->viewport(), &click);
        }
        EXPECT_EQ(ShownPage(window), c.page);
    }
}

TEST_F(Help, TheSearchFindsTheTutorialsStep)
{
    PlaceHelpFiles();
    ShowHelpPage("tutorium", "", HelpPane::Search);
    QMainWindow* window = HelpWindow(Collection("tutorium"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ShownPage(window), "index.htm");
    auto* query = Part<QHelpSearchQueryWidget>(window, "helpSearchQuery");
    ASSERT_NE(query, nullptr);
    // The search engine of the window's own engine answers.
    auto* engine = window->findChild<QHelpEngineCore*>();
    ASSERT_NE(engine, nullptr);
    QHelpSearchEngine* search = engine->findChild<QHelpSearchEngine*>();
    ASSERT_NE(search, nullptr);
    bool finished = false;
    QObject::connect(search, &QHelpSearchEngine::searchingFinished, window, [&finished] { finished = true; });
    query->setSearchInput("triplet");
    emit query->search();
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    ASSERT_EQ(search->searchResultCount(), 1);
    const QUrl hit = search->searchResults(0, 1).front().url();
    EXPECT_EQ(hit.path().toStdString(), "/tutorium/index.htm");
    // A hit opens its page at the word, marked.
    emit search->resultWidget()->requestShowLink(hit);
    QApplication::processEvents();
    auto* page = Part<QTextBrowser>(window, "helpPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->textCursor().selectedText().toLower().toStdString(), "triplet");
    // The index pane takes the keyboard in its keyword field.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Part<QTabWidget>(window, "helpPanes")->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Part<QLineEdit>(window, "helpIndexFilter"));
}

TEST_F(Help, PagesAndTopicsThatAreNotThereAreSaidInTheWindow)
{
    PlaceHelpFiles();
    struct Case {
        const char* file;
        const char* page;
        const char* topic;
        const char* said;
    };
    // Within one page as well as between pages: the browser only scrolls
    // when the page stays.
    for (const Case& c : {Case{"Melvora", "hlp-7.htm#71", "", "The page hlp-7.htm is not in this help."},
                          Case{"Melvora", "hlp-3.htm#34", "", nullptr},
                          Case{"Melvora", "hlp-3.htm#39", "", "The topic 39 is not on the page hlp-3.htm."},
                          Case{"Melvora", "hlp-3.htm#36", "", nullptr},
                          Case{"Melvora", "hlp-3.htm#39", "", "The topic 39 is not on the page hlp-3.htm."},
                          Case{"Melvora", "nothing.htm", "", "The page nothing.htm is not in this help."},
                          Case{"tutorium", "", "t9", "The topic t9 is not in this help."},
                          Case{"tutorium", "", "t3", nullptr}}) {
        if (*c.topic)
            ShowHelpTopic(c.file, c.topic);
        else
            ShowHelpPage(c.file, c.page);
        QMainWindow* window = HelpWindow(Collection(c.file));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        if (c.said) {
            EXPECT_NE(PageText(window).find(c.said), std::string::npos) << c.page << c.topic << ": " << PageText(window);
        } else {
            EXPECT_EQ(PageText(window).find("Not found"), std::string::npos) << c.page << c.topic;
            if (*c.page) {
                EXPECT_EQ(ShownPage(window), c.page);
            }
        }
    }
    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_EQ(ShownPage(HelpWindow(Collection("tutorium"))), "index.htm#t3");
    // For a person to look at; Back goes to the page before.
    QMainWindow* help = HelpWindow(Collection("Melvora"));
    ShowHelpPage("Melvora", "hlp-3.htm#39");
    ASSERT_TRUE(ModelsReady(help));
    Part<QTextBrowser>(help, "helpPage")->backward();
    EXPECT_NE(PageText(help).find("The page nothing.htm is not in this help."), std::string::npos);
    Part<QTextBrowser>(help, "helpPage")->forward();
    EXPECT_NE(PageText(help).find("The topic 39 is not on the page hlp-3.htm."), std::string::npos);
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    help->grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/help-topic-not-found.png");
    // A help file that is not there at all: a message, and no window.
    fs::remove(m_program / "tutorium.qhc");
    CloseHelpWindows();
    ShowHelpPage("tutorium", "");
    EXPECT_EQ(HelpWindow(Collection("tutorium")), nullptr);
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_NE(m_messages.Requests()[0].text.find("tutorium.qhc is missing"), std::string::npos)
        << m_messages.Requests()[0].text;
}

TEST_F(Help, LinksIntoTheOtherHelpFileOpenItsWindow)
{
    PlaceHelpFiles();
    ShowHelpPage("tutorium", "index.htm#t3");
    QMainWindow* tutorial = HelpWindow(Collection("tutorium"));
    auto* page = Part<QTextBrowser>(tutorial, "helpPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(HelpWindow(Collection("Melvora")), nullptr);
    // The link as the browser follows a click on it.
    page->setSource(page->source().resolved(QUrl("../Melvora/hlp-3.htm#34")));
    EXPECT_EQ(ShownPage(tutorial), "index.htm#t3");
    QMainWindow* help = HelpWindow(Collection("Melvora"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(ShownPage(help), "hlp-3.htm#34");
    // And back; a link out of the help opens nothing.
    auto* helpPage = Part<QTextBrowser>(help, "helpPage");
    helpPage->setSource(helpPage->source().resolved(QUrl("../tutorium/index.htm#t1")));
    EXPECT_EQ(ShownPage(tutorial), "index.htm#t1");
    page->setSource(QUrl("https://example.org/"));
    EXPECT_EQ(ShownPage(tutorial), "index.htm#t1");
    // The help windows never keep the program running on their own.
    EXPECT_FALSE(help->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(tutorial->testAttribute(Qt::WA_QuitOnClose));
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

TEST_F(Help, TheStartedProgramShowsItsHelpInItsOwnWindow)
{
    SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
    setenv("MELVORA_NO_SOUND", "1", 1);
    CProgramApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = GetAppShell()->frame.get();
    ASSERT_NE(frame, nullptr);
    const std::string programHelp = std::string(MELVORA_PROGRAM_DIR) + "/Melvora.qhc";
    // Help/Start help: the program help's window at its page, no browser
    // asked.
    EXPECT_TRUE(frame->Commands().Execute(ID_HELP_START));
    QMainWindow* window = HelpWindow(programHelp);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ShownPage(window), "hlp-1.htm#154");
    EXPECT_EQ(PageText(window).find("Not found"), std::string::npos) << PageText(window);
    // F1 over the score window: its topic from the shipped table.
    const std::string table = Slurp(fs::path(MELVORA_PROGRAM_DIR) / "help-tab.dat");
    EXPECT_TRUE(frame->Commands().Execute(ID_HELP));
    EXPECT_EQ(ShownPage(window), HelpTopicPage(FindHelpTopic(HelpIdResource + uint32_t(frame->MenuResource()), table)));
    EXPECT_EQ(PageText(window).find("Not found"), std::string::npos) << PageText(window);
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
    // A dialog's Help button reaches its topic too.
    SetModalRunner({});
    {
        CAboutDialog about;
        ASSERT_TRUE(about.Create());
        about.OnHelp();
        EXPECT_EQ(ShownPage(window), HelpTopicPage(FindHelpTopic(HelpIdResource + IDD_ABOUT, table)));
    }

    // F1 in the Transposition wizard: the topic of the page that shows, in
    // the window, while the wizard still runs; on the shipped table and
    // help, then on the test's own.
    auto f1InTheWizard = [&](const std::string& collection) {
        std::vector<std::string> shown;
        SetModalRunner([&](QDialog& d) {
            auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
            EXPECT_NE(sheet, nullptr);
            if (!sheet)
                return IDCANCEL;
            for (int step = 0; step < 2; ++step) {
                QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
                QCoreApplication::sendEvent(sheet->GetActivePage(), &f1);
                QMainWindow* help = HelpWindow(collection);
                shown.push_back(help && help->isVisible() && PageText(help).find("Not found") == std::string::npos
                                    ? ShownPage(help)
                                    : "<not shown>");
                sheet->PressButton(PSBTN_NEXT);
            }
            return IDCANCEL;
        });
        EXPECT_TRUE(frame->Commands().Execute(ID_FORMAT_TRANSPOSE));
        SetModalRunner({});
        return shown;
    };
    EXPECT_EQ(f1InTheWizard(programHelp),
              (std::vector<std::string>{HelpTopicPage(FindHelpTopic(HelpIdResource + IDD_TRANSPOSE_TYPE, table)),
                                        HelpTopicPage(FindHelpTopic(HelpIdResource + IDD_TRANSPOSE_INTERVAL, table))}));
    PlaceHelpFiles();
    WriteFile(m_program / "help-tab.dat", "200AC 34.\n200AD 341\n");
    app.m_strProgramDir = m_program.string() + "/";
    EXPECT_EQ(f1InTheWizard(Collection("Melvora")), (std::vector<std::string>{"hlp-3.htm#34", "hlp-3.htm#341"}));
    EXPECT_TRUE(m_messages.Requests().empty());
    SetModalRunner({});
    app.ExitInstance();
    EXPECT_EQ(HelpWindow(programHelp), nullptr);
    unsetenv("MELVORA_NO_SOUND");
}

// The shipped help answers a new user's first questions: its index finds
// them, and the tutorial's search finds its step on triplets.
TEST_F(Help, TheShippedIndexAndSearchFindWhatANewUserLooksFor)
{
    QMainWindow* window = ShippedHelpAtIndex(m_app);
    ASSERT_NE(window, nullptr);
    auto* filter = Part<QLineEdit>(window, "helpIndexFilter");
    auto* index = Part<QHelpIndexWidget>(window, "helpIndex");
    for (const char* word : {"Transposition", "Lyrics", "Tie"}) {
        filter->setText(word);
        EXPECT_EQ(index->currentIndex().data().toString().toStdString(), word);
        const std::string before = ShownPage(window);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(filter, &enter);
        // One topic shows at once; several are offered in a list first.
        QWidget* list = QApplication::activePopupWidget();
        EXPECT_TRUE(ShownPage(window) != before || list) << word;
        if (list)
            list->close();
        EXPECT_EQ(PageText(window).find("Not found"), std::string::npos) << word;
    }
    ShowHelpPage("tutorium", "", HelpPane::Search);
    QMainWindow* tutorial = HelpWindow(std::string(MELVORA_PROGRAM_DIR) + "/tutorium.qhc");
    ASSERT_NE(tutorial, nullptr);
    QHelpSearchEngine* search = tutorial->findChild<QHelpEngineCore*>()->findChild<QHelpSearchEngine*>();
    ASSERT_NE(search, nullptr);
    bool finished = false;
    QObject::connect(search, &QHelpSearchEngine::searchingFinished, tutorial, [&finished] { finished = true; });
    auto* query = Part<QHelpSearchQueryWidget>(tutorial, "helpSearchQuery");
    query->setSearchInput("triplet");
    emit query->search();
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    ASSERT_GT(search->searchResultCount(), 0);
    for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
        EXPECT_TRUE(result.url().path().startsWith("/tutorium/")) << result.url().toString().toStdString();
}

// The words a user of other score writers types find what Melvora has for
// them: the index at the topic, and the search on that topic's page.
TEST_F(Help, TheShippedHelpFindsTheWordsOfOtherScoreWriters)
{
    QMainWindow* window = ShippedHelpAtIndex(m_app);
    ASSERT_NE(window, nullptr);
    auto* filter = Part<QLineEdit>(window, "helpIndexFilter");
    QHelpSearchEngine* search = window->findChild<QHelpEngineCore*>()->findChild<QHelpSearchEngine*>();
    ASSERT_NE(search, nullptr);
    auto* query = Part<QHelpSearchQueryWidget>(window, "helpSearchQuery");
    ASSERT_NE(query, nullptr);
    const struct {
        const char* word;
        const char* topic;  // the page and anchor the index shows
    } cases[] = {
        {"measure", "hlp-3.htm#3B"},    {"pickup", "hlp-3.htm#3C"},     {"anacrusis", "hlp-3.htm#3C"},
        {"page break", "hlp-F.htm#F2"}, {"justify", "hlp-F.htm#F2"},    {"drum", "hlp-T.htm#T9"},
        {"tempo mark", "hlp-G.htm#G3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        filter->setText(c.word);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(filter, &enter);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(ShownPage(window), c.topic);

        bool finished = false;
        const QMetaObject::Connection done = QObject::connect(search, &QHelpSearchEngine::searchingFinished, window,
                                                              [&finished] { finished = true; });
        query->setSearchInput(c.word);
        emit query->search();
        ASSERT_TRUE(WaitFor([&] { return finished; }));
        QObject::disconnect(done);
        const std::string page = std::string("/Melvora/") + std::string(c.topic).substr(0, std::string(c.topic).find('#'));
        bool found = false;
        for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
            found = found || result.url().path().toStdString() == page;
        EXPECT_TRUE(found) << page;
    }
}

// The help tells what the program does with the lines of music: typing
// breaks a system at the right margin by itself, and a join keeps it whole.
// No page may still say that systems come only from the user.
TEST_F(Help, TheShippedHelpSaysThatTypingBreaksASystemAndAJoinKeepsItWhole)
{
    QMainWindow* window = ShippedHelpAtIndex(m_app);
    ASSERT_NE(window, nullptr);
    auto* filter = Part<QLineEdit>(window, "helpIndexFilter");
    filter->setText("automatic system break");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(filter, &enter);
    EXPECT_EQ(ShownPage(window), "hlp-7.htm#77");
    const std::string text = PageText(window);
    EXPECT_NE(text.find("breaks a system by itself"), std::string::npos);
    EXPECT_NE(text.find("Ctrl+Backspace"), std::string::npos);

    const char* untrue[] = {
        "does not break lines by itself",
        "only where you split them",
        "one long system, wider than the paper",
        "does not break the music into lines by itself",
        "does not wrap them by itself",
    };
    for (const char* file : {"Melvora", "tutorium"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(MELVORA_SOURCE_DIR) / "resources/data/help" / file)) {
            if (entry.path().extension() != ".htm")
                continue;
            // One line of words, as a reader sees them.
            std::string words;
            for (char c : Slurp(entry.path()))
                if (!(c == ' ' || c == '\n') || (!words.empty() && words.back() != ' '))
                    words += c == '\n' ? ' ' : c;
            for (const char* claim : untrue)
                EXPECT_EQ(words.find(claim), std::string::npos) << entry.path().filename().string() << ": " << claim;
        }
}

// The shipped help files hold every page the table and the tips name, at
// their anchors, and every link and picture of their pages is there.
TEST_F(Help, TheShippedHelpFilesHoldWhatTheTableAndTheTipsName)
{
    const fs::path program = MELVORA_PROGRAM_DIR;
    std::map<std::string, std::unique_ptr<QHelpEngineCore>> engines;
    auto engine = [&](const std::string& file) -> QHelpEngineCore& {
        auto& e = engines[file];
        if (!e) {
            e = std::make_unique<QHelpEngineCore>(QString::fromStdString((program / (file + ".qhc")).string()));
            EXPECT_TRUE(e->setupData()) << file;
        }
        return *e;
    };
    auto base = [&](const std::string& file) {
        const QStringList ns = engine(file).registeredDocumentations();
        return QUrl(QString("qthelp://%1/%2/").arg(ns.value(0), QString::fromStdString(file)));
    };
    // A page of a file, with its anchor when it has one.
    auto there = [&](const std::string& file, const std::string& page) {
        const size_t hash = page.find('#');
        const QByteArray data = engine(file).fileData(base(file).resolved(QUrl(QString::fromStdString(page.substr(0, hash)))));
        if (data.isEmpty())
            return false;
        const std::string text = data.toStdString();
        const std::string anchor = "=\"" + page.substr(hash + 1) + "\"";
        return hash == std::string::npos || text.find("id" + anchor) != std::string::npos ||
               text.find("name" + anchor) != std::string::npos;
    };
    std::istringstream table(Slurp(program / "help-tab.dat"));
    int entries = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const uint32_t id = uint32_t(std::stoul(line.substr(0, 5), nullptr, 16));
        const std::string topic = FindHelpTopic(id, Slurp(program / "help-tab.dat"));
        if (!topic.empty()) {
            EXPECT_TRUE(there("Melvora", HelpTopicPage(topic))) << line;
            ++entries;
        }
    }
    EXPECT_GT(entries, 0);
    for (const char* page : {"hlp-1.htm#154", "hlp-3.htm#320", "hlp-2.htm", "index.htm"})
        EXPECT_TRUE(there("Melvora", page)) << page;
    EXPECT_TRUE(there("tutorium", "index.htm"));
    // Every link between the pages and every picture reaches its file (and
    // anchor) in the compiled help; a link into the other file reaches that.
    const std::regex reference("(href|src)=\"([^\"#:]*)(#[^\"]*)?\"");
    for (const char* file : {"Melvora", "tutorium"}) {
        const fs::path folder = fs::path(MELVORA_SOURCE_DIR) / "resources/data/help" / file;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".htm")
                continue;
            const std::string page = fs::relative(entry.path(), folder).string();
            EXPECT_TRUE(there(file, page)) << page;
            const std::string text = Slurp(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
                const std::string target = (*it)[2].length() ? (*it)[2].str() : page;
                const QUrl url = base(file).resolved(QUrl(QString::fromStdString(page))).resolved(
                    QUrl(QString::fromStdString(target)));
                const std::string into = url.path().section('/', 1, 1).toStdString();
                std::string reached = url.path().section('/', 2).toStdString();
                if ((*it)[3].matched)
                    reached += (*it)[3].str();
                EXPECT_TRUE(into == "Melvora" || into == "tutorium") << page << " -> " << (*it)[0];
                if (into == "Melvora" || into == "tutorium") {
                    EXPECT_TRUE(there(into, reached)) << file << "/" << page << " -> " << (*it)[0];
                }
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
        const std::string file = link.file.substr(0, link.file.size() - 4);
        ASSERT_TRUE(file == "Melvora" || file == "tutorium") << line;
        if (link.topic.empty() || file == "Melvora")
            EXPECT_TRUE(there(file, link.topic.empty() ? "index.htm" : HelpTopicPage(link.topic))) << line;
        else
            EXPECT_FALSE(engine(file).documentsForIdentifier(QString::fromStdString(link.topic)).isEmpty()) << line;
    }
    EXPECT_GT(tipLines, 5);
}
