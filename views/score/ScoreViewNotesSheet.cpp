// Format/Notes/Rests: every property of the marked rests, chords and heads
// folded into the pages of one sheet (the mixed value where they differ),
// and on OK every value that is not mixed applied to all of them as one
// undo step.
#include "views/score/ScoreView.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/notes/ChordsGeneralPage.h"
#include "dialogs/notes/HeadsPage.h"
#include "dialogs/notes/NotesFramePage.h"
#include "dialogs/notes/RestsPage.h"
#include "dialogs/notes/TupletsPage.h"
#include "document/actions/SystemActions.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/selection/RangeIterator.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "views/score/NoteCommandSupport.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* SheetKey = "NoteObj";
constexpr const char* InnerSheetKey = "NoteObjNotes";
constexpr int NotesPageIndex = 2;
constexpr int ValuePageIndex = 1;

// One value folded over objects: the first one's value, or the mixed
// marker once another differs.
class CFolded {
public:
    explicit CFolded(int mixed) : m_nMixed(mixed) {}
    void Add(int value)
    {
        if (!m_bSeen) {
            m_bSeen = true;
            m_nValue = value;
        } else if (m_nValue != value) {
            m_nValue = m_nMixed;
            m_bDiffers = true;
        }
    }
    int Value() const { return m_bSeen ? m_nValue : m_nMixed; }
    bool Differs() const { return m_bDiffers; }

private:
    int m_nMixed;
    int m_nValue = 0;
    bool m_bSeen = false;
    bool m_bDiffers = false;
};

constexpr int MixedBox = 2;
constexpr int MixedIndex = -1;

// The page's stem direction 0 automatic, 1 up, 2 down, 3 none, from the
// stored direction 0, +1, -1, 3 (another stored value has no entry).
int DirectionEntry(int stored)
{
    switch (stored) {
    case CChord::stemAutomatic: return 0;
    case CChord::stemUp: return 1;
    case CChord::stemDown: return 2;
    case CChord::stemNone: return 3;
    default: return MixedIndex;
    }
}

int DirectionOfEntry(int entry)
{
    static constexpr int kStored[4] = {CChord::stemAutomatic, CChord::stemUp, CChord::stemDown, CChord::stemNone};
    return kStored[entry];
}

// The page's stave move 0 none, 1 up a stave, 2 down a stave, from the
// stored shift 0, -1, +1.
int StaveMoveEntry(int shift)
{
    switch (shift) {
    case 0: return 0;
    case -1: return 1;
    case 1: return 2;
    default: return MixedIndex;
    }
}

int ShiftOfStaveMove(int entry) { return 1 - (entry + 1) % 3; }

// Everything the sheet shows, folded over the range.
struct CNotesFold {
    int durationItems = 0, chords = 0, heads = 0, rests = 0;
    CFolded small{MixedBox}, noValue{MixedBox}, invisible{MixedBox}, graceKind{MixedIndex}, xOffset{0};
    CFolded basicValue{MixedIndex}, dots{MixedIndex}, hiddenDots{MixedBox}, tuplet{CTuplet::Indefinite};
    CFolded accidentalMode{MixedIndex}, bracketed{MixedBox}, accidentalShift{0}, silent{MixedBox},
        headForm{MixedIndex};
    CFolded tremolo{MixedIndex}, lengthChange{MixedSigned}, articulation{MixedIndex}, direction{MixedIndex},
        staveMove{MixedIndex};
    CFolded placement{MixedIndex}, correction{MixedSigned};

    void AddHead(const CNoteHead& head)
    {
        ++heads;
        accidentalMode.Add(head.GetAccidentalMode());
        bracketed.Add(head.IsAccidentalBracketed() ? 1 : 0);
        accidentalShift.Add(head.GetAccidentalShift());
        silent.Add(head.IsSilent() ? 1 : 0);
        const int shape = head.GetShape();
        headForm.Add(shape < CDlgPageHeads::HeadFormCount ? shape : MixedIndex);
    }

