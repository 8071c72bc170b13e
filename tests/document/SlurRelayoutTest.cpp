// Slurs and tuplet brackets follow their notes at every re-layout: when a
// note they span moves (transposed, respelled), the next format fits them
// again; while the notes stay, a format leaves the points alone (a file's
// or a hand-shaped curve is kept), as do the adjust flags when off and the
// slur's keep-shape bit. Undo of the move brings the fitted points back.
#include "ScoreTestSupport.h"

#include "document/actions/ElementActions.h"
#include "graphics/GeometryHelpers.h"
#include "graphics/NoteSpan.h"
#include "graphics/SlurObject.h"
#include "graphics/TupletBracketObject.h"
#include "model/app/AdaptFlags.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

using Points = std::array<CPoint, 4>;

Points PointsOf(const CSlurObject& slur)
{
    return {slur.GetPoint(0), slur.GetPoint(1), slur.GetPoint(2), slur.GetPoint(3)};
}

class SlurRelayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        score.OnNewDocument();
        for (int i = 0; i < 6; ++i) {
            notes[i] = new CChord(CDurationItem::Quarter, 0, i % 3, 0);
            Voice().InsertElement(notes[i]);
        }
        slur = new CSlurObject;
        notes[0]->AddGraphic(slur);
        slur->SetAnchorOffset(2);
        bracket = new CTupletBracketObject;
        notes[3]->AddGraphic(bracket);
        bracket->SetAnchorOffset(2);
        Format();
        // As the insert command does.
        slur->AdaptToNotes();
        bracket->AdaptToNotes();
    }
    void TearDown() override { g_bAdjustSlurs = g_bAdjustTupletBrackets = true; }

    CVoice& Voice() { return *score.GetSystems()[0]->GetStaff(0)->GetVoice(0); }
    void Format() { score.GetSystems()[0]->Format(); }
    // What fitting the slur to its notes as they now stand gives.
    Points Fitted() const
    {
        NoteFitInput input;
        EXPECT_TRUE(CollectSpannedNotes(*slur, input));
        Points p;
        input.FitSlur(p[0], p[1], p[2], p[3]);
        return p;
    }
    // The middle note an octave higher, recorded as an edit of the element.
    void RaiseMiddleNote()
    {
        score.AddAction(
            std::make_unique<CReplaceElementAction>(score, &Voice(), notes[1], Voice().IndexOf(notes[1])));
        ASSERT_TRUE(notes[1]->CanTransposeBySemitones(12));
        notes[1]->TransposeBySemitones(12);
        score.CloseUndoStepText("Transposition");
        Format();
    }

    ScopedScoreFolder folder;
    Score score;
    CChord* notes[6] = {};
    CSlurObject* slur = nullptr;
    CTupletBracketObject* bracket = nullptr;
};

TEST_F(SlurRelayout, FormatWithUnmovedNotesKeepsTheSlursOwnPoints)
{
    // Points as a file or a drag left them: the format of an unrelated
    // change does not refit them.
    const Points shaped = {CPoint(-20, 40), CPoint(60, 150), CPoint(-60, 150), CPoint(20, 40)};
    for (int i = 0; i < 4; ++i)
        slur->SetPoint(i, shaped[size_t(i)]);
    Format();
    Format();
    EXPECT_EQ(PointsOf(*slur), shaped);
}

TEST_F(SlurRelayout, SlurFollowsAMovedNoteAtTheNextFormatAndUndoRestoresIt)
{
    const Points before = PointsOf(*slur);
    ASSERT_EQ(before, Fitted());
    const std::pair<int, int> extent(notes[1]->GetTop(), notes[1]->GetBottom());
    RaiseMiddleNote();
    // The format measured the raised note before the slur fitted to it.
    EXPECT_NE(std::make_pair(notes[1]->GetTop(), notes[1]->GetBottom()), extent);
    EXPECT_EQ(PointsOf(*slur), Fitted());
    EXPECT_NE(PointsOf(*slur), before);

    ScoreAddress cursor;
    ASSERT_TRUE(score.Undo(cursor));
    EXPECT_EQ(PointsOf(*slur), before);
}

TEST_F(SlurRelayout, AdjustFlagsAndTheKeepShapeBitHoldTheObjectsStill)
{
    struct Case {
        const char* what;
        bool adjustSlurs;
        bool adjustBrackets;
        bool keepShape;
        bool slurMoves;
        bool bracketMoves;
    };
    const Case cases[] = {
        {"both flags on", true, true, false, true, true},
        {"slurs off", false, true, false, false, true},
        {"brackets off", true, false, false, true, false},
        {"slur keeps its shape", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_bAdjustSlurs = c.adjustSlurs;
        g_bAdjustTupletBrackets = c.adjustBrackets;
        slur->SetDashFlags(100 | (c.keepShape ? CSlurObject::NoAdaptBit : 0));
        const Points slurBefore = PointsOf(*slur);
        const CPoint bracketBefore = bracket->GetStart();
        // Move the first note of each, an octave up, then back down.
        for (CChord* note : {notes[0], notes[3]})
            note->TransposeBySemitones(12);
        Format();
        EXPECT_EQ(PointsOf(*slur) != slurBefore, c.slurMoves);
        EXPECT_EQ(bracket->GetStart() != bracketBefore, c.bracketMoves);
        for (CChord* note : {notes[0], notes[3]})
            note->TransposeBySemitones(-12);
        Format();
    }
}

TEST_F(SlurRelayout, BracketFollowsTheStemOfItsFirstNote)
{
    // Low notes have their stems up: the bracket stands above them, two
    // line distances over the stem's end.
    for (int i = 3; i < 6; ++i)
        notes[i]->TransposeBySemitones(-12);
    Format();
    ASSERT_TRUE(notes[3]->IsStemUp());
    EXPECT_EQ(bracket->GetPlacement(), CTupletBracketObject::placeAbove);
    EXPECT_EQ(bracket->GetStart(), CPoint(0, notes[3]->GetTop() - 64));
    // High notes turn the stems down and the bracket below.
    for (int i = 3; i < 6; ++i)
        notes[i]->TransposeBySemitones(24);
    Format();
    ASSERT_FALSE(notes[3]->IsStemUp());
    EXPECT_EQ(bracket->GetPlacement(), CTupletBracketObject::placeBelow);
    EXPECT_EQ(bracket->GetStart(), CPoint(0, notes[3]->GetBottom() + 64));
}

}  // namespace
