// Format/Notes/Rests through the score view, scripted through the modal
// runner: the values folded over the marked objects, the pages present,
// what OK applies (only values that are not mixed, as one step "Note
// format"), the tuplets and their brackets, F5 opening at "Value", and
// Cancel or a refused OK recording nothing.
#include "tests/views/NoteEntryFixture.h"
#include "tests/views/PrivateConfigFolder.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/notes/ChordsGeneralPage.h"
#include "dialogs/notes/NotesFramePage.h"
#include "dialogs/notes/RestsPage.h"
#include "dialogs/notes/TupletsPage.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/TupletBracketObject.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// The tuplet brackets in the element's own graphics list, in list order. A null element, one that
// is no CDurationItem or one without a list gives an empty vector. The pointers still belong to
// the list, so the tests ask again after each command instead of keeping them.
std::vector<const CTupletBracketObject*> BracketsOf(const CVoiceItem* element)
{
    std::vector<const CTupletBracketObject*> brackets;
    const auto* item = dynamic_cast<const CDurationItem*>(element);
    if (const CGraphicObjectList* list = item ? item->GetGraphics() : nullptr)
        for (const CGraphicObject* object : list->GetObjects())
            if (const auto* bracket = dynamic_cast<const CTupletBracketObject*>(object))
                brackets.push_back(bracket);
    return brackets;
}

// Finds a page by its type, so that a script need not know its index, which depends on the pages
// present. Gives null when the sheet has no such page; the scripts use the result unchecked, so
// they may only ask for pages their selection brings.
template <class Page> Page* PageOf(CPropertySheetX& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(sheet.GetPage(i)))
            return page;
    return nullptr;
}

}  // namespace

// Plays the user of a modal sheet. A test puts elements into the voice, lays them out and marks
// them; RunSheet then sends the command, and the test's script works the controls and gives the
// answer that closes the sheet. What was applied is read back from the elements, the undo steps
// and the score's bytes.
class NotesSheetTest : public NoteEntryTest {
protected:
    // First, so that it outlives everything the test writes.
    PrivateConfigFolder m_config;
    // Note values count upwards as notes get shorter, so one more than a quarter is an eighth.
    static constexpr int Eighth = CDurationItem::Quarter + 1;
    static constexpr int Half = CDurationItem::Quarter - 1;

    void SetUp() override
    {
        NoteEntryTest::SetUp();
        CMainApp& app = GetMainApp();
        m_saved = {app.m_bNoteObjOptA, app.m_bNoteObjOptB};
        // Both bracket options start on, since a script that clicks one of their buttons counts on
        // switching it off.
        app.m_bNoteObjOptA = app.m_bNoteObjOptB = true;
        // The remembered tabs start at the first page. A sheet that opens elsewhere was therefore
        // sent there by its command or its selection.
        WriteCardIndex("NoteObj", 0);
        WriteCardIndex("NoteObjNotes", 0);
    }
    void TearDown() override
    {
        // The runner holds a reference to this test object through m_ran and must not outlive it.
        SetModalRunner({});
        GetMainApp().m_bNoteObjOptA = m_saved.first;
        GetMainApp().m_bNoteObjOptB = m_saved.second;
        NoteEntryTest::TearDown();
    }
    // Elements put straight into the voice pass no command that would lay them out, so the tests
    // call this before they select or open the sheet.
    void Relayout()
    {
        score->GetSystem(0)->Format();
        score->LayoutPages(false);
        score->UpdateAllViews(nullptr);
    }
    // Runs the sheet with the script; the script answers IDOK or IDCANCEL.
    void RunSheet(unsigned command, const std::function<int(CPropertySheetX&)>& script)
    {
        // Cleared for each run, so that the check at the end proves this command opened a dialog,
        // not an earlier one.
        m_ran = false;
        // The script is captured by value because the runner stays installed after RunSheet has
        // returned.
        SetModalRunner([&, script](QDialog& dialog) {
            m_ran = true;
            // The cast to a reference throws if the command opens a dialog of another kind.
            return script(dynamic_cast<CPropertySheetX&>(dialog));
        });
        // A failed ASSERT leaves only RunSheet; the calling test runs on.
        ASSERT_TRUE(view->OnCommand(command));
        EXPECT_TRUE(m_ran);
    }
    static std::vector<std::string> Tabs(CPropertySheetX& sheet)
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
            tabs.push_back(ToCp1252(sheet.GetTabControl()->tabText(i)));
        return tabs;
    }
    int Steps() const { return score->GetUndoManager().GetStepCount(); }
    CDurationItem* ItemAt(int e) const { return dynamic_cast<CDurationItem*>(At(e)); }

    bool m_ran = false;

