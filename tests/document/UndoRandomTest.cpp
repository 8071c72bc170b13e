// Random sequences of edits on a generated score, each recorded as the
// commands record it; undoing everything gives the starting bytes back, and
// redoing everything the final ones. Run under the sanitizers by
// scripts/asan.sh.
#include "tests/document/UndoActionsSupport.h"

#include <random>
#include <string>

namespace {

// Drives a score with pseudo-random edits and checks that its history can carry the saved bytes
// back and forth. Each round draws one command and a place for it, changes the score, records the
// matching undo actions and closes them as one step. RandomEdit then answers a name, and the tests
// take a non-empty name to mean one new step, so a branch that records nothing has to answer an
// empty string. All draws come from the shared engine, which each test seeds before its first
// edit. Adding, removing or reordering draws therefore changes what every seed produces.
class UndoRandom : public UndoScoreFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    // Answers 0 to n - 1, so Pick(3) - 1 gives -1, 0 or 1. For n of 0 or less it answers 0 without
    // drawing, which is no valid index into an empty list, so callers test for emptiness first.
    // How the distribution maps engine output to numbers is left to the standard library, so a
    // seed repeats its run only with the same one.
    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int SystemCount() const { return score.GetSystemCount(); }

    // A random voice of the score, with its address; false without one.
    bool PickVoice(ScoreAddress& a)
    {
        // The address is filled level by level, so after a false answer it may hold a system or
        // staff already picked and must not be used.
        if (SystemCount() == 0)
            return false;
        a.system = Pick(SystemCount());
        CSystem* system = score.GetSystems()[size_t(a.system)];
        if (system->GetStaffCount() == 0)
            return false;
        a.staff = Pick(system->GetStaffCount());
        if (system->GetStaff(a.staff)->GetVoiceCount() == 0)
            return false;
        a.voice = Pick(system->GetStaff(a.staff)->GetVoiceCount());
        // Element 0 is set without looking whether the voice holds one; callers that need an
        // existing element test IsEmpty and pick again.
        a.element = 0;
        return true;
    }
    CVoice* VoiceAt(const ScoreAddress& a) const { return Voice(a.system, a.staff, a.voice); }

    // Finds an element of type T somewhere in the score.
    template <class T>
    bool FindSign(ScoreAddress& found)
    {
        // Ten random voices are sampled instead of searching the whole score, so false does not
        // prove that there is no such sign. Within a voice the first match wins, and a failed
        // PickVoice ends the search at once.
        for (int tries = 0; tries < 10; ++tries) {
            ScoreAddress a;
            if (!PickVoice(a))
                return false;
            CVoice* v = VoiceAt(a);
            for (int i = 0; i < v->GetCount(); ++i)
                if (dynamic_cast<T*>(v->GetAt(i))) {
                    found = a;
                    found.element = i;
                    return true;
                }
        }
        return false;
    }

    // Half of the draws give a chord, since 2 and 3 both reach the default, and a quarter each a
    // rest or a key signature. The object comes from new and is not kept here; it goes straight to
    // the call that inserts it.
    CVoiceItem* RandomElement()
    {
        switch (Pick(4)) {
        case 0: return new CRest(Pick(5), Pick(2));
        case 1: return new CKeySig(uint8_t(Pick(15)));
        default: return new CChord(Pick(6), Pick(2), Pick(15) - 7, Pick(3) - 1);
        }
    }

    void Close(const char* name) { score.CloseUndoStepText(name); }

