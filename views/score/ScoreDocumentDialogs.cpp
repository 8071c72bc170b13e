#include "views/score/ScoreDocumentDialogs.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/score/BarNumbersPage.h"
#include "dialogs/score/BeamSlopePage.h"
#include "dialogs/score/NoteSpacingPage.h"
#include "dialogs/score/PageLayoutDialog.h"
#include "dialogs/score/ScoreGeneralPage.h"
#include "document/ScoreCommands.h"
#include "platform/ui/MessageBox.h"
#include "views/MapView.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* ScoreCardsKey = "Score";
constexpr int BarNumberingPage = 1;

QWidget* DialogParent()
{
    CMapView* view = CMapView::FindActiveView();
    return view ? view->window() : nullptr;
}

bool RunPageLayoutDialog(CPageSetupValues& v)
{
    CPageLayoutDialog dialog(DialogParent());
    dialog.m_nLeftMargin = v.left;
    dialog.m_nTopMargin = v.top;
    dialog.m_nRightMargin = v.right;
    dialog.m_nBottomMargin = v.bottom;
    dialog.m_nFirstPage = v.firstPage;
    dialog.m_nOrientation = v.landscape ? 1 : 0;
    dialog.m_nPageWidth = v.paperWidth;
    dialog.m_nPageHeight = v.paperHeight;
    if (dialog.DoModal() != IDOK)
        return false;
    v.left = dialog.m_nLeftMargin;
    v.top = dialog.m_nTopMargin;
    v.right = dialog.m_nRightMargin;
    v.bottom = dialog.m_nBottomMargin;
    v.firstPage = dialog.m_nFirstPage;
    v.landscape = dialog.m_nOrientation == 1 ? 1 : 0;
    return true;
}

bool RunScoreSheet(CScoreFormatValues& v, bool atBarNumbering)
{
    CPropertySheetX sheet(IDS_SCORE_FORMAT, DialogParent());
    CDlgScore general;
    general.m_bSystemDivider = v.systemDivider;
    general.m_bRedundantNaturals = v.redundantNaturals;
    general.m_nBreveForm = v.breveForm;
    general.m_nJustify = v.justify;
    CDlgBarNumbers numbers;
    numbers.m_bShow = v.showBarNumbers;
    numbers.m_nFrame = v.barNumberFrame;
    numbers.m_nFromLeft = v.barNumberX;
    numbers.m_nVertically = v.barNumberY;
    numbers.m_font = v.barNumberFont;
    CDlgPageBeams beams;
    beams.m_nX1 = v.beamAngle[0];
    beams.m_nY1 = v.beamAngle[1];
    beams.m_nX2 = v.beamAngle[2];
    beams.m_nY2 = v.beamAngle[3];
    CDlgPageMetrics spacing;
    spacing.m_nRelativeSpacing = v.relativeSpacing;
    spacing.m_nAbsoluteSpacing = v.spacingStep;
    spacing.m_bSpaceForLyrics = v.spaceForLyrics;
    spacing.m_bSpaceForGraphics = v.spaceForGraphics;
    spacing.m_bCompression = v.compression;
    sheet.AddPage(&general);
    sheet.AddPage(&numbers);
    sheet.AddPage(&beams);
    sheet.AddPage(&spacing);

    // The tab memory, except that Extras/Bar numbering opens at its page.
    const int start = atBarNumbering ? BarNumberingPage : ReadCardIndex(ScoreCardsKey);
    g_CardSheet = &sheet;
    g_CardIndex = std::clamp(start, 0, sheet.GetPageCount() - 1);
    sheet.SetActivePage(start);
    const bool ok = sheet.DoModal() == IDOK;
    WriteCardIndex(ScoreCardsKey, g_CardIndex);
    g_CardSheet = nullptr;
    if (!ok)
        return false;

    v.systemDivider = general.m_bSystemDivider;
    v.redundantNaturals = general.m_bRedundantNaturals;
    v.breveForm = general.m_nBreveForm;
    v.justify = general.m_nJustify;
    v.showBarNumbers = numbers.m_bShow;
    v.barNumberFrame = numbers.m_nFrame;
    v.barNumberX = numbers.m_nFromLeft;
    v.barNumberY = numbers.m_nVertically;
    v.barNumberFont = numbers.m_font;
    v.beamAngle[0] = beams.m_nX1;
    v.beamAngle[1] = beams.m_nY1;
    v.beamAngle[2] = beams.m_nX2;
    v.beamAngle[3] = beams.m_nY2;
    v.relativeSpacing = spacing.m_nRelativeSpacing;
    v.spacingStep = spacing.m_nAbsoluteSpacing;
    v.spaceForLyrics = spacing.m_bSpaceForLyrics;
    v.spaceForGraphics = spacing.m_bSpaceForGraphics;
    v.compression = spacing.m_bCompression;
    return true;
}

}  // namespace

void InstallScoreDocumentDialogs()
{
    SetPageSetupDialogRunner(RunPageLayoutDialog);
    SetScoreFormatSheetRunner(RunScoreSheet);
}
