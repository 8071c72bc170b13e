#pragma once
// The Icon bars dialog: a check box per bar with a preview of its buttons,
// the flat look, All and None. It works on a copy of the choice; true on OK.
#include "shell/frame/MainFrame.h"

class QWidget;

bool RunIconBarsDialog(QWidget* parent, CMainFrame::IconBarChoice& choice);
