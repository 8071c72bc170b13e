// The score view's Copy, Cut and Paste: notes between two scores as one undo
// step, Cut that deletes only what reached the clipboard, systems before
// notes, what Paste offers where, and a damaged block reported without a
// step.
#include "document/ScoreClipboard.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "tests/views/ScoreViewFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Holds two scores with a view each, for copying from one to the other. The base fixture's voice
// gets the steps 0 to 4 and the second score gets 6 and 7, so the digits in a result such as
// "61237" tell where each note came from.
class ScoreViewClipboard : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        // The clipboard belongs to the whole application, so a block left by an earlier test could
        // make Paste available where a test expects it to be disabled.
        QGuiApplication::clipboard()->clear();
        AddNotes({0, 1, 2, 3, 4});
        other = std::make_unique<Score>();
        ASSERT_TRUE(other->OnNewDocument());
        otherView = new ScoreView(top.get());
        otherView->setGeometry(0, 0, 400, 300);
        other->AddView(*otherView);
        otherView->OnInitialUpdate();
        for (int step : {6, 7})
            other->GetVoice(0, 0, 0)->InsertElement(new CChord(CDurationItem::Quarter, 0, step));
        other->GetSystem(0)->Format();
    }
    void TearDown() override
    {
        // The fault is set through a free function and not through this object; a test that stops
        // early at an ASSERT would otherwise leave it on for the next one.
        clipboard::SetFault(clipboard::Fault::None);
        // The view goes before the score it was added to. Deleting it also takes it out of its
        // parent widget's children, so the parent does not delete it a second time.
        delete otherView;
        other.reset();
        ScoreViewTest::TearDown();
    }

    // Writes the step of each chord's first head in voice order and skips items that are not
    // chords. The steps used here are single digits, so one character stands for one note.
    static std::string Steps(const CVoice& voice)
    {
        std::string s;
        for (const CVoiceItem* e : voice.GetElements())
            if (const auto* chord = dynamic_cast<const CChord*>(e))
                s += std::to_string(chord->GetHead(0).GetStep());
        return s;
    }
    static bool Enabled(ScoreView& v, unsigned id)
    {
        bool enabled = false;
        // The return value and the flag are separate answers: the view must know the command at
        // all, and only then does the flag say whether it is available.
        EXPECT_TRUE(v.GetClipboardCommandState(id, enabled));
        return enabled;
    }
    // The index of the first note of the fixture's voice.
    int FirstNote() const
    {
        // The notes need not start at index 0, since other items can stand before them; tests
        // therefore add their offsets to this result, which is -1 in a voice without chords.
        for (int i = 0; i < Voice()->GetCount(); ++i)
            if (Voice()->GetAt(i)->IsChord())
                return i;
        return -1;
    }
    static void PutOnClipboard(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& blocks)
    {
        auto* data = new QMimeData;
        for (const auto& [name, bytes] : blocks)
            data->setData(QString::fromStdString(clipboard::MimeTypeOf(name)),
                          QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        // The clipboard takes ownership of the data object, so it is not deleted here. All blocks
        // go into one object because each call replaces the former contents.
        QGuiApplication::clipboard()->setMimeData(data);
    }

    CMessageBoxRecorder messages;
    std::unique_ptr<Score> other;
    ScoreView* otherView = nullptr;
};

TEST_F(ScoreViewClipboard, NotesCopiedFromOneScoreGoInAtTheCursorOfAnotherAndOneUndoTakesThemOut)
{
    const int first = FirstNote();
    EXPECT_FALSE(Enabled(*view, ID_EDIT_COPY));  // a plain cursor
    // The end index is not included: first + 1 to first + 4 covers the steps 1, 2 and 3.
    Select(view, first + 1, first + 4);
    ASSERT_TRUE(Enabled(*view, ID_EDIT_COPY));
    view->OnCommand(ID_EDIT_COPY);
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_EQ(Steps(*Voice()), "01234");

    // Behind the first note of the other score.
    CVoice* target = other->GetVoice(0, 0, 0);
    // The last index is that of the note 7, so a cursor there stands between 6 and 7, and the
    // paste of 123 gives 61237.
    const int at = target->GetCount() - 1;
    otherView->GetSelection().GetAnchor().Set(0, 0, 0, at);
    otherView->GetSelection().GetEnd().Set(0, 0, 0, at);
    ASSERT_TRUE(Enabled(*otherView, ID_EDIT_PASTE));
    otherView->OnCommand(ID_EDIT_PASTE);
    // The step swaps the whole system: its voice is looked up each time.
    EXPECT_EQ(Steps(*other->GetVoice(0, 0, 0)), "61237");
    EXPECT_TRUE(other->IsModified());
    otherView->OnEditUndo();
    EXPECT_EQ(Steps(*other->GetVoice(0, 0, 0)), "67");
    otherView->OnEditRedo();
    EXPECT_EQ(Steps(*other->GetVoice(0, 0, 0)), "61237");
}