private:
    // Hides the base's private member of the same name, which the base saves and restores itself.
    // First is option A, second option B.
    std::pair<bool, bool> m_saved;
};

TEST_F(NotesSheetTest, MixedValuesShowEmptyAndOnlyWhatWasChangedIsApplied)
{
    // The first two elements of a new score are its signatures, so these three get the indices 2,
    // 3 and 4. Their note values differ while each has one dot: the sheet has one mixed field and
    // one common field to show.
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 1, 0));
    Voice()->InsertElement(new CChord(Eighth, 1, 2));
    auto* multiBar = new CRest(CDurationItem::Whole, 1);
    multiBar->SetBarCount(4);
    Voice()->InsertElement(multiBar);
    Relayout();
    ChordAt(2)->SetStemLengthChange(3);
    ChordAt(3)->SetStemLengthChange(-2);
    // The end is exclusive: 2 to 5 marks the elements 2, 3 and 4.
    Select(view, 2, 5);
    const std::vector<uint8_t> before = ScoreBytes(*score);

    // Cancel: nothing.
    RunSheet(ID_NOTES_RESTS, [](CPropertySheetX&) { return IDCANCEL; });
    EXPECT_EQ(Steps(), 0);

    RunSheet(ID_NOTES_RESTS, [](CPropertySheetX& sheet) {
        EXPECT_EQ(Tabs(sheet), (std::vector<std::string>{"General", "Value", "Notes", "Heads", "Rests"}));
        auto* value = PageOf<CDlgPageTuplets>(sheet);
        sheet.SetActivePage(value);
        auto* basic = value->GetDlgItemAs<QComboBox>(1601);
        auto* dots = value->GetDlgItemAs<QComboBox>(1602);
        // No entry chosen means mixed: quarter, eighth and whole have no value in common.
        EXPECT_EQ(basic->currentIndex(), -1);
        EXPECT_EQ(dots->currentIndex(), 1);
        dots->setCurrentIndex(2);
        return IDOK;
    });
    // The cancelled run left none, so the single step is this OK's, whatever number of elements it
    // changed.
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(StepNames().back(), "Note format");
    EXPECT_EQ(ChordAt(2)->GetNoteValue(), CDurationItem::Quarter);
    EXPECT_EQ(ChordAt(3)->GetNoteValue(), Eighth);
    EXPECT_EQ(ChordAt(2)->GetDots(), 2);
    EXPECT_EQ(ChordAt(3)->GetDots(), 2);
    // The multi-bar rest keeps its value and dots; the stems, never shown,
    // keep theirs.
    EXPECT_EQ(RestAt(4)->GetNoteValue(), CDurationItem::Whole);
    EXPECT_EQ(RestAt(4)->GetDots(), 1);
    EXPECT_EQ(ChordAt(2)->GetStemLengthChange(), 3);
    EXPECT_EQ(ChordAt(3)->GetStemLengthChange(), -2);
    // Comparing the whole score's bytes also catches a change that the single checks above do not
    // look at.
    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(ScoreBytes(*score), before);
}

