// The note commands of the score view: respelling and enharmonic change,
// doubling and halving (typed '<' and '>'), triplets with their brackets,
// the beam dialog, colour, repeated and tied notes, breath marks and grace
// notes. Each change is one named undo step that one undo takes back;
// refused commands and cancelled dialogs record nothing.
#include "tests/views/NoteEntryFixture.h"
#include "tests/views/PrivateConfigFolder.h"

#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/color/ColorRangePage.h"
#include "dialogs/graphics/ColorPage.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/PlainTextObject.h"
#include "graphics/SlurObject.h"
#include "graphics/TupletBracketObject.h"
#include "model/elements/NoteHead.h"
#include "model/signs/Barline.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QLineEdit>

#include <vector>

namespace {

std::vector<CTupletBracketObject*> BracketsOf(const CVoiceItem* element)
{
    std::vector<CTupletBracketObject*> brackets;
    const auto* item = dynamic_cast<const CDurationItem*>(element);
    if (const CGraphicObjectList* list = item ? item->GetGraphics() : nullptr)
        for (CGraphicObject* object : list->GetObjects())
            if (auto* bracket = dynamic_cast<CTupletBracketObject*>(object))
                brackets.push_back(bracket);
    return brackets;
}

}  // namespace

class NoteCommandsTest : public NoteEntryTest {
protected:
    // First, so that it outlives everything the test writes.
    PrivateConfigFolder m_config;
    void SetUp() override
    {
        NoteEntryTest::SetUp();
        CMainApp& app = GetMainApp();
        m_savedBracket = app.m_bNoteObjOptA;
        m_savedNumber = app.m_bNoteObjOptB;
        app.m_bNoteObjOptA = app.m_bNoteObjOptB = true;
    }
    void TearDown() override
    {
        SetModalRunner({});
        GetMainApp().m_bNoteObjOptA = m_savedBracket;
        GetMainApp().m_bNoteObjOptB = m_savedNumber;
        NoteEntryTest::TearDown();
    }

    void Command(unsigned id) { ASSERT_TRUE(view->OnCommand(id)) << id; }
    // -1 disabled, else the check state.
    int State(unsigned id)
    {
        bool enabled = false;
        int check = -5;
        EXPECT_TRUE(view->GetNoteCommandState(id, enabled, check)) << id;
        return enabled ? check : -1;
    }
    int Steps() const { return score->GetUndoManager().GetStepCount(); }
    std::string LastStep() const
    {
        const std::vector<std::string> names = StepNames();
        return names.empty() ? std::string() : names.back();
    }

    // Chords of one value at steps 0, 1, 2, ... of the first voice.
    void AddChords(int value, int count, int dots = 0)
    {
        for (int n = 0; n < count; ++n)
            Voice()->InsertElement(new CChord(value, dots, n % 7));
        Relayout();
    }
    void Relayout()
    {
        score->GetSystem(0)->Format();
        score->LayoutPages(false);
        score->UpdateAllViews(nullptr);
    }
    void SelectHead(int element, int head)
    {
        CSelection& s = view->GetSelection();
        view->GetPrevSelection() = s;
        s.GetAnchor().Set(0, 0, 0, element);
        s.GetEnd().Set(0, 0, 0, element);
        s.SetSingleHead(uint8_t(head));
        view->UpdateSelectionDisplay();
    }
    // A second staff under the first, with count eighths.
    void AddSecondStaff(int count)
    {
        GiveTemplateStaves(*score, 2);
        CSystem* system = score->GetSystem(0);
        auto* staff = new CStaff(system, true);
        staff->SetTemplateIndex(1);
        system->InsertStaffAt(1, staff);
        for (int n = 0; n < count; ++n)
            staff->GetVoice(0)->InsertElement(new CChord(CDurationItem::Quarter + 1, 0, n));
        system->PlaceStaves();
        Relayout();
    }
    void SelectBlock(const ScoreAddress& anchor, const ScoreAddress& end)
    {
        view->GetPrevSelection() = view->GetSelection();
        view->GetSelection().SetAnchor(anchor);
        view->GetSelection().SetEnd(end);
        view->GetSelection().SetBlock(true);
        view->UpdateSelectionDisplay();
    }
    static constexpr int Eighth = CDurationItem::Quarter + 1;

private:
    bool m_savedBracket = true;
    bool m_savedNumber = true;
};

