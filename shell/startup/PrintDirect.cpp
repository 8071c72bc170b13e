#include "shell/startup/PrintDirect.h"

#include "document/Score.h"
#include "views/score/ScoreView.h"
#include "views/score/ScoreViewPrint.h"

bool PrintScoreDirect(Score& score, const std::string& printerName, const std::string& portName)
{
    // The score's own window prints it, through the view's print hooks.
    for (CDocumentView* v : score.GetViews())
        if (auto* view = dynamic_cast<ScoreView*>(v))
            return PrintViewDirect(*view, printerName, portName);
    return false;
}