// OK on the sheet as it opened, over notes, rests and a marked triplet:
// the music is as it was, so no step "Note format" is recorded, the score
// is not marked, and a step undone before stays redoable.
TEST_F(NotesSheetTest, AnUntouchedOkRecordsNothingAndKeepsTheRedoStep)
{
    // The quarter is element 2, the rest 3 and the eighths 4 to 6, which become the triplet.
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 1, 0));
    Voice()->InsertElement(new CRest(CDurationItem::Quarter));
    for (int n = 0; n < 3; ++n)
        Voice()->InsertElement(new CChord(Eighth, 0, n));
    Relayout();
    Select(view, 4, 7);
    view->OnCommand(ID_TRIPLET);
    ASSERT_EQ(BracketsOf(At(4)).size(), 1u);
    // A real change, undone.
    Select(view, 2, 3);
    RunSheet(ID_NOTES_RESTS, [](CPropertySheetX& sheet) {
        auto* value = PageOf<CDlgPageTuplets>(sheet);
        sheet.SetActivePage(value);
        value->GetDlgItemAs<QComboBox>(1602)->setCurrentIndex(2);
        return IDOK;
    });
    ASSERT_EQ(ChordAt(2)->GetDots(), 2);
    view->OnCommand(ID_EDIT_UNDO);
    // The triplet is the step that can be undone, the dots the one that can be redone. Recording
    // any new step would drop the redo step, so both counts must stay at 1 below.
    ASSERT_EQ(score->GetUndoManager().GetUndoCount(), 1);
    ASSERT_EQ(score->GetUndoManager().GetRedoCount(), 1);
    // All five elements, then the triplet alone, then the rest alone.
    for (const auto& [anchor, end] : {std::pair{2, 7}, std::pair{4, 7}, std::pair{3, 4}}) {
        SCOPED_TRACE(std::to_string(anchor) + "-" + std::to_string(end));
        // The edits above have marked the score; without clearing the flag the last check could
        // not tell what this OK did.
        score->SetModifiedFlag(false);
        Select(view, anchor, end);
        const std::vector<uint8_t> before = ScoreBytes(*score);
        RunSheet(ID_NOTES_RESTS, [](CPropertySheetX&) { return IDOK; });
        EXPECT_EQ(ScoreBytes(*score), before);
        EXPECT_EQ(score->GetUndoManager().GetUndoCount(), 1);
        EXPECT_EQ(score->GetUndoManager().GetRedoCount(), 1);
        EXPECT_FALSE(score->IsModified());
    }
}

TEST_F(NotesSheetTest, TheStemsLengthLeftEmptyChangesNothingAndZeroSetsZero)
{
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 0));
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 2));
    Relayout();
    ChordAt(2)->SetStemLengthChange(3);
    ChordAt(3)->SetStemLengthChange(-2);
    struct Case {
        const char* text;
        int want2, want3;
    };
    // The empty text means mixed and must leave 3 and -2 as they are, while "0" is a real value
    // and goes to both chords.
    for (const Case c : {Case{"", 3, -2}, Case{"0", 0, 0}}) {
        Select(view, 2, 4);
        RunSheet(ID_NOTES_RESTS, [&](CPropertySheetX& sheet) {
            auto* notes = PageOf<CDlgPageNotesFrame>(sheet);
            sheet.SetActivePage(notes);
            notes->m_inner.SetActivePage(0);
            // Looked up on the inner page itself, because control numbers repeat: 1301 is also the
            // correction field of the rests page.
            auto* length = notes->m_stem.GetDlgItemAs<QLineEdit>(1301);
            EXPECT_EQ(length->text().toStdString(), "");  // mixed
            length->setText(c.text);
            return IDOK;
        });
        EXPECT_EQ(ChordAt(2)->GetStemLengthChange(), c.want2) << c.text;
        EXPECT_EQ(ChordAt(3)->GetStemLengthChange(), c.want3) << c.text;
        view->OnCommand(ID_EDIT_UNDO);
    }
}

