// File/Page setup, Format/Score, Extras/Bar numbering, clearing the undo
// history, and applying an orientation.
#include "document/ScoreCommands.h"

#include "document/PageLayout.h"

#include "document/PageMetrics.h"
#include "document/Score.h"
#include "document/actions/PropertyActions.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "model/selection/ScoreAddress.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

PageSetupDialogRunner& PageSetupRunner()
{
    static PageSetupDialogRunner runner;
    return runner;
}

ScoreFormatSheetRunner& FormatSheetRunner()
{
    static ScoreFormatSheetRunner runner;
    return runner;
}

// Set while Extras/Bar numbering runs the score sheet.
bool g_bOpenAtBarNumbering = false;

// A border of b 1/100 mm as the question shows it: "5,50" for 550.
std::string BorderText(int b)
{
    if (b < 0)
        b = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d%d", b / 100, (b % 100) / 10, b % 10);
    return text;
}

std::string MinimumMarginsQuestion(const Score& score)
{
    // The text's own "%d,%d%d" fields become the four borders in turn.
    std::string format = LoadString(IDS_MINIMUM_MARGINS_QUESTION);
    const int borders[4] = {score.GetPrintOffsetX(), score.GetBorderRight(), score.GetPrintOffsetY(),
                            score.GetBorderBottom()};
    std::string out;
    size_t from = 0;
    for (int border : borders) {
        const size_t at = format.find("%d,%d%d", from);
        if (at == std::string::npos)
            break;
        out += format.substr(from, at - from) + BorderText(border);
        from = at + 7;
    }
    return out + format.substr(from);
}

}  // namespace

PageSetupDialogRunner SetPageSetupDialogRunner(PageSetupDialogRunner runner)
{
    return std::exchange(PageSetupRunner(), std::move(runner));
}

ScoreFormatSheetRunner SetScoreFormatSheetRunner(ScoreFormatSheetRunner runner)
{
    return std::exchange(FormatSheetRunner(), std::move(runner));
}

int BeamSlopeToDegrees(int slope)
{
    return int(std::floor(std::atan(slope / 100.0) * 57.29577951308238 + 0.5));
}

int DegreesToBeamSlope(int degrees)
{
    return int(std::floor(std::tan(degrees * 0.017453292519943278) * 100.0 + 0.5));
}

namespace {

// Slurs and tuplet brackets fit themselves again when their notes moved
// since the last layout. A new page moves every note; laid out for it, the
// objects keep their points, as they do when a file is read on that page.
void ForgetNotesSeen(const std::vector<CSystem*>& systems)
{
    for (const CSystem* system : systems)
        for (int s = 0; s < system->GetStaffCount(); ++s)
            for (int v = 0; v < system->GetStaff(s)->GetVoiceCount(); ++v)
                for (const CVoiceItem* item : system->GetStaff(s)->GetVoice(v)->GetElements()) {
                    if (!item || !item->IsNoteOrRest())
                        continue;
                    if (const CGraphicObjectList* graphics = static_cast<const CDurationItem*>(item)->GetGraphics())
                        for (int i = 0; i < graphics->GetCount(); ++i)
                            if (CGraphicObject* object = graphics->GetAt(i))
                                object->ForgetNotesSeen();
                }
}

}  // namespace

void Score::SetLandscape(bool landscape)
{
    SetLandscapeFlag(landscape);
    GetSystemPrinterSource().SetLandscape(landscape);
    UpdatePageMetrics();
    ForgetNotesSeen(m_systems);
    FormatSystems(0, GetSystemCount() - 1);
    LayoutPages(false);
    UpdateAllViews(nullptr);
}

void Score::OnClearUndo()
{
    ClearUndo();
}

