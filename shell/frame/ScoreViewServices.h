#pragma once
// The score view's side of the frame services: which active view is a
// score view, its commands in the routing chain, its document's periodic
// work, its page and system counts, step entry and the go-to commands; and
// the shell services the score view calls (status bar, template mode, the
// active view, the pending File/New from a model).
#include "shell/frame/MainFrame.h"
#include "views/score/ScoreView.h"

CFrameViewServices ScoreViewServices();

// The routing target standing for a score view: the view's own commands
// with their update rules (Undo and Redo name their steps in the menu
// text). Null for any other view.
CCmdTarget* ScoreViewCommandTarget(CMapView* view);
// The command ids the score view takes (tests and the update pass): the
// commands table's score route (resources/menus/Commands.txt).
const std::vector<unsigned>& ScoreViewCommandIds();
// Runs a command of the score view on it: false when no handler of the
// view takes it.
bool RunScoreViewCommand(ScoreView& view, unsigned id);
// Gives a command of the score view its state: false when no state
// function of the view knows it (it is then enabled).
bool UpdateScoreViewCommand(ScoreView& view, class CCmdUI& ui);

// Commands of the score window that code above the frame runs on the view
// (the exports, Edit in Quintaria); one that is not installed stays
// disabled. An empty function uninstalls it.
using ScoreViewCommand = std::function<void(ScoreView&)>;
void SetScoreViewCommand(unsigned id, ScoreViewCommand command);

// Installs the score view's hooks into the shell: the cursor position and
// held-letter hints go to the frame's status bar, activation leaves
// template mode, the active view is the frame's, and File/New from a model
// defers the first cursor placement. The hooks look the frame up when they
// run, so they stay harmless once it is gone.
void InstallScoreViewHooks();
