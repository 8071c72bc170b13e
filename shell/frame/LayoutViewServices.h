#pragma once
// The template-system view in the shell: the view its document template
// makes, its command target, and the switches between it and the score
// view of the same window (Ctrl+M both ways, Escape back).
#include "shell/frame/ChildFrame.h"

class CCmdTarget;
class CCmdUI;
class CLayoutView;
class CMapView;

CChildFrame::ViewFactory LayoutViewFactory();
CChildFrame::ViewFactory ScoreViewFactoryForSwitch();
// The shared target for a template-system view, null for other views.
CCmdTarget* LayoutViewCommandTarget(CMapView* view);
// Gives a command of the view its state: false when no state function of
// the view knows it.
bool UpdateLayoutViewCommand(CLayoutView& view, CCmdUI& ui);
// The score view's switch into the view, and the view's back out.
void InstallLayoutViewHooks();