void Score::OnFilePageSetup()
{
    if (!PageSetupRunner())
        return;
    CPageSetupValues values;
    values.left = GetLeftMargin();
    values.top = GetTopMargin();
    values.right = GetRightMargin();
    values.bottom = GetBottomMargin();
    values.firstPage = m_nFirstPageNumber;
    values.landscape = IsLandscape() ? 1 : 0;
    for (;;) {
        // The paper as it is now: a run after the question checks the
        // margins against the orientation chosen before.
        values.paperWidth = GetPaperWidth();
        values.paperHeight = GetPaperHeight();
        if (!PageSetupRunner()(values))
            return;
        SetMargins(values.left, values.top, values.right, values.bottom);
        m_nFirstPageNumber = values.firstPage;
        SetLandscape(values.landscape != 0);
        SetModifiedFlag(true);
        if (values.left >= GetPrintOffsetX() && values.right >= GetBorderRight() && values.top >= GetPrintOffsetY()
            && values.bottom >= GetBorderBottom())
            return;
        if (ShowMessageBox(MinimumMarginsQuestion(*this), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
}

void Score::OnFormatScore()
{
    if (!FormatSheetRunner())
        return;
    CTemplateSystem& t = GetTemplate();
    CScoreFormatValues v;
    v.systemDivider = t.m_bSysSep ? 1 : 0;
    v.redundantNaturals = t.m_bRedundantKeys ? 1 : 0;
    v.breveForm = t.m_bModernDouble ? 1 : 0;
    v.justify = t.m_nVertAdjust;
    v.showBarNumbers = m_bShowBarNumbers ? 1 : 0;
    v.barNumberFrame = m_nBarNumberFrame;
    v.barNumberX = m_nBarNumberX;
    v.barNumberY = m_nBarNumberY;
    if (const CFontRecord* record = m_barNumberFont.GetRecord())
        v.barNumberFont = *record;
    for (int i = 0; i < 4; ++i)
        v.beamAngle[i] = BeamSlopeToDegrees(m_nBeamSlope[i]);
    v.relativeSpacing = m_nRelativeSpacing;
    v.spacingStep = m_nSpacingStep;
    v.spaceForLyrics = m_bMoveForLyrics;
    v.spaceForGraphics = m_bMoveForGraphics;
    v.compression = m_bCompression;

    if (!FormatSheetRunner()(v, g_bOpenAtBarNumbering))
        return;

    ScoreAddress cursor;
    // Bar numbering: the first run moves the document's values into the
    // action, then the document takes the page's.
    auto numbering = std::make_unique<CBarNumberingAction>(*this);
    numbering->Redo(cursor, false);
    m_bShowBarNumbers = v.showBarNumbers ? 1 : 0;
    m_nBarNumberFrame = uint8_t(v.barNumberFrame);
    m_nBarNumberX = uint8_t(v.barNumberX);
    m_nBarNumberY = uint8_t(v.barNumberY);
    m_barNumberFont.SetRecord(v.barNumberFont);
    AddAction(std::move(numbering));
    RenumberBars();

    // Layout: the action holds the values as they are, then the new ones
    // are set.
    auto layout = std::make_unique<CScoreLayoutAction>(*this);
    for (int i = 0; i < 4; ++i)
        m_nBeamSlope[i] = DegreesToBeamSlope(v.beamAngle[i]);
    t.m_bSysSep = v.systemDivider == 1;
    bool justifyChanged = false;
    if (v.justify >= 0 && v.justify <= 2 && v.justify != t.m_nVertAdjust) {
        t.m_nVertAdjust = uint8_t(v.justify);
        justifyChanged = true;
    }
    t.m_bRedundantKeys = v.redundantNaturals != 0;
    t.m_bModernDouble = v.breveForm == 1;
    m_bMoveForLyrics = v.spaceForLyrics ? 1 : 0;
    m_bMoveForGraphics = v.spaceForGraphics ? 1 : 0;
    m_bCompression = v.compression ? 1 : 0;
    m_nRelativeSpacing = v.relativeSpacing;
    m_nSpacingStep = v.spacingStep;
    AddAction(std::move(layout));
    CloseUndoStep(IDS_FORMAT_SCORE_STEP);

    BuildSpacingTable();
    FormatSystems(0, GetSystemCount() - 1);
    // The bar numbers and their frame count in how far a system reaches
    // above it, as the spacing does in how low its lyrics stand.
    if (justifyChanged || PageLayout::AnySystemReachChanged(*this))
        LayoutPages(false);
    else
        PageLayout::ArrangeWhenFirstPageReachChanged(*this);
    UpdateAllViews(nullptr);
}

void Score::OnExtrasBarNumbering()
{
    g_bOpenAtBarNumbering = true;
    OnFormatScore();
    g_bOpenAtBarNumbering = false;
}
