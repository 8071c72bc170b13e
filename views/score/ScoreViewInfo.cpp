// File/Info (Ctrl+I): the score information sheet with the statistics,
// each stave template's pitch range, the references and commentary and the
// author text. OK records the three texts as one step "Score
// Information", also when none changed.
#include "views/score/ScoreView.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/info/InfoPages.h"
#include "dialogs/info/VoiceRangePage.h"
#include "document/actions/PropertyActions.h"
#include "model/layout/WaitCursor.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "views/score/ScoreInfo.h"

#include <memory>

void ScoreView::OnFileInfo()
{
    Score* score = GetScore();
    if (!score)
        return;
    CDlgPageInfoStatistics statistics;
    CDlgPageInfoVoices voices;
    CDlgPageInfoComment comment;
    CDlgPageInfoAuthor author;
    comment.m_strReferences = score->m_strReferences;
    comment.m_strCommentary = score->m_strCommentary;
    author.m_strAuthor = score->m_strAuthor;
    {
        CWaitCursor wait;
        const ScoreInfoCounts counts = CountScoreInfo(*score);
        statistics.m_strRtf = ScoreStatisticsRtf(counts);
        const CTemplateSystem& templates = score->GetTemplateSystem();
        for (int t = 0; t < templates.GetCount(); ++t)
            voices.m_names.push_back(templates.GetTemplate(t)->m_strDescription);
        voices.m_low = counts.low;
        voices.m_high = counts.high;
    }

    CPropertySheetX sheet(IDS_SCORE_INFORMATION, this);
    sheet.AddPage(&statistics);
    sheet.AddPage(&voices);
    sheet.AddPage(&comment);
    sheet.AddPage(&author);
    // Opens on the page last shown and keeps it, after OK and Cancel alike.
    const int result = CTabMemoryRun(sheet, "Statistics").DoModal();
    if (result != IDOK)
        return;
    auto action = std::make_unique<CScoreInfoAction>(*score);
    action->m_strReferences = score->m_strReferences;
    action->m_strCommentary = score->m_strCommentary;
    action->m_strAuthor = score->m_strAuthor;
    score->m_strReferences = comment.m_strReferences;
    score->m_strCommentary = comment.m_strCommentary;
    score->m_strAuthor = author.m_strAuthor;
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_STEP_SCORE_INFORMATION);
}