    void Add(const CDurationItem& item, int singleHead)
    {
        ++durationItems;
        small.Add(item.IsSmall() ? 1 : 0);
        noValue.Add(item.HasNoValue() ? 1 : 0);
        invisible.Add(item.IsInvisible() ? 1 : 0);
        graceKind.Add(item.IsTurnGrace() ? 1 : 0);
        xOffset.Add(item.GetXOffset());
        basicValue.Add(item.GetNoteValue() + 1);
        dots.Add(item.GetDots());
        hiddenDots.Add(item.AreDotsHidden() ? 1 : 0);
        tuplet.Add(item.GetTuplet().GetByte());
        if (const auto* chord = dynamic_cast<const CChord*>(&item)) {
            ++chords;
            if (singleHead >= 0) {
                if (singleHead < chord->GetHeadCount())
                    AddHead(chord->GetHead(singleHead));
            } else {
                for (int h = 0; h < chord->GetHeadCount(); ++h)
                    AddHead(chord->GetHead(h));
            }
            const int bars = chord->GetTremoloBars();
            tremolo.Add(bars <= CDlgPageNotesStem::MaxTremoloBars ? bars : MixedIndex);
            lengthChange.Add(chord->GetStemLengthChange());
            const int art = chord->GetArticulation();
            articulation.Add(art < CChord::ArticulationCount ? art : MixedIndex);
            direction.Add(DirectionEntry(chord->GetStemDirection()));
            staveMove.Add(StaveMoveEntry(chord->GetStaffShift()));
        } else if (const auto* rest = dynamic_cast<const CRest*>(&item)) {
            ++rests;
            placement.Add(rest->IsPositionFixed() ? 1 : 0);
            correction.Add(rest->GetVerticalOffset());
        }
    }
};

// A single selected head takes every value the page shows; its values are
// never mixed, only those the page cannot show (a form or shift beyond its
// lists) come back as mixed, and those the head keeps.
void ApplyHead(CNoteHead& head, const CDlgPageHeads& page)
{
    if (page.m_nAccidentalMode != MixedIndex)
        head.SetAccidentalMode(page.m_nAccidentalMode);
    if (page.m_bracketed.m_nValue != MixedBox)
        head.SetAccidentalBracketed(page.m_bracketed.m_nValue == 1);
    if (!page.m_bShiftUndetermined)
        head.SetAccidentalShift(page.m_nShift);
    if (page.m_silent.m_nValue != MixedBox)
        head.SetSilent(page.m_silent.m_nValue == 1);
    if (page.m_nHeadForm != MixedIndex)
        head.SetShape(page.m_nHeadForm);
}

// The sheet's values on every object of the range.
void ApplySheet(Score& score, const CSelection& range, int singleHead, const CDlgPageChordsGeneral& general,
                const CDlgPageTuplets& value, const CDlgPageNotesFrame& notes, const CDlgPageHeads& heads,
                const CDlgPageRests& rests)
{
    const CDlgPageNotesStem& stem = notes.m_stem;
    for (auto it = CRangeIterator::Create(range, score); it && !it->IsAtEnd(); it->Next()) {
        auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent());
        if (!item)
            continue;
        if (general.m_small.m_nValue != MixedBox)
            item->SetSmall(general.m_small.m_nValue == 1);
        if (general.m_noValue.m_nValue != MixedBox)
            item->SetNoValue(general.m_noValue.m_nValue == 1);
        if (general.m_invisible.m_nValue != MixedBox)
            item->SetInvisible(general.m_invisible.m_nValue == 1);
        if (general.m_nGraceKind != MixedIndex)
            item->SetTurnGrace(general.m_nGraceKind == 1);
        if (!general.m_bShiftUndetermined)
            item->SetXOffset(general.m_nShift);
        auto* chord = dynamic_cast<CChord*>(item);
        auto* rest = dynamic_cast<CRest*>(item);
        // A multi-bar rest keeps its bars.
        if (chord || (rest && !rest->IsMultiBar())) {
            if (value.m_nBasicValue != MixedIndex)
                item->SetNoteValue(value.m_nBasicValue - 1);
            if (value.m_nDots != MixedIndex)
                item->SetDots(value.m_nDots);
        }
        if (value.m_hiddenDots.m_nValue != MixedBox)
            item->SetDotsHidden(value.m_hiddenDots.m_nValue == 1 && item->GetDots() > 0);
        if (chord) {
            if (singleHead >= 0) {
                if (singleHead < chord->GetHeadCount())
                    ApplyHead(chord->GetHead(singleHead), heads);
            } else {
                for (int h = 0; h < chord->GetHeadCount(); ++h)
                    ApplyHead(chord->GetHead(h), heads);
            }
            if (stem.m_nTremoloBars != MixedIndex)
                chord->SetTremoloBars(stem.m_nTremoloBars);
            if (stem.m_nLengthChange != MixedSigned)
                chord->SetStemLengthChange(stem.m_nLengthChange);
            if (notes.m_articulation.m_nArticulation != MixedIndex)
                chord->SetArticulation(notes.m_articulation.m_nArticulation);
            if (notes.m_notation.m_nStaveMove != MixedIndex)
                chord->SetStaffShift(ShiftOfStaveMove(notes.m_notation.m_nStaveMove));
            if (stem.m_nDirection != MixedIndex)
                chord->SetStemDirection(DirectionOfEntry(stem.m_nDirection));
        }
        if (rest) {
            if (rests.m_nCorrection != MixedSigned)
                rest->SetVerticalOffset(rests.m_nCorrection);
            if (rests.m_nPlacement != MixedIndex)
                rest->SetPositionFixed(rests.m_nPlacement == 1);
        }
    }
}

