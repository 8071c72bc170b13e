// The score's clipboard blocks and their pastes: notes into another score as
// one step, systems refused by a score with fewer stave templates, a graphic
// object only on a note or rest, damaged blocks that change nothing, and
// fonts numbered within each block.
#include "document/ScoreClipboard.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/fonts/FontRecord.h"
#include "tests/document/UndoActionsSupport.h"

#include <string>

namespace {

// The fixture's own score is the source of the note and system blocks, and a Target is the
// separate score they are pasted into. A paste is judged by bytes: the voices of the two scores
// against each other, and the target's whole contents before and after.
class ScoreClipboard : public UndoScoreFixture {
protected:
    // A second score of one system, its voice filled as the fixture fills
    // its voices, with a view that keeps a selection.
    struct Target {
        // The voice is filled before the system goes into the score, then the system is formatted
        // and the pages are laid out, so a test starts from a finished score. The view joins last
        // and sees none of this preparation.
        explicit Target(int templates)
        {
            CSystem* system = MakeSystem(score, templates);
            FillVoice(*system->GetStaff(0)->GetVoice(0), 4, 1);
            score.InsertSystemAt(0, system);
            system->Format();
            score.LayoutPages(true);
            score.AddView(view);
        }
        // This body runs while both members are still alive. Afterwards the view is destroyed
        // before the score, being declared after it, so it has to be off the score's list by then.
        ~Target() { score.RemoveView(view); }
        // Looked up afresh at each call: once systems are pasted in front, system 0 is the first
        // pasted one and no longer the one filled in the constructor.
        CVoice& Voice() { return *score.GetVoice(0, 0, 0); }
        Score score;
        SelectionView view;
    };