TEST_F(NotesSheetTest, RestsAloneGiveTheirPagesAndABadCorrectionIsRefused)
{
    Voice()->InsertElement(new CRest(CDurationItem::Quarter));
    Voice()->InsertElement(new CRest(CDurationItem::Quarter));
    Relayout();
    // Only the first rest is moved, so the two corrections differ and the field opens empty.
    RestAt(2)->SetVerticalOffset(2);
    Select(view, 2, 4);
    // Has to exist before the sheet runs, so that it records the message of the refused OK.
    CMessageBoxRecorder messages;
    RunSheet(ID_NOTES_RESTS, [](CPropertySheetX& sheet) {
        EXPECT_EQ(Tabs(sheet), (std::vector<std::string>{"General", "Value", "Rests"}));
        auto* rests = PageOf<CDlgPageRests>(sheet);
        sheet.SetActivePage(rests);
        auto* correction = rests->GetDlgItemAs<QLineEdit>(1301);
        EXPECT_EQ(correction->text().toStdString(), "");
        // Past the upper end of 15, so OK must apply nothing, not even a value cut to the range.
        correction->setText("20");
        return IDOK;
    });
    ASSERT_FALSE(messages.Requests().empty());
    EXPECT_EQ(messages.Requests().back().text, "Give a whole number between -16 and 15 !");
    EXPECT_EQ(Steps(), 0);

    RunSheet(ID_NOTES_RESTS, [](CPropertySheetX& sheet) {
        auto* rests = PageOf<CDlgPageRests>(sheet);
        sheet.SetActivePage(rests);
        // The lowest value accepted; it goes to both rests although they started with different
        // corrections.
        rests->GetDlgItemAs<QLineEdit>(1301)->setText("-16");
        return IDOK;
    });
    EXPECT_EQ(RestAt(2)->GetVerticalOffset(), -16);
    EXPECT_EQ(RestAt(3)->GetVerticalOffset(), -16);
}

TEST_F(NotesSheetTest, AnOkThatLeavesTheDivisionKeepsTheBracketsOfTriplets)
{
    for (int n = 0; n < 3; ++n)
        Voice()->InsertElement(new CChord(Eighth, 0, n));
    Relayout();
    Select(view, 2, 5);
    view->OnCommand(ID_TRIPLET);
    ASSERT_EQ(BracketsOf(At(2)).size(), 1u);

    // Unchanged, and with both bracket flags off as the application had
    // them: the triplets keep their hand-placed bracket.
    for (bool flags : {true, false}) {
        // The second round is the telling one: an OK that built the brackets anew from the options
        // would lose this bracket when both are off.
        GetMainApp().m_bNoteObjOptA = GetMainApp().m_bNoteObjOptB = flags;
        view->UpdateSelectionDisplay();
        RunSheet(ID_NOTES_RESTS, [](CPropertySheetX&) { return IDOK; });
        EXPECT_TRUE(ItemAt(2)->GetTuplet().IsTriplet()) << flags;
        EXPECT_EQ(BracketsOf(At(2)).size(), 1u) << flags;
    }
}