void RunNotesSheet(ScoreView& view, bool atValue)
{
    Score* score = view.GetScore();
    if (!score)
        return;
    const CSelection& selection = view.GetSelection();
    const CSelection range = CSelectionFacts::FoldRange(selection);
    if (!CRangeIterator::Create(range, *score))
        return;
    const int single = selection.HasSingleHead() ? int(selection.GetSingleHead()) : -1;
    auto snapshot = std::make_unique<CReplaceSystemsAction>(*score, range);

    CNotesFold fold;
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next())
        if (const auto* item = dynamic_cast<const CDurationItem*>(it->GetCurrent()))
            fold.Add(*item, single);
    if (fold.durationItems == 0)
        return;

    CMainApp& app = GetMainApp();
    CDlgPageChordsGeneral general;
    general.m_nCount = fold.durationItems;
    general.m_small.m_nValue = fold.small.Value();
    general.m_noValue.m_nValue = fold.noValue.Value();
    general.m_invisible.m_nValue = fold.invisible.Value();
    general.m_nGraceKind = fold.graceKind.Value();
    general.m_nShift = fold.xOffset.Value();
    // A shift beyond the slider's ends cannot be shown: it stays as it is
    // unless the slider is moved.
    general.m_bShiftUndetermined =
        fold.xOffset.Differs() || std::abs(general.m_nShift) > CDlgPageChordsGeneral::MaxShift;

    CDlgPageTuplets value;
    value.m_nBasicValue = fold.basicValue.Value();
    value.m_nDots = fold.dots.Value();
    value.m_hiddenDots.m_nValue = fold.hiddenDots.Value();
    value.m_tuplet = CTuplet::FromByte(uint8_t(fold.tuplet.Value()));
    value.m_nAutoBracket = app.m_bNoteObjOptA ? 1 : 0;
    value.m_nAutoNumber = app.m_bNoteObjOptB ? 1 : 0;
    const CTuplet foldedTuplet = value.m_tuplet;

    CDlgPageNotesFrame notes;
    notes.m_nCount = fold.chords;
    notes.m_stem.m_nTremoloBars = fold.tremolo.Value();
    notes.m_stem.m_nLengthChange = fold.lengthChange.Value();
    notes.m_stem.m_nDirection = fold.direction.Value();
    notes.m_articulation.m_nArticulation = fold.articulation.Value();
    notes.m_articulation.m_nShortcutArticulation = app.m_nHotkey;
    notes.m_notation.m_nStaveMove = fold.staveMove.Value();

    CDlgPageHeads heads;
    heads.m_nCount = fold.heads;
    heads.m_nAccidentalMode = fold.accidentalMode.Value();
    heads.m_bracketed.m_nValue = fold.bracketed.Value();
    heads.m_nShift = fold.accidentalShift.Value();
    heads.m_bShiftUndetermined =
        fold.accidentalShift.Differs() || std::abs(heads.m_nShift) > CDlgPageHeads::MaxShift;
    heads.m_silent.m_nValue = fold.silent.Value();
    heads.m_nHeadForm = fold.headForm.Value();

    CDlgPageRests rests;
    rests.m_nCount = fold.rests;
    rests.m_nPlacement = fold.placement.Value();
    rests.m_nCorrection = fold.correction.Value();

    CPropertySheetX sheet(IDS_NOTES_RESTS, view.window());
    sheet.AddPage(&general);
    sheet.AddPage(&value);
    if (fold.chords)
        sheet.AddPage(&notes);
    if (fold.heads)
        sheet.AddPage(&heads);
    if (fold.rests)
        sheet.AddPage(&rests);
    if (atValue)
        WriteCardIndex(SheetKey, ValuePageIndex);
    else if (single >= 0)
        WriteCardIndex(SheetKey, NotesPageIndex);
    CTabMemoryRun run(sheet, SheetKey, InnerSheetKey);
    notes.m_inner.SetActivePage(run.NestedStartPage());
    if (run.DoModal() != IDOK)
        return;

    const bool bracketsChanged =
        (value.m_nAutoBracket != 0) != app.m_bNoteObjOptA || (value.m_nAutoNumber != 0) != app.m_bNoteObjOptB;
    app.m_bNoteObjOptA = value.m_nAutoBracket != 0;
    app.m_bNoteObjOptB = value.m_nAutoNumber != 0;
    const int hotkey = notes.m_articulation.m_nShortcutArticulation;
    if (hotkey >= 0 && hotkey < CChord::ArticulationCount) {
        app.m_nHotkey = hotkey;
        WriteSettingIntField("General", "Hotkey", 0, hotkey, ',');
    }
    ApplySheet(*score, range, single, general, value, notes, heads, rests);
    // The division goes on only when it was changed, or the bracket
    // choices were: applying it makes the tuplet brackets anew, and an OK
    // that changed something else keeps the brackets as they are.
    if (!(value.m_tuplet == foldedTuplet) || bracketsChanged)
        view.ApplySheetTuplet(range, value.m_tuplet);
    score->AddAction(std::move(snapshot));
    // Dots, accidentals and values set here widen the systems as typed
    // ones do.
    ScoreView::LayOutRange(*score, range, view.GetSelection());
    score->CloseUndoStep(IDS_NOTE_FORMAT);
    FormatRangeSystems(*score, range);
    score->UpdateAllViews(nullptr, 0, 0);
}

}  // namespace

