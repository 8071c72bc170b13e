// Random element and signature edits through the document's commands: each
// step undone gives the file bytes from before it, and redoing them all
// gives the final bytes again.
#include "ScoreTestSupport.h"

#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"

#include <random>
#include <string>
#include <vector>

namespace {

// Each parameter value is the seed of one run. The score is small, two systems of two staves, so
// that random edits often meet at the same places.
class SignatureRandom : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(score.OnNewDocument());
        while (score.GetSystemCount() > 0)
            delete score.RemoveSystemAt(0);
        for (int n = 0; n < 2; ++n) {
            CSystem* system = MakeSystem(score, 2);
            score.InsertSystemAt(n, system);
            for (int s = 0; s < 2; ++s) {
                CVoice* voice = system->GetStaff(s)->GetVoice(0);
                // Two chords and a rest, twice over. The cast gives both branches of the
                // conditional one pointer type, as CRest* and CChord* do not convert to each
                // other.
                for (int i = 0; i < 6; ++i)
                    voice->InsertElement(i % 3 == 2 ? static_cast<CVoiceItem*>(new CRest) : new CChord);
            }
        }
        // The building of the score must not be undoable: the test expects Undo to fail once its
        // own steps are used up.
        score.ClearUndo();
        Settle();
    }

    // What the idle work would do after every command.
    void Settle()
    {
        // Formatting sets values such as start times, so it has to come before each byte
        // comparison; otherwise equal scores could differ by their layout alone.
        for (CSystem* system : score.GetSystems())
            system->Format();
    }

    ScoreAddress RandomAddress(std::mt19937& rng)
    {
        ScoreAddress a;
        a.system = int(rng() % 2);
        a.staff = int(rng() % 2);
        const CVoice* voice = score.GetSystem(a.system)->GetStaff(a.staff)->GetVoice(0);
        // The count itself is allowed: with 7 elements the result is 0 to 7. Position 7 is the
        // end, where an insertion works but a removal finds nothing and records no step.
        a.element = int(rng() % unsigned(voice->GetCount() + 1));
        return a;
    }

    // One random command; its name for the failure messages.
    std::string Step(std::mt19937& rng)
    {
        ScoreAddress a = RandomAddress(rng);
        // Insertion and removal each get one case in six, signatures the other four.
        switch (rng() % 6) {
        case 0:
            score.InsertElementAt(a, new CChord(CChord::Quarter, 0, int(rng() % 7)));
            score.CloseUndoStepText("Insert note");
            return "insert";
        case 1:
            score.RemoveElementAt(a);
            score.CloseUndoStepText("Delete");
            return "remove";
        default: {
            // The first entry of each table means no change, so a command may set one, two, three
            // or none of the signatures. In the meters 0x30006 is 6/8 and 0x10002 is 2/2.
            static constexpr uint8_t clefs[] = {Score::NoClefChange, CClefCode::TrebleCode, 0x0A, 0x51, 0x4A};
            static constexpr uint8_t keys[] = {Score::NoKeyChange, 7, 5, 9, 12};
            static constexpr uint32_t meters[] = {Score::NoMeterChange, 0x20004, 0x20003, 0x30006, 0x10002};
            const uint8_t clef = clefs[rng() % 5];
            const uint8_t key = keys[rng() % 5];
            const uint32_t meter = meters[rng() % 5];
            score.SetSignaturesAt(a, clef, key, meter);
            score.CloseUndoStepText("Clef/key/time signature");
            return "signatures " + std::to_string(clef) + "/" + std::to_string(key) + "/" + std::to_string(meter) +
                   " at " + std::to_string(a.system) + "." + std::to_string(a.staff) + "." +
                   std::to_string(a.element);
        }
        }
    }

    ScopedScoreFolder folder;
    Score score;
};

}  // namespace

TEST_P(SignatureRandom, UndoAllAndRedoAllGiveTheSameBytes)
{
    std::mt19937 rng(GetParam());
    // The bytes after each recorded step; a command that recorded nothing
    // must have changed nothing.
    std::vector<std::vector<uint8_t>> states{ScoreBytes(score)};
    std::vector<std::string> names{"start"};
    for (int i = 0; i < 40; ++i) {
        // The undo index tells whether the command recorded a step, which its name alone cannot.
        const int before = score.GetUndoManager().GetCurrentIndex();
        const std::string name = Step(rng);
        Settle();
        std::vector<uint8_t> now = ScoreBytes(score);
        if (score.GetUndoManager().GetCurrentIndex() == before) {
            ASSERT_EQ(now, states.back()) << name << " changed the score without a step";
            continue;
        }
        states.push_back(std::move(now));
        // Kept parallel to states: names[i] is the command that led from states[i - 1] to
        // states[i].
        names.push_back(name);
    }
    // Guards against a run that proves nothing: with the start state included, more than 10 states
    // means at least 10 recorded steps out of 40 commands.
    ASSERT_GT(states.size(), 10u);

    ScoreAddress cursor;
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(score.Undo(cursor));
        Settle();
        // An ASSERT stops at the first mismatch, since each later state builds on this one.
        ASSERT_EQ(ScoreBytes(score), states[i - 1]) << "undo of " << names[i];
    }
    // The undo list must now be empty, so no command left an extra step behind.
    EXPECT_FALSE(score.Undo(cursor));
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(score.Redo(cursor));
        Settle();
        ASSERT_EQ(ScoreBytes(score), states[i]) << "redo of " << names[i];
    }
}

// The range leaves out its end, so the seeds are 1 to 12. The standard fixes the output of
// mt19937, so a failing seed repeats the same numbers.
INSTANTIATE_TEST_SUITE_P(Seeds, SignatureRandom, ::testing::Range(1u, 13u));