TEST_F(NotesSheetTest, TheValuePageSetsTupletsWithTheBracketChoices)
{
    // The five eighths are the elements 2 to 6.
    for (int n = 0; n < 5; ++n)
        Voice()->InsertElement(new CChord(Eighth, 0, n));
    Relayout();
    Select(view, 2, 7);
    // F5 opens at "Value": a quintuplet with the number flag off gets a
    // bracket without a number over all five.
    RunSheet(ID_IRREGULAR_DIVISION, [](CPropertySheetX& sheet) {
        // The remembered tab is 0, so it is the command that chooses page 1.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        auto* value = PageOf<CDlgPageTuplets>(sheet);
        value->GetDlgItemAs<QAbstractButton>(1404)->click();
        // A click toggles, and this option was on when the sheet opened, so it is now off; the
        // check of option B below confirms it.
        value->GetDlgItemAs<QAbstractButton>(1702)->click();
        return IDOK;
    });
    // The page the sheet was left on is remembered for the next opening.
    EXPECT_EQ(ReadCardIndex("NoteObj"), 1);
    EXPECT_FALSE(GetMainApp().m_bNoteObjOptB);
    for (int e = 2; e < 7; ++e)
        EXPECT_EQ(ItemAt(e)->GetTuplet().GetCount(), 5) << e;
    ASSERT_EQ(BracketsOf(At(2)).size(), 1u);
    EXPECT_EQ(BracketsOf(At(2))[0]->GetNumber(), CTupletBracketObject::NoNumber);
    // Counted from the element that owns the bracket: 2 + 4 = 6, the last of the five notes.
    EXPECT_EQ(BracketsOf(At(2))[0]->GetAnchorOffset(), 4);
    EXPECT_NE(BracketsOf(At(2))[0]->GetPlacement(), CTupletBracketObject::placeNone);

    // Back to the regular division: the tuplets and the bracket go.
    GetMainApp().m_bNoteObjOptB = true;
    RunSheet(ID_IRREGULAR_DIVISION, [](CPropertySheetX& sheet) {
        PageOf<CDlgPageTuplets>(sheet)->GetDlgItemAs<QAbstractButton>(1401)->click();
        return IDOK;
    });
    // A tuplet byte of 0 stands for the regular division.
    EXPECT_EQ(ItemAt(2)->GetTuplet().GetByte(), 0);
    EXPECT_TRUE(BracketsOf(At(2)).empty());

    // Mixed divisions check no radio and change none.
    ItemAt(2)->SetTuplet(CTuplet(3, false));
    // Only element 2 is now in a triplet and the other four are regular, so the marked notes share
    // no division.
    Relayout();
    Select(view, 2, 7);
    RunSheet(ID_IRREGULAR_DIVISION, [](CPropertySheetX& sheet) {
        auto* value = PageOf<CDlgPageTuplets>(sheet);
        for (int id = 1401; id <= 1406; ++id)
            EXPECT_FALSE(value->GetDlgItemAs<QAbstractButton>(id)->isChecked()) << id;
        return IDOK;
    });
    // Had OK taken the unchecked buttons for a choice, either this triplet would be gone or the
    // regular note next to it would have become a tuplet.
    EXPECT_TRUE(ItemAt(2)->GetTuplet().IsTriplet());
    EXPECT_EQ(ItemAt(3)->GetTuplet().GetByte(), 0);
}

TEST_F(NotesSheetTest, ASelectedHeadOpensAtNotesAndGetsTheHeadValuesAlone)
{
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 0));
    // Adds a second head at step 4. It becomes head 1, above head 0 at step 0.
    ChordAt(2)->ToggleHead(4);
    Relayout();
    view->GetPrevSelection() = view->GetSelection();
    // Anchor and end are the same element, so no range is marked; the head index set below is what
    // makes this a selection of one head.
    view->GetSelection().GetAnchor().Set(0, 0, 0, 2);
    view->GetSelection().GetEnd().Set(0, 0, 0, 2);
    view->GetSelection().SetSingleHead(1);
    view->UpdateSelectionDisplay();
    RunSheet(ID_NOTES_RESTS, [](CPropertySheetX& sheet) {
        // Page 2 is "Notes". The remembered tab is 0, so the selected head decides the page.
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        auto* heads = sheet.GetPage(3);
        sheet.SetActivePage(heads);
        EXPECT_EQ(heads->GetDlgItemAs<QLabel>(1872)->text().toStdString(), "1");
        heads->GetDlgItemAs<QAbstractButton>(1402)->click();  // forced
        return IDOK;
    });
    // Head 0 belongs to the same chord but is not selected, so its mode must stay 0.
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetAccidentalMode(), 0);
    EXPECT_EQ(ChordAt(2)->GetHead(1).GetAccidentalMode(), 1);
}