void ScoreView::OnFormatNotesRests()
{
    if (Facts().chordOrHead || Facts().duration)
        RunNotesSheet(*this, false);
}

void ScoreView::OnIrregularDivision()
{
    if (Facts().duration)
        RunNotesSheet(*this, true);
}

void ScoreView::ApplySheetTuplet(const CSelection& range, CTuplet tuplet)
{
    Score* score = GetScore();
    if (!score || tuplet.IsIndefinite())
        return;
    for (auto it = CRangeIterator::Create(range, *score); it && !it->IsAtEnd(); it->Next())
        if (auto* item = dynamic_cast<CDurationItem*>(it->GetCurrent()))
            item->SetTuplet(tuplet);
    DropObjectStateOfViews(*score);
    const CMainApp& app = GetMainApp();
    if (IsSingleVoiceRange(range, *score)) {
        score->GetSystem(range.GetFirst().system)->Format();
        RemoveTupletBrackets(*score, range);
        if (app.m_bNoteObjOptA || app.m_bNoteObjOptB)
            BracketTuplets(*score, *this, range, tuplet, true, app.m_bNoteObjOptA, app.m_bNoteObjOptB);
    } else {
        // Across voices no brackets are made; those of tuplets taken back
        // go with them.
        if (!tuplet.HasDivision())
            RemoveTupletBrackets(*score, range);
        FormatRangeSystems(*score, range);
    }
    if (tuplet.IsTriplet())
        Facts().triplet = 1;
}
