// The windows of a document in the running program: however a document's
// window was made (the start, File/New, File/Open, a switch to the
// template-system window and back, a split into panes), closing it asks the
// same question for a modified score, Cancel keeps everything, and no
// document is ever left without a window.
#include "RunningProgram.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/print/PrintDialog.h"
#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/files/FileDialog.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/ProgramFolders.h"
#include "views/layout/LayoutView.h"
#include "views/score/ScoreView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

class DocumentWindows : public RunningProgram {
protected:
    void BeforeStart() override
    {
        // Without the mouse piano: its activation would move the focus
        // through the empty zoom box.
        WriteSettingInt("piano", "active", 0);
    }
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        ShowMainWindow();
    }

    std::vector<Score*> Documents() const
    {
        std::vector<Score*> docs;
        for (CDocTemplate* t : {m_app->m_pScoreTemplate, m_app->m_pLayoutTemplate})
            for (Score* d : t->GetDocuments())
                docs.push_back(d);
        return docs;
    }
    std::vector<CChildFrame*> FramesOf(const Score* doc) const
    {
        std::vector<CChildFrame*> frames;
        for (CChildFrame* child : frame->ChildFrames())
            if (child->GetDocument() == doc)
                frames.push_back(child);
        return frames;
    }
    // Every document has a window, and every window shows a document that
    // is open.
    void ExpectEveryDocumentInAWindow(const std::string& when) const
    {
        const std::vector<Score*> docs = Documents();
        const std::set<const Score*> open(docs.begin(), docs.end());
        for (Score* d : docs)
            EXPECT_FALSE(FramesOf(d).empty()) << when << ": " << d->GetTitle() << " has no window";
        for (CChildFrame* child : frame->ChildFrames())
            EXPECT_EQ(open.count(static_cast<const Score*>(child->GetDocument())), 1u)
                << when << ": a window shows a closed document";
    }
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const auto& r : m_messages.Requests())
            texts.push_back(r.text);
        return texts;
    }
    Score* ActiveScore() const
    {
        CChildFrame* child = frame->ActiveChildFrame();
        return child ? dynamic_cast<Score*>(child->GetDocument()) : nullptr;
    }
    void SwitchView()
    {
        ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
        QApplication::processEvents();
    }

    bool Enabled(unsigned id)
    {
        frame->Commands().UpdateCommand(id);
        QAction* action = frame->Commands().FindAction(id);
        return action && action->isEnabled();
    }
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
    }

};

}  // namespace

class DocumentWindowsMade : public DocumentWindows, public ::testing::WithParamInterface<int> {
public:
    // How the window came to be.
    Score* Make(int way)
    {
        switch (way) {
        case 0:  // the start's own new score
            return ActiveScore();
        case 1:  // File/New
            EXPECT_TRUE(frame->Commands().Execute(ID_FILE_NEW));
            break;
        case 2: {  // File/Open
            m_path = (m_root / "opened.qnd").string();
            EXPECT_TRUE(WriteNewScoreFile(m_path));
            EXPECT_NE(m_app->OpenDocumentFile(m_path), nullptr);
            break;
        }
        case 3:  // into the template-system window
            SwitchView();
            EXPECT_NE(dynamic_cast<CLayoutView*>(frame->FindActiveView()), nullptr);
            break;
        case 4:  // into the template-system window and back
            SwitchView();
            SwitchView();
            EXPECT_NE(dynamic_cast<ScoreView*>(frame->FindActiveView()), nullptr);
            break;
        case 5:  // split into four panes
            EXPECT_TRUE(frame->Commands().Execute(ID_WINDOW_SPLIT));
            break;
        case 6:  // split, then into the template-system window
            EXPECT_TRUE(frame->Commands().Execute(ID_WINDOW_SPLIT));
            SwitchView();
            break;
        default: break;
        }
        QApplication::processEvents();
        return ActiveScore();
    }
    std::string m_path;
};

TEST_P(DocumentWindowsMade, CloseAsksForAModifiedScoreAndLeavesNoDocumentWithoutAWindow)
{
    const int way = GetParam();
    Score* doc = Make(way);
    ASSERT_NE(doc, nullptr);
    ExpectEveryDocumentInAWindow("made");
    const std::string title = doc->GetTitle();
    const size_t documents = Documents().size();
    doc->SetModifiedFlag(true);

    // Both ways of closing a window: File/Close and the window's own close.
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "File/Close" : "the window's close");
        auto close = [&] {
            if (how == 0)
                frame->Commands().Execute(ID_FILE_CLOSE);
            else if (CChildFrame* child = frame->ActiveChildFrame())
                child->close();
            QApplication::processEvents();
        };
        m_messages.Clear();
        m_messages.QueueAnswer(IDCANCEL);
        close();
        EXPECT_EQ(Questions(), (std::vector<std::string>{"Save changes to " + title + "?"}));
        EXPECT_EQ(FramesOf(doc).size(), 1u) << "Cancel keeps the window";
        EXPECT_EQ(Documents().size(), documents);
        ExpectEveryDocumentInAWindow("after Cancel");
    }

    m_messages.Clear();
    m_messages.QueueAnswer(IDNO);
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_CLOSE));
    QApplication::processEvents();
    EXPECT_EQ(Questions(), (std::vector<std::string>{"Save changes to " + title + "?"}));
    EXPECT_EQ(Documents().size(), documents - 1) << "the document goes with its window";
    ExpectEveryDocumentInAWindow("after No");

    // Nothing of it lingers: the file opens into a window again, and the
    // end of the program asks nothing more.
    if (!m_path.empty()) {
        EXPECT_NE(m_app->OpenDocumentFile(m_path), nullptr);
        QApplication::processEvents();
        ASSERT_NE(ActiveScore(), nullptr);
        EXPECT_EQ(ActiveScore()->GetPathName(), m_path);
        ExpectEveryDocumentInAWindow("opened again");
    }
    m_messages.Clear();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(Questions().empty());
}

