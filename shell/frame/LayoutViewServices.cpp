/*
 * Connects the template-system view to the frame: it supplies the factories for the two kinds of
 * view, a command target that forwards routed commands to a layout view, and the hooks that swap a
 * window between score and template system. A swap goes through CMainFrame::SwitchView, which
 * deletes the old window with its view, so each hook copies what it must carry over before the
 * call and finds the new view through the frame's active view afterwards. The hooks must be
 * installed before a view can ask for a switch.
 */
#include "shell/frame/LayoutViewServices.h"

#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/frame/BoundCmdTarget.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/MainFrame.h"
#include "views/layout/LayoutView.h"
#include "views/score/ScoreView.h"

namespace {

// Climbs from the parent of the view, not the view itself, and gives null for a null view or one
// that sits in no child frame.
CChildFrame* FrameOf(QWidget* view)
{
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* child = dynamic_cast<CChildFrame*>(w))
            return child;
    return nullptr;
}

// Stands for whichever template-system view the routing chain found.
CBoundCmdTarget<CLayoutView>& SharedTarget()
{
    static CBoundCmdTarget<CLayoutView> target(
        [](const CLayoutView& view, unsigned id) { return view.IsCommand(id); },
        [](CLayoutView& view, unsigned id) { view.OnCommand(id); },
        [](CLayoutView& view, CCmdUI& ui) { UpdateLayoutViewCommand(view, ui); });
    return target;
}

}  // namespace

bool UpdateLayoutViewCommand(CLayoutView& view, CCmdUI& ui)
{
    // Undo and redo come before the general query because their menu text changes too. They count
    // as known even when there is nothing to undo.
    if (ui.m_nID == ID_EDIT_UNDO || ui.m_nID == ID_EDIT_REDO) {
        std::string text;
        ui.Enable(view.GetUndoMenuText(ui.m_nID == ID_EDIT_REDO, text));
        ui.SetText(text);
        return true;
    }
    bool enabled = true;
    if (!view.GetCommandState(ui.m_nID, enabled))
        return false;
    ui.Enable(enabled);
    return true;
}

CChildFrame::ViewFactory LayoutViewFactory()
{
    return [](QWidget* parent) -> CMapView* { return new CLayoutView(parent); };
}

CCmdTarget* LayoutViewCommandTarget(CMapView* view)
{
    auto* layout = dynamic_cast<CLayoutView*>(view);
    if (!layout)
        return nullptr;
    // The same static target is bound again on each call, so a pointer returned earlier acts on
    // this view from now on.
    SharedTarget().Bind(layout);
    return &SharedTarget();
}

void InstallLayoutViewHooks()
{
    ScoreView::SetTemplateViewHook([](ScoreView& view, const CSelection& selection) {
        CMainFrame* frame = CMainFrame::Instance();
        CChildFrame* child = FrameOf(&view);
        Score* score = view.GetScore();
        if (!frame || !child || !score)
            return;
        // The old window goes with its view: take what is handed over first.
        const CSelection kept = selection;
        // The template count at entry is handed to Enter, so that the leave hook can tell whether
        // the template grew: 4 on entry and 5 on leaving make extended true.
        const int count = score->GetTemplate().GetCount();
        if (!frame->SwitchView(child, LayoutViewFactory(), CChildFrame::Kind::TemplateSystem))
            return;
        if (auto* layout = dynamic_cast<CLayoutView*>(frame->FindActiveView()))
            layout->Enter(kept, count);
    });
    CLayoutView::SetLeaveHook([](CLayoutView& view) {
        CMainFrame* frame = CMainFrame::Instance();
        CChildFrame* child = FrameOf(&view);
        Score* score = view.GetScore();
        if (!frame || !child || !score)
            return;
        const CSelection kept = view.GetScoreSelection();
        const bool extended = score->GetTemplate().GetCount() > view.GetTemplateCountAtEntry();
        if (!frame->SwitchView(child, ScoreViewFactoryForSwitch(), CChildFrame::Kind::Score))
            return;
        auto* scoreView = dynamic_cast<ScoreView*>(frame->FindActiveView());
        if (!scoreView)
            return;
        scoreView->TakeSelection(kept);
        // Asked after the switch, because a Yes runs the insert command on the new score view.
        if (extended && ShowMessageBox(IDS_EXTENDED_TEMPLATE, MB_YESNO | MB_ICONQUESTION) == IDYES)
            scoreView->OnStructureCommand(ID_INSERT_STAVE);
    });
    CLayoutView::SetActivateHook([](bool on) {
        if (CMainFrame* frame = CMainFrame::Instance())
            frame->ShowTemplateToolbars(on);
    });
}

CChildFrame::ViewFactory ScoreViewFactoryForSwitch()
{
    return [](QWidget* parent) -> CMapView* { return new ScoreView(parent); };
}
