// The Format stave, Format voice and Format System sheets. Each folds the
// properties of the marked objects into one value per property, marked
// mixed where they differ; after OK every object takes the sheet's values
// except those still mixed, which it keeps. Each object's change is one
// undo action, the whole one named step.
#include "views/score/ScoreView.h"
#include "resources/CommandIds.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/format/StaveSpacePage.h"
#include "dialogs/format/SystemPages.h"
#include "dialogs/format/VoicePages.h"
#include "dialogs/graphics/ColorPage.h"
#include "document/actions/PropertyActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/selection/BlockVoiceIterator.h"
#include "model/selection/SystemIndexIterator.h"
#include "platform/ui/MessageBox.h"

#include <memory>

namespace {

// Folds one more value into a running one: differing values become the
// mixed marker.
template <class T>
void Fold(T& running, T value, T mixed, bool first)
{
    if (first)
        running = value;
    else if (running != value)
        running = mixed;
}

int StemRadio(int direction) { return 1 - direction; }

}  // namespace

bool ScoreView::OnFormatSheetCommand(unsigned id)
{
    switch (id) {
    case ID_FORMAT_STAVE: OnFormatStave(); return true;
    case ID_FORMAT_VOICE: OnFormatVoice(); return true;
    case ID_FORMAT_SYSTEM: OnFormatSystem(); return true;
    default: return false;
    }
}

bool ScoreView::GetFormatSheetCommandState(unsigned id, bool& enabled) const
{
    if (id != ID_FORMAT_STAVE && id != ID_FORMAT_VOICE && id != ID_FORMAT_SYSTEM)
        return false;
    const Score* score = GetScore();
    enabled = score && score->GetSystemCount() > 0;
    return true;
}

void ScoreView::OnFormatStave()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CPropertySheetX sheet(IDS_FORMAT_STAVE_SHEET, window());
    CDlgPageStaveGeneral general;
    CDlgPageColor colour(IDS_PAGE_STAVE_COLOUR);
    CBlockVoiceIterator it;
    it.InitStaves(*score, m_selection);
    bool first = true;
    COLORREF colourValue = 0;
    for (; !it.IsAtEnd(); it.NextStaff(), first = false) {
        const CStaff* staff = it.GetStaff();
        Fold(general.m_nSpaceAbove, staff->GetExtraAbove(), -1, first);
        Fold(general.m_nSpaceBelow, staff->GetExtraBelow(), -1, first);
        if (first)
            colourValue = staff->GetColor();
        else if (colourValue != staff->GetColor())
            colour.m_bMixed = true;
    }
    if (first)
        return;
    colour.m_color = colourValue;
    sheet.AddPage(&general);
    sheet.AddPage(&colour);
    if (CTabMemoryRun(sheet, "Staff").DoModal() != IDOK)
        return;
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    for (it.Reset(); !it.IsAtEnd(); it.NextStaff()) {
        CStaff* staff = it.GetStaff();
        const int above = general.m_nSpaceAbove >= 0 ? general.m_nSpaceAbove : staff->GetExtraAbove();
        const int below = general.m_nSpaceBelow >= 0 ? general.m_nSpaceBelow : staff->GetExtraBelow();
        const COLORREF c = colour.m_bMixed ? staff->GetColor() : colour.m_color;
        score->DoAction(std::make_unique<CStaffSpacingAction>(*score, staff, above, below, c));
    }
    score->CloseUndoStepText("Format stave");
    InvertSelection();
    UpdateCaret(true);
    FormatSheetRange(true);
}

void ScoreView::OnFormatVoice()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CPropertySheetX sheet(IDS_FORMAT_VOICE_SHEET, window());
    CDlgPageVoiceStemDir stems;
    CDlgPageVoiceLyrics lyrics;
    CBlockVoiceIterator it;
    it.InitVoices(*score, m_selection);
    bool first = true;
    for (; !it.IsAtEnd(); it.NextVoice(), first = false) {
        const CVoice* voice = it.GetVoice();
        Fold(stems.m_nStemDirection, StemRadio(voice->GetStemMode()), -1, first);
        Fold(lyrics.m_nFirstVerseDistance, voice->GetLyricBaseline(), MixedSignedValue, first);
        Fold(lyrics.m_nVerseDistance, voice->GetVerseDistance(), MixedSignedValue, first);
        const CFontRecord* record = voice->GetLyricsFont().GetRecord();
        const CFontRecord font = record ? *record : CFontRecord();
        if (first)
            lyrics.m_font = font;
        else if (!lyrics.m_font.HasNoColor() && !(lyrics.m_font == font))
            lyrics.m_font.ClearColor();
    }
    if (first)
        return;
    sheet.AddPage(&stems);
    sheet.AddPage(&lyrics);
    if (CTabMemoryRun(sheet, "Voice").DoModal() != IDOK)
        return;
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    for (it.Reset(); !it.IsAtEnd(); it.NextVoice()) {
        CVoice* voice = it.GetVoice();
        auto action = std::make_unique<CVoicePropertiesAction>(*score, voice);
        if (stems.m_nStemDirection >= 0)
            voice->SetStemMode(1 - stems.m_nStemDirection);
        if (lyrics.m_nFirstVerseDistance != MixedSignedValue)
            voice->SetLyricBaseline(lyrics.m_nFirstVerseDistance);
        if (lyrics.m_nVerseDistance != MixedSignedValue)
            voice->SetVerseDistance(lyrics.m_nVerseDistance);
        if (!lyrics.m_font.HasNoColor())
            voice->GetLyricsFont().SetRecord(lyrics.m_font);
        score->AddAction(std::move(action));
    }
    score->CloseUndoStepText("Format voice");
    InvertSelection();
    UpdateCaret(true);
    FormatSheetRange(false);
}