TEST_F(ScoreViewClipboard, CutDeletesOnlyWhatReachedTheClipboard)
{
    const int first = FirstNote();
    Select(view, first, first + 2);
    clipboard::SetFault(clipboard::Fault::Hand);
    view->OnCommand(ID_EDIT_CUT);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Error with access to the clipboard");
    EXPECT_EQ(Steps(*Voice()), "01234");
    // A failed Cut must not only keep the notes but also leave the score unmodified, so nothing
    // may be changed first and restored afterwards with a trace.
    EXPECT_FALSE(score->IsModified());

    clipboard::SetFault(clipboard::Fault::Open);
    view->OnCommand(ID_EDIT_CUT);
    EXPECT_EQ(messages.Requests().size(), 2u);
    EXPECT_EQ(Steps(*Voice()), "01234");

    clipboard::SetFault(clipboard::Fault::None);
    view->OnCommand(ID_EDIT_CUT);
    // The count stays at the two messages of the failed attempts, which shows that a successful
    // Cut reports nothing.
    EXPECT_EQ(messages.Requests().size(), 2u);
    EXPECT_EQ(Steps(*Voice()), "234");
    // What went is on the clipboard: it comes back at the cursor.
    view->GetSelection().GetAnchor().Set(0, 0, 0, Voice()->GetCount());
    // Both ends at the item count make a plain cursor behind the last item, so 01 lands after 234.
    view->GetSelection().GetEnd() = view->GetSelection().GetAnchor();
    view->OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Steps(*Voice()), "23401");
}

TEST_F(ScoreViewClipboard, WithSystemsAndNotesOnTheClipboardTheSystemsArePasted)
{
    const std::vector<uint8_t> systems = WriteSystemsBlock(*other, 0, 0);
    const std::vector<uint8_t> notes = WriteNotesBlock(*Voice(), FirstNote(), FirstNote() + 1);
    // The notes are listed first on purpose of the check: the systems win by their kind and not by
    // their place in the list.
    PutOnClipboard({{ClipboardNotesFormat, notes}, {ClipboardSystemsFormat, systems}});
    view->GetSelection().GetEnd().Set(0, 0, 0, 2);
    view->GetSelection().SetAnchor(view->GetSelection().GetEnd());
    ASSERT_TRUE(Enabled(*view, ID_EDIT_PASTE));
    view->OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(score->GetSystemCount(), 2);
    // The pasted system goes in before the one with the cursor, so the score's own system moves
    // from index 0 to 1.
    EXPECT_EQ(Steps(*score->GetVoice(0, 0, 0)), "67");
    EXPECT_EQ(Steps(*score->GetVoice(1, 0, 0)), "01234");
    EXPECT_EQ(score->GetUndoManager().GetStep(0).GetName(), "Systems Insert");
}

TEST_F(ScoreViewClipboard, PasteIsOfferedOnlyWhereTheBlockCanGo)
{
    const std::vector<uint8_t> notes = WriteNotesBlock(*Voice(), 0, 2);
    Score empty;
    ASSERT_TRUE(empty.OnNewDocument());
    // RemoveSystemAt hands the system over to the caller, who deletes it. Index 0 is right each
    // time because the remaining systems move down.
    while (empty.GetSystemCount() > 0)
        delete empty.RemoveSystemAt(0);
    auto* emptyView = new ScoreView(top.get());
    empty.AddView(*emptyView);

    // Nothing of ours on the clipboard.
    EXPECT_FALSE(Enabled(*view, ID_EDIT_PASTE));
    // Notes need a voice.
    PutOnClipboard({{ClipboardNotesFormat, notes}});
    EXPECT_TRUE(Enabled(*view, ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(*emptyView, ID_EDIT_PASTE));
    // The command is sent although it is disabled, to show that its own run also leaves a score
    // without systems alone.
    emptyView->OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(empty.GetSystemCount(), 0);
    // Systems make their place.
    PutOnClipboard({{ClipboardSystemsFormat, WriteSystemsBlock(*other, 0, 0)}});
    EXPECT_TRUE(Enabled(*emptyView, ID_EDIT_PASTE));
    // A graphic object needs a note or rest at the cursor.
    std::unique_ptr<CGraphicObject> line(CreateGraphicObject(graphicLine));
    PutOnClipboard({{ClipboardGraphicFormat, WriteGraphicBlock(*line)}});
    EXPECT_FALSE(Enabled(*emptyView, ID_EDIT_PASTE));
    // The item count is one past the last index, so there is no note or rest at this cursor to
    // carry the object.
    view->GetSelection().GetEnd().Set(0, 0, 0, Voice()->GetCount());
    EXPECT_FALSE(Enabled(*view, ID_EDIT_PASTE));
    view->GetSelection().GetEnd().Set(0, 0, 0, FirstNote());
    EXPECT_TRUE(Enabled(*view, ID_EDIT_PASTE));
    // The score is a local object and dies at the end of the test, so its view has to go first.
    delete emptyView;
}

TEST_F(ScoreViewClipboard, ADamagedBlockIsReportedAndRecordsNoStep)
{
    std::vector<uint8_t> notes = WriteNotesBlock(*Voice(), 0, 6);
    // Four bytes are missing from the end, so the start of the block is intact and the damage
    // shows only on reading on. The voice must still come out as 01234, without the notes that
    // could have been read.
    notes.resize(notes.size() - 4);
    PutOnClipboard({{ClipboardNotesFormat, notes}});
    view->OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Invalid file format!");
    EXPECT_EQ(Steps(*Voice()), "01234");
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
}

}  // namespace