    // One random command; answers its name, empty when it did nothing.
    std::string RandomEdit()
    {
        ScoreAddress a;
        // Values 19 and 27 have no label and fall to the default, so "info" comes up twice in 28
        // draws, as does "insert" with its two labels. A new case 19 would take one of those
        // draws.
        switch (Pick(28)) {
        case 0:
        case 1: {
            if (!PickVoice(a))
                return {};
            // The + 1 allows the position behind the last element, which is also the only one in
            // an empty voice. Removing uses the plain count, because there the element has to
            // exist.
            a.element = Pick(VoiceAt(a)->GetCount() + 1);
            // DoAction applies the action and records it. When it fails no step is open, so
            // leaving without a close is correct.
            if (!score.DoAction(std::make_unique<CInsertElementAction>(score, VoiceAt(a), a, RandomElement())))
                return {};
            Close("insert");
            return "insert";
        }
        case 2: {
            if (!PickVoice(a) || VoiceAt(a)->IsEmpty())
                return {};
            a.element = Pick(VoiceAt(a)->GetCount());
            if (!score.DoAction(std::make_unique<CRemoveElementAction>(score, VoiceAt(a), a)))
                return {};
            Close("remove");
            return "remove";
        }
        case 3: {
            if (!PickVoice(a) || VoiceAt(a)->IsEmpty())
                return {};
            const int first = Pick(VoiceAt(a)->GetCount());
            // The range gets at least one element and ends no later than the count: with 5
            // elements and first 3, Pick(2) gives 0 or 1 and end becomes 4 or 5.
            const int end = first + 1 + Pick(VoiceAt(a)->GetCount() - first);
            auto action = std::make_unique<CDeleteElementsAction>(score, VoiceAt(a), first, end);
            ScoreAddress anchor = a;
            // AddAction records a change already made and does not run it, so the action is run by
            // hand first. It gets a copy of the address because Redo may move the cursor passed to
            // it.
            action->Redo(anchor, false);
            score.AddAction(std::move(action));
            Close("delete range");
            return "delete range";
        }
        case 4: {
            if (!PickVoice(a))
                return {};
            CSelection selection;
            selection.SetAnchor(a);
            ScoreAddress b = a;
            b.system = std::min(SystemCount() - 1, a.system + Pick(3));
            selection.SetEnd(b);
            // Recorded while the systems are still unchanged; the edits below must stay between
            // this line and the close. They touch the first voice of the first staff in each
            // system of the span, whichever voice was picked.
            score.AddAction(std::make_unique<CReplaceSystemsAction>(score, selection));
            for (int s = a.system; s <= b.system; ++s) {
                CVoice* v = Voice(s, 0, 0);
                v->SetStemMode(Pick(3) - 1);
                v->InsertElement(RandomElement(), Pick(v->GetCount() + 1));
                score.GetSystems()[size_t(s)]->Format();
            }
            Close("replace systems");
            return "replace systems";
        }
        case 5: {
            if (!PickVoice(a))
                return {};
            CSelection before;
            before.SetEnd(a);
            // Built before the edit but added after it, once the selection to restore on redo is
            // filled in. The removed element belongs to the caller, hence the delete.
            auto action = std::make_unique<CReplaceSystemAction>(score, a.system, before);
            CVoice* v = VoiceAt(a);
            if (!v->IsEmpty())
                delete v->RemoveElementAt(Pick(v->GetCount()));
            score.GetSystems()[size_t(a.system)]->Format();
            action->m_after.end = a;
            score.AddAction(std::move(action));
            Close("replace system");
            return "replace system";
        }
        case 6: {
            if (SystemCount() < 2)
                return {};
            // System 0 is left out, as in the join command further down: with 3 systems n is 1 or
            // 2. The action has to be built before JoinByHand changes the systems.
            const int n = 1 + Pick(SystemCount() - 1);
            auto action = std::make_unique<CJoinSystemsAction>(score, n);
            JoinByHand(score, n);
            score.AddAction(std::move(action));
            Close("join");
            return "join";
        }
        case 7: {
            // Two voices are required so that the staff keeps one. The next two commands do the
            // same for staves and systems.
            if (!PickVoice(a) || Staff(a.system, a.staff)->GetVoiceCount() < 2)
                return {};
            score.AddAction(std::make_unique<CRemoveVoiceAction>(score, Staff(a.system, a.staff), a.voice));
            Close("remove voice");
            return "remove voice";
        }
        case 8: {
            if (!PickVoice(a) || score.GetSystems()[size_t(a.system)]->GetStaffCount() < 2)
                return {};
            score.AddAction(std::make_unique<CRemoveStaffAction>(score, score.GetSystems()[size_t(a.system)], a.staff));
            Close("remove staff");
            return "remove staff";
        }
        case 9: {
            if (SystemCount() < 2)
                return {};
            score.AddAction(std::make_unique<CRemoveSystemAction>(score, Pick(SystemCount())));
            Close("remove system");
            return "remove system";
        }
        case 10: {
            if (SystemCount() == 0)
                return {};
            const int at = Pick(SystemCount() + 1);
            CSystem* copy = score.GetSystems()[size_t(Pick(SystemCount()))]->Clone();
            // The action is given only the index, so the copy is inserted, placed and formatted
            // before the action is built. An index equal to the count appends.
            score.InsertSystemAt(at, copy);
            copy->PlaceStaves();
            copy->Format();
            score.AddAction(std::make_unique<CInsertSystemAction>(score, at));
            Close("insert system");
            return "insert system";
        }
        case 11: {
            if (!FindSign<CClef>(a))
                return {};
            CClefCode code;
            code.SetStandard(Pick(4));
            score.DoAction(std::make_unique<CChangeClefAction>(score, Staff(a.system, a.staff), a, code));
            Close("clef");
            return "clef";
        }
        case 12: {
            if (!FindSign<CKeySig>(a))
                return {};
            score.DoAction(std::make_unique<CChangeKeyAction>(score, Staff(a.system, a.staff), a, CKey(Pick(15))));
            Close("key");
            return "key";
        }
        case 13: {
            if (!FindSign<CTimeSig>(a))
                return {};
            const uint32_t meter = 0x20000u | uint32_t(2 + Pick(6));
            score.DoAction(
                std::make_unique<CChangeTimeSignatureAction>(score, Staff(a.system, a.staff), a, CMeter::FromWord(meter)));
            // The sign and the staff's meter are changed by two actions in one step, so a single
            // undo takes both back.
            score.DoAction(std::make_unique<CStaffMeterAction>(score, Staff(a.system, a.staff), CMeter::FromWord(meter)));
            Close("time");
            return "time";
        }
        case 14: {
            if (!PickVoice(a))
                return {};
            score.DoAction(std::make_unique<CStaffSpacingAction>(score, Staff(a.system, a.staff), Pick(200) - 20,
                                                                 Pick(200) - 20, COLORREF(Pick(0x1000000))));
            Close("staff spacing");
            return "staff spacing";
        }
        case 15: {
            if (!PickVoice(a))
                return {};
            score.AddAction(std::make_unique<CVoicePropertiesAction>(score, VoiceAt(a)));
            VoiceAt(a)->SetStemMode(Pick(3) - 1);
            VoiceAt(a)->SetLyricBaseline(Pick(20) - 10);
            VoiceAt(a)->SetVerseDistance(Pick(6));
            Close("voice properties");
            return "voice properties";
        }
        case 16: {
            if (SystemCount() == 0)
                return {};
            const int n = Pick(SystemCount());
            score.AddAction(std::make_unique<CSystemPropertiesAction>(score, n));
            CSystem* s = score.GetSystems()[size_t(n)];
            s->SetTempo(40 + Pick(160));
            s->SetNameMode(Pick(3));
            s->SetLeftMargin(Pick(2) ? CSystem::AutomaticMargin : Pick(100));
            s->SetBarNumberCorrection(Pick(5));
            Close("system properties");
            return "system properties";
        }
        case 17: {
            score.AddAction(std::make_unique<CDocumentSnapshotAction>(score));
            if (SystemCount() > 1)
                delete score.RemoveSystemAt(Pick(SystemCount()));
            // Changed even when the only system had to stay, so that the snapshot step holds a
            // real change.
            score.m_strCommentary += "w";
            score.LayoutPages(false);
            Close("snapshot");
            return "snapshot";
        }
        case 18: {
            auto bars = std::make_unique<CBarNumberingAction>(score);
            ScoreAddress none;
            // Run once by hand before the new values are written; the layout action below needs no
            // such call. Both go into the same step.
            bars->Redo(none, false);
            score.m_bShowBarNumbers = uint8_t(Pick(2));
            score.m_nBarNumberX = uint8_t(Pick(10));
            score.AddAction(std::move(bars));
            auto layout = std::make_unique<CScoreLayoutAction>(score);
            score.m_nRelativeSpacing = 50 + Pick(51);
            score.m_nSpacingStep = Pick(32);
            score.GetTemplate().m_bSysSep = Pick(2) != 0;
            score.AddAction(std::move(layout));
            // The fields above were written directly, so the table is rebuilt and then each system
            // formatted before the step closes.
            score.BuildSpacingTable();
            for (CSystem* s : score.GetSystems())
                s->Format();
            Close("format score");
            return "format score";
        }
        // The structural and signature commands of the document.
        case 20: {
            if (!PickVoice(a))
                return {};
            a.element = Pick(VoiceAt(a)->GetCount() + 1);
            CSelection before;
            before.SetAnchor(a);
            before.SetEnd(a);
            auto action = std::make_unique<CSplitJoinSystemAction>(score, false, before);
            // A refused split drops the action unrecorded, so no step is left open. The join below
            // works the same way.
            if (!score.SplitSystem(a))
                return {};
            action->m_after.end = a;
            score.AddAction(std::move(action));
            Close("split");
            return "split";
        }
        case 21: {
            // The join command: clones of both systems, then the join.
            if (!PickVoice(a) || a.system == 0)
                return {};
            a.element = Pick(VoiceAt(a)->GetCount() + 1);
            auto join = std::make_unique<CJoinSystemsAction>(score, a.system);
            if (!score.JoinSystems(a))
                return {};
            score.AddAction(std::move(join));
            Close("join systems");
            return "join systems";
        }
        case 22: {
            if (!PickVoice(a))
                return {};
            // No action is added here: the document's command records its own, and only the close
            // is left to do.
            score.DeleteVoice(a.system, a.staff, a.voice);
            Close("delete voice");
            return "delete voice";
        }
        case 23: {
            if (!PickVoice(a) || VoiceAt(a)->IsEmpty())
                return {};
            // DeleteMarkedArea may find nothing to delete and gets no close here, so a grown step
            // count tells whether it recorded a step. That works only below the history's limit,
            // where a new step does not push out an old one.
            const int steps = score.GetUndoManager().GetStepCount();
            CSelection marked;
            a.element = Pick(VoiceAt(a)->GetCount());
            marked.SetAnchor(a);
            ScoreAddress b = a;
            switch (Pick(4)) {
            // From the last system the clamp leaves the end equal to the anchor, which makes an
            // empty mark.
            case 0:
                // Across systems: whole systems.
                b.system = std::min(SystemCount() - 1, a.system + 1 + Pick(2));
                break;
            case 1: {
                // A block of voices or staves.
                marked.SetBlock(true);
                // The staff picked may lie above the anchor's, so the block can also be marked
                // backwards.
                b.staff = Pick(score.GetSystems()[size_t(a.system)]->GetStaffCount());
                b.voice = 0;
                b.element = Pick(Voice(a.system, b.staff)->GetCount() + 1);
                break;
            }
            default:
                // Clamped to the count: with 5 elements and the anchor at 3, the sum runs from 4
                // to 7 and the end becomes 4 or 5.
                b.element = std::min(VoiceAt(a)->GetCount(), a.element + 1 + Pick(4));
            }
            marked.SetEnd(b);
            score.DeleteMarkedArea(marked);
            return score.GetUndoManager().GetStepCount() > steps ? "delete marked" : "";
        }
        case 24: {
            if (!PickVoice(a))
                return {};
            a.element = Pick(VoiceAt(a)->GetCount() + 1);
            if (!score.InsertElementAt(a, RandomElement()))
                return {};
            Close("insert at");
            return "insert at";
        }
        case 25: {
            if (!PickVoice(a) || VoiceAt(a)->IsEmpty())
                return {};
            a.element = Pick(VoiceAt(a)->GetCount());
            if (!score.RemoveElementAt(a))
                return {};
            Close("remove at");
            return "remove at";
        }
        case 26: {
            if (!PickVoice(a))
                return {};
            a.element = Pick(VoiceAt(a)->GetCount() + 1);
            const int steps = score.GetUndoManager().GetStepCount();
            CClefCode clef;
            clef.SetStandard(Pick(4));
            // Each of the three signatures is left alone half of the time, so one call in eight
            // asks for no change. The close then adds no step, and the step count decides the
            // answer.
            score.SetSignaturesAt(a, Pick(2) ? clef.GetCode() : Score::NoClefChange,
                                  Pick(2) ? uint8_t(Pick(15)) : Score::NoKeyChange,
                                  Pick(2) ? 0x20000u | uint32_t(2 + Pick(6)) : Score::NoMeterChange);
            Close("signatures");
            return score.GetUndoManager().GetStepCount() > steps ? "signatures" : "";
        }
        default: {
            auto info = std::make_unique<CScoreInfoAction>(score);
            // The old texts are copied into the action before the author is replaced. The two
            // snapshots that follow are likewise each taken just before their own change, and all
            // three actions form one step.
            info->m_strAuthor = score.m_strAuthor;
            info->m_strReferences = score.m_strReferences;
            info->m_strCommentary = score.m_strCommentary;
            score.m_strAuthor = "A" + std::to_string(Pick(100));
            score.AddAction(std::move(info));
            score.AddAction(std::make_unique<CTemplateSystemSnapshotAction>(score));
            score.GetTemplate().m_nSysDist = 1 + Pick(5);
            score.AddAction(std::make_unique<CGallerySnapshotAction>(score));
            score.m_galleryNames.push_back("g" + std::to_string(Pick(10)));
            Close("info");
            return "info";
        }
        }
    }