TEST_F(NoteCommandsTest, RespellingMovesOnlyTheSelectedHeadAndRefusesWhatCannotBeSpelt)
{
    AddChords(CDurationItem::Quarter, 2);
    ChordAt(2)->GetHead(0).SetAlteration(1);  // C sharp in C major
    SelectHead(2, 0);
    EXPECT_EQ(State(ID_RESPELL_UP), 0);

    Command(ID_RESPELL_UP);  // Alt+Left: the next name up
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), 1);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetAlteration(), -1);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(LastStep(), "Swap enharmonics");

    // D flat has no spelling further up: refused, nothing recorded.
    Command(ID_RESPELL_UP);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), 1);
    EXPECT_EQ(Steps(), 1);
    // The key's own spelling respells nothing.
    Command(ID_RESPELL_BY_KEY);
    EXPECT_EQ(Steps(), 1);

    Command(ID_RESPELL_DOWN);  // Alt+Right: back to C sharp
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), 0);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetAlteration(), 1);
    EXPECT_EQ(Steps(), 2);

    // A range or a plain cursor: nothing.
    Select(view, 2, 4);
    Command(ID_RESPELL_UP);
    CursorAt(2);
    Command(ID_RESPELL_DOWN);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetAlteration(), 1);
    EXPECT_EQ(Steps(), 2);

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), 1);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetAlteration(), -1);
}

TEST_F(NoteCommandsTest, EnharmonicChangeSwitchesEveryMarkedHeadOrTheSelectedOne)
{
    struct Case {
        int step, alteration, wantStep, wantAlteration;
    };
    const Case cases[] = {
        {0, 0, -1, 1},   // C -> B sharp
        {0, 1, 1, -1},   // C sharp -> D flat
        {1, -1, 0, 1},   // D flat -> C sharp
        {2, -1, 1, 1},   // E flat -> D sharp
        {0, 2, 0, 2},    // double sharps stay
    };
    for (const Case& c : cases)
        Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, c.step, c.alteration));
    Relayout();
    Select(view, 2, 2 + int(std::size(cases)));
    EXPECT_EQ(State(ID_ENHARMONIC_CHANGE), 0);
    Command(ID_ENHARMONIC_CHANGE);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CNoteHead& head = ChordAt(2 + int(i))->GetHead(0);
        EXPECT_EQ(head.GetStep(), cases[i].wantStep) << i;
        EXPECT_EQ(head.GetAlteration(), cases[i].wantAlteration) << i;
    }
    EXPECT_EQ(LastStep(), "Swap enharmonics");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), 0);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetAlteration(), 0);

    // One selected head of a two-head chord: only that head switches.
    ChordAt(2)->ToggleHead(2);  // C and E
    Relayout();
    SelectHead(2, 1);
    Command(ID_ENHARMONIC_CHANGE);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetStep(), 0);
    EXPECT_EQ(ChordAt(2)->GetHead(0).GetAlteration(), 0);
    EXPECT_EQ(ChordAt(2)->GetHead(1).GetStep(), 3);  // F flat
    EXPECT_EQ(ChordAt(2)->GetHead(1).GetAlteration(), -1);
}