TEST_F(NotesSheetTest, StoredChordValuesMapToTheirEntriesBothWays)
{
    // Stem direction: stored 0, +1, -1, 3 are entries 0, 1, 2, 3; stave
    // shift 0, -1, +1 entries 0, 1, 2; tremolo bars are their entry, and 6
    // or 7 bars have none.
    struct Case {
        // Each pair holds a stored value and the list entry it must show as; an entry of -1 means
        // that the list shows none.
        int direction, directionEntry;
        int shift, shiftEntry;
        int tremolo, tremoloEntry;
    };
    const Case cases[] = {
        {CChord::stemAutomatic, 0, 0, 0, 0, 0},
        {CChord::stemUp, 1, -1, 1, 3, 3},
        {CChord::stemDown, 2, 1, 2, 5, 5},
        {CChord::stemNone, 3, 0, 0, 7, -1},
    };
    for (const Case& c : cases) {
        // Takes out the chord of the round before and leaves the two signatures. Index 2 is
        // removed again and again because the later elements move down, and the caller owns what
        // RemoveElementAt returns, hence the delete.
        while (Voice()->GetCount() > 2)
            delete Voice()->RemoveElementAt(2);
        Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 0));
        Relayout();
        ChordAt(2)->SetStemDirection(c.direction);
        ChordAt(2)->SetStaffShift(c.shift);
        ChordAt(2)->SetTremoloBars(c.tremolo);
        Select(view, 2, 3);
        RunSheet(ID_NOTES_RESTS, [&](CPropertySheetX& sheet) {
            auto* notes = PageOf<CDlgPageNotesFrame>(sheet);
            sheet.SetActivePage(notes);
            notes->m_inner.SetActivePage(0);
            EXPECT_EQ(notes->m_stem.GetDlgItemAs<QComboBox>(1602)->currentIndex(), c.directionEntry);
            // The number 1601 is used on this inner page for the tremolo and on the notation page
            // for the stave shift, so each lookup names its page.
            EXPECT_EQ(notes->m_stem.GetDlgItemAs<QComboBox>(1601)->currentIndex(), c.tremoloEntry);
            notes->m_inner.SetActivePage(2);
            EXPECT_EQ(notes->m_notation.GetDlgItemAs<QComboBox>(1601)->currentIndex(), c.shiftEntry);
            return IDOK;
        });
        // Unchanged entries give back the stored values.
        EXPECT_EQ(ChordAt(2)->GetStemDirection(), c.direction);
        EXPECT_EQ(ChordAt(2)->GetStaffShift(), c.shift);
        // In the last row the list showed no entry for the 7 bars; OK must read that as no change
        // and not store -1 or 0.
        EXPECT_EQ(ChordAt(2)->GetTremoloBars(), c.tremolo);
    }

    // Chosen entries are stored as their values; the hot-key articulation
    // goes to the settings.
    Select(view, 2, 3);
    // Works on the chord of the last row, which has no stem, no shift and 7 tremolo bars, so each
    // of the values checked below differs from what was stored before.
    RunSheet(ID_NOTES_RESTS, [&](CPropertySheetX& sheet) {
        auto* notes = PageOf<CDlgPageNotesFrame>(sheet);
        sheet.SetActivePage(notes);
        notes->m_inner.SetActivePage(0);
        notes->m_stem.GetDlgItemAs<QComboBox>(1602)->setCurrentIndex(2);
        notes->m_stem.GetDlgItemAs<QComboBox>(1601)->setCurrentIndex(2);
        notes->m_inner.SetActivePage(1);
        // Belongs to the application and not to the chord, so it is checked in the application and
        // in the settings, not in the score.
        notes->m_articulation.GetDlgItemAs<QComboBox>(1602)->setCurrentIndex(4);
        notes->m_inner.SetActivePage(2);
        notes->m_notation.GetDlgItemAs<QComboBox>(1601)->setCurrentIndex(2);
        return IDOK;
    });
    EXPECT_EQ(ChordAt(2)->GetStemDirection(), CChord::stemDown);
    EXPECT_EQ(ChordAt(2)->GetTremoloBars(), 2);
    EXPECT_EQ(ChordAt(2)->GetStaffShift(), 1);
    EXPECT_EQ(GetMainApp().m_nHotkey, 4);
    // The fallback is 0, so reading 4 proves that the entry was written.
    EXPECT_EQ(ReadSettingIntField("General", "Hotkey", 0, -1, ','), 4);
}