    // Comparing the whole list with a one-element list checks the number of steps and the name at
    // once; an empty list means that nothing was recorded.
    static std::vector<std::string> StepNames(const Score& s)
    {
        std::vector<std::string> names;
        for (int i = 0; i < s.GetUndoManager().GetStepCount(); ++i)
            names.push_back(s.GetUndoManager().GetStep(i).GetName());
        return names;
    }
};

// Anchor and end are the same place, so the selection is a bare cursor in the first voice of the
// first staff. The indices are not checked here, and some tests pass a system or an element that
// does not exist.
CSelection CursorAt(int system, int element)
{
    CSelection selection;
    selection.GetAnchor().Set(system, 0, 0, element);
    selection.GetEnd().Set(system, 0, 0, element);
    return selection;
}

TEST_F(ScoreClipboard, NotesGoInAtTheCursorOfAnotherScoreAsOneStep)
{
    Target target(1);
    // The element range leaves out its end: 4 to 7 means elements 4, 5 and 6. Pasted at 5 they
    // become 5, 6 and 7, which is why the count grows by 3 and the range 5 to 8 is compared below.
    const std::vector<uint8_t> copied = VoiceBytes(*Voice(0), 4, 7);
    const std::vector<uint8_t> before = ScoreBytes(target.score);
    const int count = target.Voice().GetCount();

    CSelection selection = CursorAt(0, 5);
    ASSERT_EQ(PasteNotes(target.score, WriteNotesBlock(*Voice(0), 4, 7), selection), PasteResult::Pasted);
    EXPECT_EQ(target.Voice().GetCount(), count + 3);
    EXPECT_EQ(VoiceBytes(target.Voice(), 5, 8), copied);
    // The cursor keeps its index, which now names the first pasted element and not the one that
    // stood there before.
    EXPECT_EQ(selection.GetEnd().element, 5);
    EXPECT_EQ(StepNames(target.score), std::vector<std::string>{"Notes etc. Insert"});

    ScoreAddress cursor;
    ASSERT_TRUE(target.score.Undo(cursor));
    EXPECT_TRUE(SameBytes(ScoreBytes(target.score), before));
    ASSERT_TRUE(target.score.Redo(cursor));
    EXPECT_EQ(VoiceBytes(target.Voice(), 5, 8), copied);
}

// The name becomes the last part of the test's name, so it has to be unique in the list and made
// of letters, digits or underscores, as GoogleTest requires.
struct SystemsCase {
    const char* name;
    int targetTemplates;
    PasteResult result;
};

class ScoreClipboardSystems : public ScoreClipboard, public ::testing::WithParamInterface<SystemsCase> {};

TEST_P(ScoreClipboardSystems, GoBeforeTheCursorsSystemWhenTheTargetHasTheStaves)
{
    // The source has three template staves in each case and only the target's number varies: 3 and
    // 4 are enough, 2 is refused with TooManyStaves.
    GiveTemplateStaves(score, 3);
    Target target(GetParam().targetTemplates);
    const std::vector<uint8_t> before = ScoreBytes(target.score);
    const std::vector<uint8_t> first = VoiceBytes(*Voice(1)), second = VoiceBytes(*Voice(2));

    CSelection selection = CursorAt(0, 2);
    // Unlike the range of notes, the range of systems includes both ends: 1 to 2 is two systems,
    // so the target goes from one system to three. The cursor is in system 0, so they land at 0
    // and 1 and the old system moves to 2.
    EXPECT_EQ(PasteSystems(target.score, WriteSystemsBlock(score, 1, 2), selection), GetParam().result);
    if (GetParam().result != PasteResult::Pasted) {
        EXPECT_TRUE(SameBytes(ScoreBytes(target.score), before));
        EXPECT_TRUE(StepNames(target.score).empty());
        return;
    }
    ASSERT_EQ(target.score.GetSystemCount(), 3);
    EXPECT_EQ(VoiceBytes(*target.score.GetVoice(0, 0, 0)), first);
    EXPECT_EQ(VoiceBytes(*target.score.GetVoice(1, 0, 0)), second);
    EXPECT_EQ(StepNames(target.score), std::vector<std::string>{"Systems Insert"});
    ScoreAddress cursor;
    ASSERT_TRUE(target.score.Undo(cursor));
    EXPECT_TRUE(SameBytes(ScoreBytes(target.score), before));
    ASSERT_TRUE(target.score.Redo(cursor));
    ASSERT_EQ(target.score.GetSystemCount(), 3);
    EXPECT_EQ(VoiceBytes(*target.score.GetVoice(1, 0, 0)), second);
}

INSTANTIATE_TEST_SUITE_P(Templates, ScoreClipboardSystems,
                         ::testing::Values(SystemsCase{"AsMany", 3, PasteResult::Pasted},
                                           SystemsCase{"More", 4, PasteResult::Pasted},
                                           SystemsCase{"Fewer", 2, PasteResult::TooManyStaves}),
                         [](const auto& info) { return std::string(info.param.name); });

// A block cut short, or one whose records are not what its kind says,
// leaves the score as it was and records nothing.
TEST_F(ScoreClipboard, DamagedBlocksChangeNothing)
{
    Target target(2);
    std::unique_ptr<CGraphicObject> line(CreateGraphicObject(graphicLine));
    ASSERT_NE(line, nullptr);
    std::vector<uint8_t> notes = WriteNotesBlock(*Voice(0), 3, 8);
    notes.resize(notes.size() - 3);
    std::vector<uint8_t> systems = WriteSystemsBlock(score, 0, 1);
    systems.resize(systems.size() / 2);
    std::vector<uint8_t> graphic = WriteGraphicBlock(*line);
    graphic.resize(graphic.size() - 2);
    std::vector<uint8_t> unknownKind = WriteGraphicBlock(*line);
    // The block keeps its full length and only its first byte changes, so this refusal comes from
    // the content and not from a missing end.
    unknownKind[0] = 99;
    const std::vector<uint8_t> before = ScoreBytes(target.score);

    // The lambdas capture nothing and therefore convert to the same plain function pointer type as
    // PasteNotes and PasteSystems.
    const struct {
        const char* name;
        std::vector<uint8_t> block;
        PasteResult (*paste)(Score&, std::span<const uint8_t>, CSelection&);
    } cases[] = {
        {"truncated notes", notes, &PasteNotes},
        {"truncated systems", systems, &PasteSystems},
        {"truncated object", graphic, [](Score& s, std::span<const uint8_t> b, CSelection& sel) { return PasteGraphic(s, b, sel); }},
        {"unknown object kind", unknownKind,
         [](Score& s, std::span<const uint8_t> b, CSelection& sel) { return PasteGraphic(s, b, sel); }},
        {"empty", {}, &PasteNotes},
    };
    // All cases run against one target, so the bytes taken before the loop must still match after
    // each of them; a case that changed something would make the following ones fail too.
    for (const auto& c : cases) {
        CSelection selection = CursorAt(0, 4);
        EXPECT_EQ(c.paste(target.score, c.block, selection), PasteResult::Damaged) << c.name;
        EXPECT_TRUE(SameBytes(ScoreBytes(target.score), before)) << c.name;
        EXPECT_TRUE(StepNames(target.score).empty()) << c.name;
        EXPECT_FALSE(target.score.IsModified()) << c.name;
    }
}

TEST_F(ScoreClipboard, AGraphicObjectGoesOnlyOntoANoteOrRest)
{
    Target target(1);
    CVoice& voice = target.Voice();
    // Clef, key, time, then notes and rests; the end has no element.
    EXPECT_FALSE(CanPasteGraphicAt(target.score, CursorAt(0, 0)));
    EXPECT_FALSE(CanPasteGraphicAt(target.score, CursorAt(0, voice.GetCount())));
    EXPECT_FALSE(CanPasteGraphicAt(target.score, CursorAt(5, 3)));
    ASSERT_TRUE(CanPasteGraphicAt(target.score, CursorAt(0, 3)));

    std::unique_ptr<CGraphicObject> line(CreateGraphicObject(graphicLine));
    line->Offset(120, -40);
    const std::vector<uint8_t> block = WriteGraphicBlock(*line);
    const std::vector<uint8_t> before = ScoreBytes(target.score);
    CSelection selection = CursorAt(0, 3);
    EXPECT_EQ(PasteGraphic(target.score, block, selection),
              PasteResult::Pasted);
    // Graphic objects are reached through CDurationItem, so the element is cast first; the cast
    // gives null for an element of another kind.
    auto* owner = dynamic_cast<CDurationItem*>(voice.GetAt(3));
    ASSERT_TRUE(owner && owner->GetGraphics());
    ASSERT_EQ(owner->GetGraphics()->GetCount(), 1);
    CGraphicObject* pasted = owner->GetGraphicAt(0);
    EXPECT_EQ(pasted->GetOwner(), owner);
    EXPECT_EQ(WriteGraphicBlock(*pasted), block);
    EXPECT_EQ(StepNames(target.score), std::vector<std::string>{pasted->GetTypeName() + " Insert from clipboard"});
    EXPECT_EQ(target.score.GetActiveSystem(), 0);
    ScoreAddress cursor;
    ASSERT_TRUE(target.score.Undo(cursor));
    EXPECT_TRUE(SameBytes(ScoreBytes(target.score), before));

    // The block is the good one from above, so the answer is NoPlace and not Damaged: here it is
    // the cursor behind the last element that is wrong.
    CSelection atEnd = CursorAt(0, voice.GetCount());
    EXPECT_EQ(PasteGraphic(target.score, block, atEnd), PasteResult::NoPlace);
}

// The search goes on one byte after each hit, so overlapping hits count too: "aa" is found twice
// in "aaa". Zero bytes in the block do not end the search, because the string is built from the
// whole range.
size_t Occurrences(const std::vector<uint8_t>& bytes, const std::string& text)
{
    size_t n = 0;
    const std::string all(bytes.begin(), bytes.end());
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++n;
    return n;
}

TEST_F(ScoreClipboard, AFontOfTwoElementsIsWrittenOnceInEachBlock)
{
    CFontRecord record;
    record.SetFaceName("Lyric Face For Clipboard");
    // Both voices of the first staff and the second staff's voice use it.
    Staff(0, 0)->GetVoice(0)->GetLyricsFont().SetRecord(record);
    Staff(0, 0)->GetVoice(1)->GetLyricsFont().SetRecord(record);
    Staff(0, 1)->GetVoice(0)->GetLyricsFont().SetRecord(record);
    const std::vector<uint8_t> first = WriteSystemsBlock(score, 0, 0);
    EXPECT_EQ(Occurrences(first, "Lyric Face For Clipboard"), 1u);
    // Each block numbers its fonts afresh.
    EXPECT_EQ(WriteSystemsBlock(score, 0, 0), first);

    Target target(2);
    CSelection selection = CursorAt(0, 0);
    ASSERT_EQ(PasteSystems(target.score, first, selection), PasteResult::Pasted);
    // The name stands in the block once, yet both voices of the first staff get it back, so the
    // second one must have been read through the font's number.
    for (int v = 0; v < 2; ++v)
        EXPECT_EQ(std::string(target.score.GetVoice(0, 0, v)->GetLyricsFont().GetRecord()->lfFaceName), "Lyric Face For Clipboard");
}

}  // namespace