void ScoreView::OnFormatSystem()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CPropertySheetX sheet(IDS_FORMAT_SYSTEM_SHEET, window());
    CDlgPageSysGeneral general;
    CDlgPageColor colour(IDS_PAGE_SYSTEM_BRACKET_COLOUR);
    CDlgPageSysBarNum numbers;
    CSystemIndexIterator it;
    it.Init(*score, m_selection);
    bool first = true;
    COLORREF colourValue = 0;
    int margin = 0;  // the indent bytes folded: -1 automatic, or differing
    for (; !it.IsAtEnd(); it.Next(), first = false) {
        const CSystem* system = it.GetSystem();
        const int indent = int8_t(system->GetLeftMargin());
        Fold(general.m_nDescriptions, 2 - system->GetNameMode(), -1, first);
        Fold(general.m_nMarginMode, indent < 0 ? 0 : 1, -1, first);
        Fold(margin, indent, -1, first);
        Fold(general.m_nBeamGrouping, system->GetBeamGrouping(), -1, first);
        Fold(general.m_nTempo, system->GetTempo(), MixedSignedValue, first);
        Fold(general.m_justify.m_nValue, (system->GetFlags() & CSystem::FlagJustify) ? 1 : 0, 2, first);
        Fold(general.m_newPage.m_nValue, (system->GetFlags() & CSystem::FlagNewPage) ? 1 : 0, 2, first);
        Fold(numbers.m_reset.m_nValue, system->IsNumberingReset() ? 1 : 0, 2, first);
        Fold(numbers.m_nCorrection, system->GetBarNumberCorrection(), MixedSignedValue, first);
        if (first)
            colourValue = system->GetColor();
        else if (colourValue != system->GetColor())
            colour.m_bMixed = true;
    }
    if (first)
        return;
    // The fixed value shows only where every system has the same one.
    general.m_nLeftMargin = margin;
    colour.m_color = colourValue;
    sheet.AddPage(&general);
    sheet.AddPage(&colour);
    sheet.AddPage(&numbers);
    if (CTabMemoryRun(sheet, "System").DoModal() != IDOK)
        return;
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    for (it.Reset(); !it.IsAtEnd(); it.Next()) {
        CSystem* system = it.GetSystem();
        auto action = std::make_unique<CSystemPropertiesAction>(*score, it.GetIndex());
        if (general.m_nMarginMode == 0)
            system->SetLeftMargin(-1);
        else if (general.m_nMarginMode == 1 && general.m_nLeftMargin >= 0)
            system->SetLeftMargin(general.m_nLeftMargin);
        if (general.m_nDescriptions >= 0)
            system->SetNameMode((2 - general.m_nDescriptions) & 3);
        if (general.m_nBeamGrouping >= 0)
            system->SetBeamGrouping(general.m_nBeamGrouping);
        if (general.m_nTempo != MixedSignedValue)
            system->SetTempo(general.m_nTempo);
        auto setFlag = [system](uint32_t flag, int value) {
            if (value == 0)
                system->SetFlags(system->GetFlags() & ~flag);
            else if (value == 1)
                system->SetFlags(system->GetFlags() | flag);
        };
        setFlag(CSystem::FlagJustify, general.m_justify.m_nValue);
        setFlag(CSystem::FlagNewPage, general.m_newPage.m_nValue);
        if (!colour.m_bMixed)
            system->SetColor(colour.m_color);
        if (numbers.m_reset.m_nValue != 2)
            system->SetNumberingReset(numbers.m_reset.m_nValue == 1);
        if (numbers.m_nCorrection != MixedSignedValue)
            system->SetBarNumberCorrection(numbers.m_nCorrection);
        system->Format();
        score->AddAction(std::move(action));
    }
    score->CloseUndoStepText("Format System");
    InvertSelection();
    UpdateCaret(true);
    score->RenumberBars();
    FormatSheetRange(true);
}

void ScoreView::FormatSheetRange(bool layOut)
{
    Score* score = GetScore();
    const int first = m_selection.GetFirst().system;
    const int last = m_selection.GetLast().system;
    for (int n = first; n <= last; ++n)
        if (CSystem* system = score->GetSystem(n))
            system->Format();
    if (layOut)
        score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
}
