#pragma once
// The template-system view in the shell: the view its document template
// makes, its command target, and the switches between it and the score
// view of the same window (Ctrl+M both ways, Escape back).
#include "shell/frame/ChildFrame.h"

class CCmdTarget;
class CMapView;

CChildFrame::ViewFactory LayoutViewFactory();
CChildFrame::ViewFactory ScoreViewFactoryForSwitch();
// The shared target for a template-system view, null for other views.
CCmdTarget* LayoutViewCommandTarget(CMapView* view);
// The score view's switch into the view, and the view's back out.
void InstallLayoutViewHooks();
