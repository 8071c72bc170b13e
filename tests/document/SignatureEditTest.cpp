// Element insertion and removal at an address, and setting the clef, key and
// time signature in force, each undoable as one step.
#include "ScoreTestSupport.h"

#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"

#include <string>
#include <vector>

namespace {

constexpr uint8_t NoClef = Score::NoClefChange;
constexpr uint8_t NoKey = Score::NoKeyChange;
constexpr uint32_t NoMeter = Score::NoMeterChange;

// One system, one staff, one voice starting with a treble clef and holding
// the elements a test gives.
class SignatureScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(score.OnNewDocument());
        while (score.GetSystemCount() > 0)
            delete score.RemoveSystemAt(0);
        score.InsertSystemAt(0, MakeSystem(score, 1));
        score.ClearUndo();
    }

    CStaff* Staff() { return score.GetSystem(0)->GetStaff(0); }
    CVoice* Voice() { return Staff()->GetVoice(0); }

    // The voice's element kinds: C clef, K key signature, T time
    // signature, n chord.
    std::string Kinds()
    {
        std::string kinds;
        for (int i = 0; i < Voice()->GetCount(); ++i) {
            switch (Voice()->GetAt(i)->GetType()) {
            case CVoiceItem::typeClef: kinds += 'C'; break;
            case CVoiceItem::typeKeySig: kinds += 'K'; break;
            case CVoiceItem::typeTimeSig: kinds += 'T'; break;
            default: kinds += 'n'; break;
            }
        }
        return kinds;
    }

    void Append(CVoiceItem* element) { Voice()->InsertElement(element); }
    void AppendChords(int count)
    {
        for (int i = 0; i < count; ++i)
            Append(new CChord);
    }
    // Start times come from the format, as in the program.
    void Format() { score.GetSystem(0)->Format(); }

    void Set(int element, uint8_t clef, uint8_t key, uint32_t meter)
    {
        ScoreAddress a;
        a.element = element;
        score.SetSignaturesAt(a, clef, key, meter);
        score.CloseUndoStepText("Clef/key/time signature");
        cursor = a;
    }
    void Undo()
    {
        ScoreAddress c;
        ASSERT_TRUE(score.Undo(c));
    }
    void Redo()
    {
        ScoreAddress c;
        ASSERT_TRUE(score.Redo(c));
    }

    ScopedScoreFolder folder;
    Score score;
    ScoreAddress cursor;
};

}  // namespace

TEST_F(SignatureScore, InsertMovesOnAndRemoveUndoes)
{
    ASSERT_EQ(Kinds(), "C");
    ScoreAddress a;
    a.element = 1;
    ASSERT_TRUE(score.InsertElementAt(a, new CChord));
    EXPECT_EQ(a.element, 2);
    ASSERT_TRUE(score.InsertElementAt(a, new CChord));
    EXPECT_EQ(a.element, 3);
    score.CloseUndoStepText("Insert note");
    EXPECT_EQ(Kinds(), "Cnn");

    // Removing past the end or in a voice that does not exist records
    // nothing and leaves the voice alone.
    ScoreAddress bad;
    bad.element = 7;
    EXPECT_FALSE(score.RemoveElementAt(bad));
    bad.Set(0, 0, 3, 0);
    EXPECT_FALSE(score.RemoveElementAt(bad));
    bad.Set(4, 0, 0, 0);
    ScoreAddress bad2 = bad;
    EXPECT_FALSE(score.InsertElementAt(bad2, new CChord));

    ScoreAddress first;
    ASSERT_TRUE(score.RemoveElementAt(first));
    score.CloseUndoStepText("Delete");
    EXPECT_EQ(Kinds(), "nn");
    Undo();
    EXPECT_EQ(Kinds(), "Cnn");
    Undo();
    EXPECT_EQ(Kinds(), "C");
}

TEST_F(SignatureScore, KeyInForceAwayFromStartRemovesTheSignatureThere)
{
    AppendChords(2);
    Append(new CKeySig(9));
    AppendChords(1);
    Format();
    const std::vector<uint8_t> before = ScoreBytes(score);

    Set(3, NoClef, CKey::CMajor, NoMeter);
    EXPECT_EQ(Kinds(), "Cnnn");
    EXPECT_EQ(cursor.element, 3);
    Undo();
    EXPECT_EQ(Kinds(), "CnnKn");
    EXPECT_EQ(ScoreBytes(score), before);
}

TEST_F(SignatureScore, KeyInForceWithoutSignatureDoesNothing)
{
    AppendChords(3);
    Format();
    const std::vector<uint8_t> before = ScoreBytes(score);
    Set(2, NoClef, CKey::CMajor, NoMeter);
    EXPECT_EQ(ScoreBytes(score), before);
    // All three none: nothing at all, not even at the start.
    Set(0, NoClef, NoKey, NoMeter);
    Set(0, 0x0D, NoKey, 0x27FFF);  // shape 5 and numerator 0x7FFF are none too
    EXPECT_EQ(ScoreBytes(score), before);
}