TEST_F(NoteCommandsTest, TypedDoubleAndHalveChangeOneDotStepAtTheCursorAndWholeValuesOnARange)
{
    AddChords(CDurationItem::Quarter, 2);
    CursorAt(2);
    EXPECT_EQ(State(ID_DOUBLE_NOTE), 0);
    Type(">");
    EXPECT_EQ(ChordAt(2)->GetNoteValue(), CDurationItem::Quarter);
    EXPECT_EQ(ChordAt(2)->GetDots(), 1);
    EXPECT_EQ(LastStep(), "Lengthen note duration");
    CursorAt(3);
    Type("<");
    EXPECT_EQ(ChordAt(3)->GetNoteValue(), Eighth);
    EXPECT_EQ(ChordAt(3)->GetDots(), 1);
    EXPECT_EQ(LastStep(), "Shorten note duration");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(ChordAt(3)->GetNoteValue(), CDurationItem::Quarter);
    EXPECT_EQ(ChordAt(3)->GetDots(), 0);

    // A range doubles; one breve in it stops the whole command.
    Select(view, 2, 4);
    Command(ID_DOUBLE_NOTE);
    EXPECT_EQ(ChordAt(2)->GetNoteValue(), CDurationItem::Quarter - 1);
    EXPECT_EQ(ChordAt(3)->GetNoteValue(), CDurationItem::Quarter - 1);
    const int steps = Steps();
    ChordAt(3)->SetNoteValue(CDurationItem::Breve);
    Relayout();
    Select(view, 2, 4);
    Command(ID_DOUBLE_NOTE);
    EXPECT_EQ(ChordAt(2)->GetNoteValue(), CDurationItem::Quarter - 1);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(NoteCommandsTest, TripletsAreGroupedWithABracketEachAndTakenBackWithTheirBrackets)
{
    struct Case {
        const char* name;
        std::vector<int> values;          // a value of 99: a barline
        std::vector<int> bracketed;       // elements with a bracket
        std::vector<int> anchorOffsets;   // of those brackets
    };
    const Case cases[] = {
        {"six eighths", {Eighth, Eighth, Eighth, Eighth, Eighth, Eighth}, {2, 5}, {2, 2}},
        {"a quarter and an eighth", {CDurationItem::Quarter, Eighth}, {2}, {1}},
        {"a group at a barline", {Eighth, Eighth, Eighth, 99, Eighth, Eighth, Eighth}, {2}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (Voice()->GetCount() > 2)
            delete Voice()->RemoveElementAt(2);
        for (int value : c.values) {
            if (value == 99)
                Voice()->InsertElement(new CBarline());
            else
                Voice()->InsertElement(new CChord(value, 0, 0));
        }
        Relayout();
        const int end = 2 + int(c.values.size());
        Select(view, 2, end);
        EXPECT_EQ(State(ID_TRIPLET), 0);
        Command(ID_TRIPLET);
        EXPECT_EQ(State(ID_TRIPLET), 1);
        EXPECT_EQ(LastStep(), "Triplets");
        size_t found = 0;
        for (int e = 2; e < end; ++e) {
            if (auto* item = dynamic_cast<CDurationItem*>(At(e)))
                EXPECT_TRUE(item->GetTuplet().IsTriplet()) << e;
            const std::vector<CTupletBracketObject*> brackets = BracketsOf(At(e));
            if (brackets.empty())
                continue;
            ASSERT_EQ(brackets.size(), 1u) << e;
            ASSERT_LT(found, c.bracketed.size());
            EXPECT_EQ(e, c.bracketed[found]);
            EXPECT_EQ(brackets[0]->GetAnchorOffset(), c.anchorOffsets[found]) << e;
            EXPECT_EQ(brackets[0]->GetNumber(), 3);
            ++found;
        }
        EXPECT_EQ(found, c.bracketed.size());

        // Again: the regular division, without brackets.
        view->UpdateSelectionDisplay();
        Command(ID_TRIPLET);
        for (int e = 2; e < end; ++e) {
            if (auto* item = dynamic_cast<CDurationItem*>(At(e)))
                EXPECT_EQ(item->GetTuplet().GetByte(), 0) << e;
            EXPECT_TRUE(BracketsOf(At(e)).empty()) << e;
        }
        // One undo brings the triplets and their brackets back.
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(BracketsOf(At(2)).size(), 1u);
        EXPECT_TRUE(static_cast<CDurationItem*>(At(2))->GetTuplet().IsTriplet());
    }
}

TEST_F(NoteCommandsTest, TripletFlagsOffGiveBracketsWithoutLineOrNumber)
{
    AddChords(Eighth, 3);
    GetMainApp().m_bNoteObjOptA = false;
    Select(view, 2, 5);
    Command(ID_TRIPLET);
    ASSERT_EQ(BracketsOf(At(2)).size(), 1u);
    EXPECT_EQ(BracketsOf(At(2))[0]->GetPlacement(), CTupletBracketObject::placeNone);
    EXPECT_EQ(BracketsOf(At(2))[0]->GetNumber(), 3);
    Command(ID_EDIT_UNDO);
    // Both off: triplets without any bracket object.
    GetMainApp().m_bNoteObjOptB = false;
    Select(view, 2, 5);
    Command(ID_TRIPLET);
    EXPECT_TRUE(static_cast<CDurationItem*>(At(2))->GetTuplet().IsTriplet());
    EXPECT_TRUE(BracketsOf(At(2)).empty());
}

TEST_F(NoteCommandsTest, TripletsAcrossStavesHaveNoBracketsAndTakeTheOnesOfEachStaveBack)
{
    AddChords(Eighth, 3);
    AddSecondStaff(3);
    // Undo puts back other system objects: the lower voice is looked up
    // each time.
    auto lower = [&] { return score->GetVoice(0, 1, 0); };
    const int lowerEnd = lower()->GetCount();
    const int lowerFirst = lowerEnd - 3;

    // A block over both staves: tuplets, no brackets.
    SelectBlock({0, 0, 0, 2}, {0, 1, 0, lowerEnd});
    Command(ID_TRIPLET);
    EXPECT_TRUE(static_cast<CDurationItem*>(At(2))->GetTuplet().IsTriplet());
    EXPECT_TRUE(static_cast<CDurationItem*>(lower()->GetAt(lowerFirst))->GetTuplet().IsTriplet());
    EXPECT_TRUE(BracketsOf(At(2)).empty());
    EXPECT_TRUE(BracketsOf(lower()->GetAt(lowerFirst)).empty());
    Command(ID_EDIT_UNDO);

    // Each stave on its own: brackets. Then the block over both takes the
    // triplets back, and every one of those brackets with them.
    view->GetSelection().SetBlock(false);
    Select(view, 2, 5);
    Command(ID_TRIPLET);
    view->GetPrevSelection() = view->GetSelection();
    view->GetSelection().GetAnchor().Set(0, 1, 0, lowerFirst);
    view->GetSelection().GetEnd().Set(0, 1, 0, lowerEnd);
    view->UpdateSelectionDisplay();
    Command(ID_TRIPLET);
    ASSERT_EQ(BracketsOf(At(2)).size(), 1u);
    ASSERT_EQ(BracketsOf(lower()->GetAt(lowerFirst)).size(), 1u);
    SelectBlock({0, 0, 0, 2}, {0, 1, 0, lowerEnd});
    EXPECT_EQ(State(ID_TRIPLET), 1);
    Command(ID_TRIPLET);
    EXPECT_EQ(static_cast<CDurationItem*>(At(2))->GetTuplet().GetByte(), 0);
    EXPECT_TRUE(BracketsOf(At(2)).empty());
    EXPECT_TRUE(BracketsOf(lower()->GetAt(lowerFirst)).empty());
}

TEST_F(NoteCommandsTest, TheBeamDialogEditsTheFirstChordOfTheGroupAtTheCursor)
{
    AddChords(Eighth, 4);
    int first = 0, last = 0;
    ASSERT_TRUE(Voice()->FindBeamGroup(4, first, last));
    ASSERT_EQ(first, 2);
    static_cast<CDurationItem*>(At(2))->SetBeamShift(5);
    static_cast<CDurationItem*>(At(2))->SetBeamSlopeChange(-3);
    CursorAt(4);
    EXPECT_EQ(State(ID_BEAM_SLOPE), 0);
    std::string shown;
    bool cancel = false;
    SetModalRunner([&](QDialog& dialog) {
        auto& d = dynamic_cast<CDialogX&>(dialog);
        shown = d.GetDlgItemAs<QLineEdit>(1301)->text().toStdString() + " "
                + d.GetDlgItemAs<QLineEdit>(1302)->text().toStdString();
        if (cancel)
            return IDCANCEL;
        d.GetDlgItemAs<QLineEdit>(1301)->setText("7");
        d.GetDlgItemAs<QLineEdit>(1302)->setText("-12");
        return IDOK;
    });
    Command(ID_BEAM_SLOPE);
    EXPECT_EQ(shown, "5 -3");
    EXPECT_EQ(static_cast<CDurationItem*>(At(2))->GetBeamShift(), 7);
    EXPECT_EQ(static_cast<CDurationItem*>(At(2))->GetBeamSlopeChange(), -12);
    EXPECT_EQ(static_cast<CDurationItem*>(At(4))->GetBeamShift(), 0);
    EXPECT_EQ(LastStep(), "Beams-/stem correction");
    const int steps = Steps();
    cancel = true;
    Command(ID_BEAM_SLOPE);
    EXPECT_EQ(shown, "7 -12");
    EXPECT_EQ(Steps(), steps);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(static_cast<CDurationItem*>(At(2))->GetBeamShift(), 5);

    // Not at a beamed note: disabled.
    AddChords(CDurationItem::Quarter, 1);
    CursorAt(6);
    EXPECT_EQ(State(ID_BEAM_SLOPE), -1);
}

TEST_F(NoteCommandsTest, ColourGoesToTheElementsAndTheChosenKindsOfObjectsOnly)
{
    AddChords(CDurationItem::Quarter, 2);
    ChordAt(3)->SetColor(RGB(0, 0, 255));
    auto* slur = new CSlurObject(ChordAt(2));
    ChordAt(2)->AddGraphic(slur);
    auto* text = new CPlainTextObject(ChordAt(2), "p");
    ChordAt(2)->AddGraphic(text);
    const COLORREF slurBefore = slur->GetColor();
    Select(view, 2, 4);
    EXPECT_EQ(State(ID_NOTE_COLOUR), 0);

    // Two colours, confirmed without choosing one: nothing changes.
    bool choose = false;
    bool cancel = false;
    SetModalRunner([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
        auto* colour = dynamic_cast<CDlgPageColor*>(sheet.GetPage(0));
        auto* kinds = dynamic_cast<CDlgPageColorRange*>(sheet.GetPage(1));
        EXPECT_TRUE(colour && colour->m_bMixed);
        EXPECT_TRUE(kinds && kinds->m_nNotes == 1);
        if (cancel)
            return IDCANCEL;
        if (choose) {
            colour->OnColorButton(3);
            sheet.SetActivePage(1);
            kinds->m_nPlainTexts = 1;
            kinds->UpdateData(false);
        }
        return IDOK;
    });
    Command(ID_NOTE_COLOUR);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(ChordAt(3)->GetColor(), RGB(0, 0, 255));
    cancel = true;
    Command(ID_NOTE_COLOUR);
    EXPECT_EQ(Steps(), 0);

    cancel = false;
    choose = true;
    Command(ID_NOTE_COLOUR);
    const COLORREF chosen = StandardColors[3];
    EXPECT_EQ(ChordAt(2)->GetColor(), chosen);
    EXPECT_EQ(ChordAt(3)->GetColor(), chosen);
    const auto* list = ChordAt(2)->GetGraphics();
    ASSERT_TRUE(list);
    for (CGraphicObject* object : list->GetObjects()) {
        if (auto* s = dynamic_cast<CSlurObject*>(object))
            EXPECT_EQ(s->GetColor(), slurBefore);  // slurs were not chosen
        if (auto* t = dynamic_cast<CPlainTextObject*>(object))
            EXPECT_EQ(t->GetFont().GetColor(), chosen);
    }
    EXPECT_EQ(LastStep(), "Colour");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(ChordAt(3)->GetColor(), RGB(0, 0, 255));
}

TEST_F(NoteCommandsTest, TypedRepeatTieAndBreathMarkWorkOnTheElementLeftOfTheCursor)
{
    GetMainApp().m_nNoteValue = Eighth;
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 4));
    Voice()->InsertElement(new CRest(CDurationItem::Quarter - 1));
    Relayout();
    ChordAt(2)->SetTies(true, false);  // a tie ends here

    // '/' after a rest repeats the rest, with the entry value.
    CursorAt(4);
    EXPECT_EQ(State(ID_REPEAT_CHORD), 0);
    EXPECT_EQ(State(ID_TIE), -1);
    Type("/");
    ASSERT_TRUE(RestAt(4));
    EXPECT_EQ(RestAt(4)->GetNoteValue(), Eighth);
    EXPECT_EQ(view->GetSelection().GetEnd().element, 5);
    EXPECT_EQ(LastStep(), "Repeat notes");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Voice()->GetCount(), 4);

    // '=' after a chord that ends a tie: it keeps that tie and gets the
    // outgoing one; the new chord has the entry value and the incoming tie.
    CursorAt(3);
    Type("=");
    ASSERT_TRUE(ChordAt(3));
    EXPECT_TRUE(ChordAt(2)->IsTied(0));
    EXPECT_TRUE(ChordAt(2)->IsTied(1));
    EXPECT_TRUE(ChordAt(3)->IsTied(0));
    EXPECT_FALSE(ChordAt(3)->IsTied(1));
    EXPECT_EQ(ChordAt(3)->GetNoteValue(), Eighth);
    EXPECT_EQ(ChordAt(3)->GetHead(0).GetStep(), 4);
    EXPECT_EQ(LastStep(), "Ties");
    Command(ID_EDIT_UNDO);
    EXPECT_FALSE(ChordAt(2)->IsTied(1));
    EXPECT_TRUE(RestAt(3));

    // '!' gives the element a comma above and right of it.
    CursorAt(3);
    Type("!");
    const CGraphicObjectList* list = ChordAt(2)->GetGraphics();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetObjects().size(), 1u);
    auto* mark = dynamic_cast<CPlainTextObject*>(list->GetObjects().front());
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->GetText(), ",");
    EXPECT_EQ(mark->GetOffset(), CPoint(64, -80));
    EXPECT_EQ(LastStep(), "Breath sign");
    Command(ID_EDIT_UNDO);
    EXPECT_FALSE(ChordAt(2)->GetGraphics() && !ChordAt(2)->GetGraphics()->GetObjects().empty());

    // Nothing left of the cursor but signs: the keys do nothing.
    CursorAt(2);
    const int steps = Steps();
    Type("/=!");
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Voice()->GetCount(), 4);
}

