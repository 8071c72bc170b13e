#include "shell/frame/DocumentCommands.h"

#include "document/Score.h"
#include "document/ScoreCommands.h"
#include "resources/CommandIds.h"
#include "resources/CommandRoutes.h"
#include "shell/frame/BoundCmdTarget.h"
#include "views/MapView.h"
#include "views/score/ScoreViewPrint.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <iterator>

namespace {

// The window closes through its frame, which asks to save.
void CloseViewWindow(CMapView& view)
{
    for (QWidget* w = view.parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->close();
            return;
        }
}

void RunDocumentCommand(CMapView& view, unsigned id)
{
    Score* score = dynamic_cast<Score*>(view.GetMapDocument());
    if (!score)
        return;
    switch (id) {
    case ID_FILE_CLOSE: CloseViewWindow(view); break;
    case ID_FILE_SAVE: score->OnFileSave(); break;
    case ID_FILE_SAVE_AS: score->OnFileSaveAs(); break;
    case ID_FILE_PRINT: PrintScoreWithDialog(*score); break;
    case ID_CLEAR_UNDO: score->OnClearUndo(); break;
    default: break;
    }
}

// Stands for the document of whichever view the routing chain found; it
// takes the commands table's document route (resources/menus/Commands.txt).
CBoundCmdTarget<CMapView>& SharedTarget()
{
    static CBoundCmdTarget<CMapView> target(
        [](const CMapView&, unsigned id) {
            return std::binary_search(std::begin(CommandRoutes::Document), std::end(CommandRoutes::Document), id);
        },
        RunDocumentCommand);
    return target;
}

}  // namespace

CCmdTarget* DocumentCommandTarget(CMapView* view)
{
    if (!view || !dynamic_cast<Score*>(view->GetMapDocument()))
        return nullptr;
    SharedTarget().Bind(view);
    return &SharedTarget();
}