std::string WayName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"Start",           "FileNew",    "FileOpen",         "TemplateSystem",
                                        "TemplateAndBack", "SplitPanes", "SplitThenTemplate"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryWay, DocumentWindowsMade, ::testing::Range(0, 7), WayName);

TEST_F(DocumentWindows, AnUnmodifiedScoreClosesWithoutAQuestionFromEitherWindow)
{
    for (bool templateWindow : {false, true}) {
        ASSERT_TRUE(frame->Commands().Execute(ID_FILE_NEW));
        QApplication::processEvents();
        if (templateWindow)
            SwitchView();
        Score* doc = ActiveScore();
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(false);
        const size_t documents = Documents().size();
        m_messages.Clear();
        ASSERT_TRUE(frame->Commands().Execute(ID_FILE_CLOSE));
        QApplication::processEvents();
        EXPECT_TRUE(Questions().empty());
        EXPECT_EQ(Documents().size(), documents - 1);
        ExpectEveryDocumentInAWindow(templateWindow ? "template window closed" : "score window closed");
    }
}

TEST_F(DocumentWindows, TheTemplateSystemWindowSavesAndPrintsItsScore)
{
    SwitchView();
    auto* layout = dynamic_cast<CLayoutView*>(frame->FindActiveView());
    ASSERT_NE(layout, nullptr);
    Score* doc = ActiveScore();
    ASSERT_NE(doc, nullptr);
    for (unsigned id : {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT})
        EXPECT_TRUE(Enabled(id)) << id;

    // Ctrl+S of the untitled score asks for its name and saves it.
    const std::filesystem::path first = m_root / "from-template.qnd";
    const std::filesystem::path second = m_root / "saved-as.qnd";
    std::vector<std::string> asked;
    std::filesystem::path answer = first;
    SetFileDialogHook([&](const CFileDialogRequest& request) -> std::optional<std::string> {
        asked.push_back(request.fileName);
        return answer.string();
    });
    doc->SetModifiedFlag(true);
    layout->setFocus();
    Key(layout, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_FALSE(doc->IsModified());
    // File/Save as names it anew.
    answer = second;
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_SAVE_AS));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(doc->GetPathName(), second.string());
    SetFileDialogHook(nullptr);
    EXPECT_NE(dynamic_cast<CLayoutView*>(frame->FindActiveView()), nullptr) << "still the template window";

    // Ctrl+P and File/Print print the score's pages, offering the PDF file
    // beside the score.
    const std::filesystem::path pdf = m_root / "saved-as.pdf";
    int dialogs = 0;
    SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CMyPrintDialog*>(&d);
        if (!dialog)
            return IDCANCEL;
        if (++dialogs == 1)
            return IDCANCEL;
        EXPECT_EQ(dialog->GetDlgItemText(1142), pdf.string());
        auto* printers = dialog->GetDlgItemAs<QComboBox>(1139);
        printers->setCurrentIndex(printers->count() - 1);  // the PDF file comes last
        return IDOK;
    });
    Key(layout, Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "cancelled";
    ASSERT_TRUE(frame->Commands().Execute(ID_FILE_PRINT));
    EXPECT_EQ(dialogs, 2);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_NE(dynamic_cast<CLayoutView*>(frame->FindActiveView()), nullptr) << "still the template window";
}

// Should an open document ever lose its window, opening its file again
// gives it one rather than doing nothing.
TEST_F(DocumentWindows, OpeningAFileWhoseDocumentLostItsWindowShowsItAgain)
{
    const std::string path = (m_root / "lost.qnd").string();
    ASSERT_TRUE(WriteNewScoreFile(path));
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    QApplication::processEvents();
    Score* doc = ActiveScore();
    ASSERT_NE(doc, nullptr);
    // Gone without its close handling.
    for (CChildFrame* child : FramesOf(doc)) {
        child->m_canClose = nullptr;
        child->m_onClosed = nullptr;
        delete child;
    }
    QApplication::processEvents();
    ASSERT_TRUE(FramesOf(doc).empty());
    EXPECT_EQ(m_app->OpenDocumentFile(path), doc);
    QApplication::processEvents();
    EXPECT_EQ(FramesOf(doc).size(), 1u);
    ExpectEveryDocumentInAWindow("opened again");
}

// The way through the template-system window and back keeps the score
// window's page layout, on or off, and the stored default with it.
TEST_F(DocumentWindows, TheTemplateSystemWindowAndBackKeepThePageLayout)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "page layout" : "strip view");
        CMapView* view = frame->FindActiveView();
        ASSERT_NE(view, nullptr);
        if (view->IsPageLayout() != on)
            ASSERT_TRUE(frame->Commands().Execute(ID_PAGE_LAYOUT));
        QApplication::processEvents();
        ASSERT_EQ(frame->FindActiveView()->IsPageLayout(), on);
        const int stored = m_app->m_nPageView;
        SwitchView();
        EXPECT_EQ(frame->FindActiveView()->IsPageLayout(), on) << "the template-system window takes it over";
        SwitchView();
        CMapView* back = frame->FindActiveView();
        ASSERT_NE(dynamic_cast<ScoreView*>(back), nullptr);
        EXPECT_EQ(back->IsPageLayout(), on);
        EXPECT_EQ(m_app->m_nPageView, stored) << "the default of new windows stays";
    }
}