TEST_F(NoteCommandsTest, GraceNotesSetTheirValuesOnChordsOnlyAndTwiceIsOnce)
{
    Voice()->InsertElement(new CChord(CDurationItem::Quarter - 1, 1, 0));
    Voice()->InsertElement(new CRest(CDurationItem::Quarter));
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 2));
    Relayout();
    Select(view, 2, 5);
    EXPECT_EQ(State(ID_GRACE_NOTE), 0);
    Command(ID_GRACE_NOTE);
    EXPECT_EQ(LastStep(), "Acciaccatura");
    const std::vector<uint8_t> once = ScoreBytes(*score);
    for (int e : {2, 4}) {
        const CChord* chord = ChordAt(e);
        EXPECT_EQ(chord->GetStemDirection(), CChord::stemUp) << e;
        EXPECT_EQ(chord->GetTremoloBars(), 1) << e;
        EXPECT_EQ(chord->GetNoteValue(), Eighth) << e;
        EXPECT_TRUE(chord->HasNoValue()) << e;
        EXPECT_TRUE(chord->IsSmall()) << e;
    }
    EXPECT_EQ(RestAt(3)->GetNoteValue(), CDurationItem::Quarter);
    EXPECT_FALSE(RestAt(3)->IsSmall());
    Select(view, 2, 5);
    Command(ID_GRACE_NOTE);
    EXPECT_EQ(ScoreBytes(*score), once);
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(ChordAt(2)->GetNoteValue(), CDurationItem::Quarter - 1);
    EXPECT_FALSE(ChordAt(2)->IsSmall());
}

TEST_F(NoteCommandsTest, PictureOfTripletsBreathMarkAndGraceNotes)
{
    // For a person to look at: six eighths as two bracketed triplets, a
    // half with a breath mark, then two grace notes before
    // a quarter.
    AddChords(Eighth, 6);
    Voice()->InsertElement(new CChord(CDurationItem::Quarter - 1, 0, 3));
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 5));
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 6));
    Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, 2));
    Relayout();
    Select(view, 2, 8);
    Command(ID_TRIPLET);
    CursorAt(9);
    Type("!");
    Select(view, 9, 11);
    Command(ID_GRACE_NOTE);
    CursorAt(0);
    RunIdle();
    view->Invalidate(true);
    const QImage surface = Surface(view);
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    surface.copy(0, 0, 700, 200).save(QString(MELVORA_TEST_OUTPUT_DIR) + "/note-commands.png");
    EXPECT_EQ(BracketsOf(At(2)).size(), 1u);
    EXPECT_EQ(BracketsOf(At(5)).size(), 1u);
}
