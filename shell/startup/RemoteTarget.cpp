#include "shell/startup/RemoteTarget.h"

#include "document/Score.h"
#include "model/selection/Selection.h"
#include "shell/startup/ProgramApp.h"
#include "shell/export/SequencerLink.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "views/score/ScoreView.h"

namespace {

CMainFrame* Frame()
{
    CAppShell* shell = GetAppShell();
    return shell ? shell->frame.get() : nullptr;
}

CChildFrame* ChildOf(const QWidget* view)
{
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* child = dynamic_cast<CChildFrame*>(w))
            return child;
    return nullptr;
}

// A score view of a score window; the template-system window's view is
// none.
ScoreView* AsScoreView(CMapView* view)
{
    auto* scoreView = dynamic_cast<ScoreView*>(view);
    const CChildFrame* child = ChildOf(scoreView);
    return scoreView && (!child || child->GetKind() == CChildFrame::Kind::Score) ? scoreView : nullptr;
}

std::string ChildText(const QWidget* view)
{
    CChildFrame* child = ChildOf(view);
    return child ? child->OnUpdateFrameTitle() : std::string();
}

std::vector<CMapView*> ViewsOf(Score& score)
{
    std::vector<CMapView*> views;
    for (CDocumentView* v : score.GetViews())
        views.push_back(dynamic_cast<CMapView*>(v));
    return views;
}

void BringToFront()
{
    if (CMainFrame* frame = Frame()) {
        frame->raise();
        frame->activateWindow();
    }
}

class CProgramView : public IRemoteView {
public:
    explicit CProgramView(CMapView& view) : m_view(view), m_scoreView(AsScoreView(&view)) {}

    Score* GetScore() override { return dynamic_cast<Score*>(m_view.GetDocument()); }
    std::string WindowText() override { return ChildText(&m_view); }
    CPoint GetScrollPosition() override { return m_view.GetScrollPosition(); }
    int32_t GetZoom() override { return m_view.GetZoom(); }
    void SetZoom(int32_t zoom) override { m_view.SetZoom(zoom); }
    void ScrollBy(CSize distance) override { m_view.OnScrollBy(distance, true); }
    const CSelection* GetSelection() override { return m_scoreView ? &m_scoreView->GetSelection() : nullptr; }
    void SetSelection(const CSelection& selection) override
    {
        if (!m_scoreView)
            return;
        m_scoreView->GetPrevSelection() = selection;
        m_scoreView->GetSelection() = selection;
        m_scoreView->UpdateSelectionDisplay();
        m_scoreView->Invalidate(true);
    }

private:
    CMapView& m_view;
    ScoreView* m_scoreView;
};

}  // namespace

std::unique_ptr<IRemoteView> CProgramRemoteTarget::ActiveView()
{
    CMainFrame* frame = Frame();
    CMapView* view = frame ? frame->FindActiveView() : nullptr;
    return view ? std::make_unique<CProgramView>(*view) : nullptr;
}

std::vector<Score*> CProgramRemoteTarget::Documents()
{
    return OpenScores();
}

std::vector<CRemoteWindow> CProgramRemoteTarget::WindowsOf(Score& score)
{
    CMainFrame* frame = Frame();
    const CMapView* active = frame ? frame->FindActiveView() : nullptr;
    std::vector<CRemoteWindow> windows;
    for (CMapView* view : ViewsOf(score))
        windows.push_back({ChildText(view), view && view == active});
    return windows;
}

void CProgramRemoteTarget::ActivateWindow(Score& score, size_t window)
{
    const std::vector<CMapView*> views = ViewsOf(score);
    CMainFrame* frame = Frame();
    CChildFrame* child = window < views.size() ? ChildOf(views[window]) : nullptr;
    if (frame && child)
        frame->ActivateChild(child);
}

bool CProgramRemoteTarget::OpenFile(const std::string& path)
{
    CProgramApp* app = GetProgramApp();
    const bool opened = app && app->OpenDocumentFile(path) != nullptr;
    BringToFront();
    return opened;
}

void CProgramRemoteTarget::NewFile()
{
    if (CProgramApp* app = GetProgramApp())
        app->OnFileNew();
    BringToFront();
}

void CProgramRemoteTarget::Close(Score& score)
{
    const CMainApp& app = GetMainApp();
    for (CDocTemplate* t : {app.m_pScoreTemplate, app.m_pLayoutTemplate})
        if (t && t->Owns(&score)) {
            t->CloseDocument(&score);
            return;
        }
}

std::vector<uint32_t>* CProgramRemoteTarget::Clients()
{
    CMainFrame* frame = Frame();
    return frame ? &frame->RemoteClients() : nullptr;
}

int32_t CProgramRemoteTarget::SequencerFileWritten(const std::string& payload)
{
    return OnSequencerFileWritten(payload);
}

int32_t CProgramRemoteTarget::SequencerLinkEnded()
{
    return OnSequencerLinkEnded();
}

int32_t HandleRemoteRequest(uint32_t code, const std::string& payload)
{
    CProgramRemoteTarget target;
    return HandleRemoteRequest(target, code, payload);
}