TEST_F(NotesSheetTest, ARestsCorrectionKeepsItsCentring)
{
    Voice()->InsertElement(new CRest(CDurationItem::Quarter));
    Relayout();
    // Set together with the correction of -3, so that both have a value that could be lost.
    RestAt(2)->SetPositionFixed(true);
    RestAt(2)->SetVerticalOffset(-3);
    Select(view, 2, 3);
    RunSheet(ID_NOTES_RESTS, [](CPropertySheetX& sheet) {
        auto* rests = PageOf<CDlgPageRests>(sheet);
        sheet.SetActivePage(rests);
        EXPECT_TRUE(rests->GetDlgItemAs<QAbstractButton>(1402)->isChecked());
        EXPECT_EQ(rests->GetDlgItemAs<QLineEdit>(1301)->text().toStdString(), "-3");
        // Only the correction is edited; the checked button is left alone.
        rests->GetDlgItemAs<QLineEdit>(1301)->setText("7");
        return IDOK;
    });
    // An OK that wrote the correction without regard to the fixed position would fail here.
    EXPECT_TRUE(RestAt(2)->IsPositionFixed());
    EXPECT_EQ(RestAt(2)->GetVerticalOffset(), 7);
}

TEST_F(NotesSheetTest, ValuesThePagesCannotShowAreKept)
{
    // A head form past the list, shifts past the sliders' ends, seven
    // tremolo bars: an OK without touching them keeps every one, with the
    // head selected alone or its chord marked.
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 0));
    Relayout();
    CChord* chord = ChordAt(2);
    chord->GetHead(0).SetShape(9);
    chord->GetHead(0).SetAccidentalShift(20);
    chord->SetXOffset(12);
    chord->SetTremoloBars(7);
    for (bool single : {true, false}) {
        view->GetPrevSelection() = view->GetSelection();
        view->GetSelection().GetAnchor().Set(0, 0, 0, 2);
        // First round: anchor and end are both 2 and head 0 is selected alone. Second round: 2 to
        // 3 marks the whole chord, and 0xFF stands for no single head.
        view->GetSelection().GetEnd().Set(0, 0, 0, single ? 2 : 3);
        view->GetSelection().SetSingleHead(single ? 0 : 0xFF);
        view->UpdateSelectionDisplay();
        RunSheet(ID_NOTES_RESTS, [](CPropertySheetX& sheet) {
            // Every page is shown once, because a page that is never shown leaves its values alone
            // and would prove nothing about the lists and sliders that cannot hold these.
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                sheet.SetActivePage(i);
            return IDOK;
        });
        EXPECT_EQ(ChordAt(2)->GetHead(0).GetShape(), 9) << single;
        EXPECT_EQ(ChordAt(2)->GetHead(0).GetAccidentalShift(), 20) << single;
        EXPECT_EQ(ChordAt(2)->GetXOffset(), 12) << single;
        EXPECT_EQ(ChordAt(2)->GetTremoloBars(), 7) << single;
    }
    // Every value kept: no step.
    EXPECT_TRUE(StepNames().empty());
}