TEST_F(SignatureScore, KeyAwayFromStartIsChangedOrInserted)
{
    AppendChords(2);
    Append(new CKeySig(9));
    AppendChords(2);
    Format();
    Set(3, NoClef, 5, NoMeter);
    ASSERT_EQ(Kinds(), "CnnKnn");
    EXPECT_EQ(static_cast<CKeySig*>(Voice()->GetAt(3))->GetCode().GetCode(), 5);
    Set(5, NoClef, 10, NoMeter);
    ASSERT_EQ(Kinds(), "CnnKnKn");
    EXPECT_EQ(static_cast<CKeySig*>(Voice()->GetAt(5))->GetCode().GetCode(), 10);
    Undo();
    Undo();
    EXPECT_EQ(Kinds(), "CnnKnn");
    EXPECT_EQ(static_cast<CKeySig*>(Voice()->GetAt(3))->GetCode().GetCode(), 9);
}

TEST_F(SignatureScore, TimeAtStartGoesAfterClefAndSetsStaffMeter)
{
    AppendChords(7);
    Format();
    const uint32_t oldMeter = Staff()->GetMeter().GetWord();
    ASSERT_EQ(oldMeter, CMeter::DefaultWord);
    const int oldBars = score.GetSystem(0)->GetBarCount();
    const std::vector<uint8_t> before = ScoreBytes(score);

    const CMeter threeFour(3, 2);
    Set(0, NoClef, NoKey, threeFour.GetWord());
    ASSERT_EQ(Kinds(), "CTnnnnnnn");
    EXPECT_EQ(static_cast<CTimeSig*>(Voice()->GetAt(1))->GetCode().GetWord(), threeFour.GetWord());
    EXPECT_EQ(Staff()->GetMeter().GetWord(), threeFour.GetWord());
    score.GetSystem(0)->Format();
    const int newBars = score.GetSystem(0)->GetBarCount();
    ASSERT_NE(newBars, oldBars);

    // The meter is part of the step: undo takes back the signature, the
    // staff's meter and so the bars it drives.
    Undo();
    EXPECT_EQ(Kinds(), "Cnnnnnnn");
    EXPECT_EQ(Staff()->GetMeter().GetWord(), oldMeter);
    score.GetSystem(0)->Format();
    EXPECT_EQ(score.GetSystem(0)->GetBarCount(), oldBars);
    EXPECT_EQ(ScoreBytes(score), before);

    Redo();
    EXPECT_EQ(Kinds(), "CTnnnnnnn");
    EXPECT_EQ(Staff()->GetMeter().GetWord(), threeFour.GetWord());
    score.GetSystem(0)->Format();
    EXPECT_EQ(score.GetSystem(0)->GetBarCount(), newBars);
}

TEST_F(SignatureScore, ClefKeyAndTimeTogetherKeepTheirOrder)
{
    AppendChords(4);
    Format();
    const CClefCode bass(CClefCode::fClef, 1, 1);
    const CMeter sixEight(6, 3);
    Set(2, bass.GetCode(), 9, sixEight.GetWord());
    ASSERT_EQ(Kinds(), "CnCKTnnn");
    EXPECT_EQ(static_cast<CClef*>(Voice()->GetAt(2))->GetCode().GetCode(), bass.GetCode());
    EXPECT_EQ(static_cast<CKeySig*>(Voice()->GetAt(3))->GetCode().GetCode(), 9);
    EXPECT_EQ(static_cast<CTimeSig*>(Voice()->GetAt(4))->GetCode().GetWord(), sixEight.GetWord());
    // Away from the start the staff's own meter stays.
    EXPECT_EQ(Staff()->GetMeter().GetWord(), CMeter::DefaultWord);

    // The same values again at the same place: all three are redundant
    // against what is in force before them and go.
    Format();
    ScoreAddress a;
    a.element = 2;
    score.SetSignaturesAt(a, CClefCode::TrebleCode, CKey::CMajor, CMeter::DefaultWord);
    score.CloseUndoStepText("Clef/key/time signature");
    EXPECT_EQ(Kinds(), "Cnnnn");
    EXPECT_EQ(a.element, 2);
    Undo();
    EXPECT_EQ(Kinds(), "CnCKTnnn");
    Undo();
    EXPECT_EQ(Kinds(), "Cnnnn");
}

TEST_F(SignatureScore, ChangingSignaturesAtThePosition)
{
    AppendChords(2);
    Append(new CClef(CClefCode::TrebleCode));
    Append(new CTimeSig(CMeter(3, 2).GetWord()));
    AppendChords(2);
    Format();
    const CClefCode alto(CClefCode::cClef, 2, 1);
    // A key goes between the clef and the time signature.
    Set(3, alto.GetCode(), 8, CMeter(5, 2).GetWord());
    ASSERT_EQ(Kinds(), "CnnCKTnn");
    EXPECT_EQ(static_cast<CClef*>(Voice()->GetAt(3))->GetCode().GetCode(), alto.GetCode());
    EXPECT_EQ(static_cast<CTimeSig*>(Voice()->GetAt(5))->GetCode().GetNumerator(), 5);
    Undo();
    ASSERT_EQ(Kinds(), "CnnCTnn");
    EXPECT_EQ(static_cast<CTimeSig*>(Voice()->GetAt(4))->GetCode().GetNumerator(), 3);
}
