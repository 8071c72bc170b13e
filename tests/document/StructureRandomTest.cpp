// Random sequences of structural commands (split, join, deleting voices and
// marked areas of every kind) on a generated score of several staves and
// voices. Each step is undone back to the bytes before it, and redone to the
// bytes after it.
#include "StructureTestSupport.h"

#include "document/actions/SystemActions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

class StructureRandom : public ::testing::TestWithParam<unsigned> {
protected:
    StructureRandom() : rng(GetParam())
    {
        // Five systems of three staves; staff 1 has up to three voices and
        // some voices change key on the way.
        for (int n = 0; n < 5; ++n) {
            for (int v = 1; v < 1 + Pick(3); ++v) {
                CStaff* staff = s.score.GetStaff(n, 1);
                AddBars(*staff->GetVoice(staff->AddVoice(-1, false)), 1 + Pick(3), v);
            }
            CVoice& voice = s.Voice(n, 2);
            voice.InsertElement(new CKeySig(uint8_t(CKey::CMajor + 1 + Pick(3))), 1 + Pick(voice.GetCount()));
            s.score.GetSystem(n)->PlaceStaves();
            s.score.GetSystem(n)->Format();
        }
    }

    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // A random address of a voice with a random element index; false when
    // the score is empty.
    bool PickAddress(ScoreAddress& a)
    {
        if (s.score.GetSystemCount() == 0)
            return false;
        a.system = Pick(s.score.GetSystemCount());
        const CSystem* system = s.score.GetSystem(a.system);
        a.staff = Pick(system->GetStaffCount());
        a.voice = Pick(system->GetStaff(a.staff)->GetVoiceCount());
        a.element = Pick(s.score.GetVoice(a)->GetCount() + 1);
        return true;
    }

    // One command; false when it changed nothing.
    bool RandomCommand(std::string& name)
    {
        const int steps = s.score.GetUndoManager().GetUndoCount();
        ScoreAddress a;
        if (!PickAddress(a)) {
            // Typing into the empty score.
            s.score.SplitSystem(a);
            s.score.AddAction(std::make_unique<CFirstSystemAction>(s.score));
            s.score.CloseUndoStepText(name = "first system");
            return true;
        }
        switch (Pick(9)) {
        case 0:
        case 1: {
            auto action = std::make_unique<CSplitJoinSystemAction>(s.score, false);
            action->m_before.end = a;
            if (!s.score.SplitSystem(a))
                return false;
            action->m_after.end = a;
            s.score.AddAction(std::move(action));
            s.score.CloseUndoStepText(name = "split");
            return true;
        }
        case 2:
        case 3: {
            if (a.system == 0)
                return false;
            auto action = std::make_unique<CJoinSystemsAction>(s.score, a.system);
            if (!s.score.JoinSystems(a))
                return false;
            s.score.AddAction(std::move(action));
            s.score.CloseUndoStepText(name = "join");
            return true;
        }
        case 4:
            s.score.DeleteVoice(a.system, a.staff, a.voice);
            s.score.CloseUndoStepText(name = "delete voice");
            // As the command then does.
            if (CSystem* system = s.score.GetSystem(a.system))
                system->Format();
            s.score.LayoutPages(false);
            break;
        default: {
            ScoreAddress b;
            PickAddress(b);
            // Mostly within one system, where the voice, staff and time
            // kinds arise.
            if (Pick(8) != 0)
                b.system = a.system;
            if (!s.score.GetVoice(b))
                return false;
            CSelection marked = MakeSelection(a, b, Pick(3) == 0);
            name = "delete marked, kind " + std::to_string(marked.GetKind(s.score));
            s.score.DeleteMarkedArea(marked);
            break;
        }
        }
        return s.score.GetUndoManager().GetUndoCount() > steps;
    }

    // Every voice still opens with its clef. A time section that starts at
    // the time signature takes the clef of a voice without one, and a
    // system split off a voice without a clef gets one that its join keeps,
    // so such a step is undone at once and left out.
    bool EveryVoiceHasItsClef() const
    {
        for (int n = 0; n < s.score.GetSystemCount(); ++n)
            for (int st = 0; st < s.score.GetSystem(n)->GetStaffCount(); ++st)
                for (int v = 0; v < s.score.GetStaff(n, st)->GetVoiceCount(); ++v) {
                    const CVoiceItem* first = s.score.GetVoice(n, st, v)->GetAt(0);
                    if (!first || first->GetType() != CVoiceItem::typeClef)
                        return false;
                }
        return true;
    }

    StructureScore s{5, 3, 3};
    std::mt19937 rng;
};

TEST_P(StructureRandom, EveryStepUndoesAndRedoesToTheSameBytes)
{
    std::vector<std::vector<uint8_t>> states{s.Bytes()};
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        std::string name;
        if (RandomCommand(name)) {
            if (!EveryVoiceHasItsClef()) {
                ASSERT_TRUE(s.Undo()) << name;
                ASSERT_EQ(s.Bytes(), states.back()) << "undo of " << name;
                continue;
            }
            states.push_back(s.Bytes());
            names.push_back(name);
        }
    }
    ASSERT_EQ(int(names.size()), s.score.GetUndoManager().GetUndoCount());
    ASSERT_GE(names.size(), 10u);

    for (size_t i = names.size(); i-- > 0;) {
        ASSERT_TRUE(s.Undo()) << names[i];
        ASSERT_EQ(s.Bytes(), states[i]) << "undo of step " << i << ", " << names[i];
    }
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(s.Redo()) << names[i];
        ASSERT_EQ(s.Bytes(), states[i + 1]) << "redo of step " << i << ", " << names[i];
    }
}

// With bar numbers shown, every step, undo and redo leaves the numbers a
// load of the saved score would give.
TEST_P(StructureRandom, BarNumbersAreThoseOfAFreshLoadAfterEveryStep)
{
    s.score.m_bShowBarNumbers = 1;
    s.score.RenumberBars();
    auto numbers = [](Score& score) {
        // The idle work's format of the active system first.
        score.SetActiveSystem(-1, 0);
        std::vector<int> first;
        for (const CSystem* system : score.GetSystems())
            first.push_back(system->GetFirstBarNumber());
        return first;
    };
    auto expectFresh = [&](const std::string& when) {
        Score loaded;
        ASSERT_TRUE(LoadBytes(loaded, s.Bytes()));
        EXPECT_EQ(numbers(s.score), numbers(loaded)) << when;
    };
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        std::string name;
        if (!RandomCommand(name))
            continue;
        ++steps;
        expectFresh(name);
    }
    for (int i = steps; i-- > 0;) {
        ASSERT_TRUE(s.Undo());
        expectFresh("undo " + std::to_string(i));
    }
    for (int i = 0; i < steps; ++i) {
        ASSERT_TRUE(s.Redo());
        expectFresh("redo " + std::to_string(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StructureRandom, ::testing::Range(1u, 13u));

}  // namespace