    std::mt19937 rng;
};

TEST_P(UndoRandom, UndoAllGivesTheStartRedoAllTheEnd)
{
    rng.seed(GetParam());
    const std::vector<uint8_t> start = Bytes();
    std::string log;
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string name = RandomEdit();
        if (!name.empty()) {
            log += name + "; ";
            ++steps;
        }
    }
    SCOPED_TRACE(log);
    const std::vector<uint8_t> end = Bytes();
    const int undoable = score.GetUndoManager().GetUndoCount();
    // A mismatch means that a command answered a name without recording exactly one step, or the
    // reverse. The comparison with the starting bytes further needs a limit no lower than the
    // number of steps, since a dropped step cannot be undone.
    EXPECT_EQ(undoable, std::min(steps, score.GetUndoManager().GetLimit()));

    int undone = 0;
    while (score.Undo(cursor))
        ++undone;
    EXPECT_EQ(undone, undoable);
    EXPECT_TRUE(SameBytes(Bytes(), start));

    int redone = 0;
    while (score.Redo(cursor))
        ++redone;
    EXPECT_EQ(redone, undoable);
    EXPECT_TRUE(SameBytes(Bytes(), end));

    // Idle work and a full repaint after all of it find a consistent score.
    for (int k = 0; k < 50 && score.OnIdle(); ++k) {
    }
    score.UpdateAllViews(nullptr);
}

// Each command undone and redone at once: the bytes before and after it.
TEST_P(UndoRandom, EachStepUndoesAndRedoes)
{
    // The offset gives seeds 1001 to 1024, apart from the 1 to 24 of the test above, so the two
    // tests walk different sequences.
    rng.seed(GetParam() + 1000);
    for (int i = 0; i < 60; ++i) {
        const std::vector<uint8_t> before = Bytes();
        const std::string name = RandomEdit();
        // Without a new step, Undo would take back the command of an earlier round and the
        // comparison would be wrong.
        if (name.empty())
            continue;
        SCOPED_TRACE(std::to_string(i) + ": " + name);
        const std::vector<uint8_t> after = Bytes();
        ASSERT_TRUE(score.Undo(cursor));
        ASSERT_TRUE(SameBytes(Bytes(), before));
        // The redo is also what the next round builds on: it puts the edit back, so the score
        // keeps changing over the 60 rounds.
        ASSERT_TRUE(score.Redo(cursor));
        ASSERT_TRUE(SameBytes(Bytes(), after));
    }
}

// The end of Range is exclusive: seeds 1 to 24, each run through both tests.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoRandom, ::testing::Range(1u, 25u));

}  // namespace
