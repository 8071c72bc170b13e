// Music typed or pasted into a system stays on the paper: the system that
// would run past the printable width breaks at its last barline whose bars
// fit, in the same undo step as the keystroke or paste, and the cursor stays
// on the music the user typed.
#include "document/ScoreClipboard.h"
#include "tests/support/PrintedPageInk.h"
#include "tests/views/NoteEntryFixture.h"

#include "platform/clipboard/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class TypedSystemBreak : public NoteEntryTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        NoteEntryTest::TearDown();
    }

    // A new score of the model, the cursor at the end of its first voice.
    void OpenModel(const std::string& model)
    {
        ASSERT_TRUE(score->OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/" + model));
        score->ClearUndo();
        view->OnInitialUpdate();
        ScoreAddress end{0, 0, 0, 0};
        score->MoveInVoice(end, 1, 2);
        view->GetSelection().SetEnd(end);
        view->GetSelection().CollapseToEnd();
        view->GetPrevSelection() = view->GetSelection();
        RunIdle();
    }

    int Width(int n) const { return PageLayout::GetPrintableWidth(*score) - score->GetSystem(n)->GetIndent(); }

    // The systems whose music ends past the printable width.
    std::string SystemsPastTheWidth() const
    {
        std::string past;
        for (int n = 0; n < score->GetSystemCount(); ++n) {
            const int end = score->GetSystem(n)->GetMusicEnd();
            if (end > Width(n))
                past += " system " + std::to_string(n) + " ends at " + std::to_string(end) + " of " +
                        std::to_string(Width(n));
        }
        return past;
    }

    // Every note and rest of the first voice of each system's first staff,
    // in score order.
    std::vector<const CVoiceItem*> Music() const
    {
        std::vector<const CVoiceItem*> music;
        for (int n = 0; n < score->GetSystemCount(); ++n)
            for (const CVoiceItem* e : score->GetVoice(n, 0, 0)->GetElements())
                if (e->HasDuration())
                    music.push_back(e);
        return music;
    }

    // The notes and rests before the address, counted over the systems.
    int MusicBefore(const ScoreAddress& at) const
    {
        int count = 0;
        for (int n = 0; n < at.system; ++n)
            for (const CVoiceItem* e : score->GetVoice(n, at.staff, at.voice)->GetElements())
                count += e->HasDuration() ? 1 : 0;
        const CVoice* voice = score->GetVoice(at);
        for (int i = 0; i < at.element && i < voice->GetCount(); ++i)
            count += voice->GetAt(i)->HasDuration() ? 1 : 0;
        return count;
    }
};

TEST_F(TypedSystemBreak, TypingPastTheWidthBreaksTheSystemAndKeepsTheCursorOnWhatWasTyped)
{
    const struct {
        const char* what;
        bool chordMode;
        // One chord or note at a time; in chord mode the Right key steps on.
        std::vector<std::string> keys;
    } kinds[] = {
        {"chords", true, {"+ceg", "dfa", "egH", "fac"}},
        {"sixteenths", false, {"6", "c", "d", "+e", "f", "g", "a", "+H", "C"}},
    };
    for (const char* model : {"Piano.qnd", "Voice and piano.qnd", "Choir SATB.qnd", "String quartet.qnd",
                              "Melody with chord names.qnd"}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(model) + ", " + kind.what);
            OpenModel(model);
            GetMainApp().m_bChordMode = kind.chordMode;
            GetMainApp().m_nNoteValue = 2;
            int typed = 0;
            // On past the first page.
            for (int key = 0; key < 4000 && score->GetPageCount() < 2; ++key) {
                const std::string& keys = kind.keys[size_t(key) % kind.keys.size()];
                const int systems = score->GetSystemCount();
                Type(keys);
                if (kind.chordMode)
                    Key(Qt::Key_Right);
                RunIdle();
                if (keys != "6")
                    ++typed;
                ASSERT_EQ(SystemsPastTheWidth(), "") << "after " << typed << " notes";
                // The bars before the one being typed fitted a keystroke
                // ago: the break leaves them, and only that bar goes on
                // (complete when the note typed ended it).
                if (score->GetSystemCount() > systems)
                    EXPECT_LE(score->GetSystem(score->GetSystemCount() - 1)->GetBarCount(), 1)
                        << "after " << typed << " notes";
                // The cursor stands behind the last note typed, at the end.
                const ScoreAddress& end = view->GetSelection().GetEnd();
                ASSERT_EQ(end.system, score->GetSystemCount() - 1) << "after " << typed << " notes";
                ASSERT_EQ(end.element, score->GetVoice(end)->GetCount());
                ASSERT_EQ(MusicBefore(end), typed);
            }
            ASSERT_GE(score->GetPageCount(), 2);
            // On paper nothing stands beside the printable width.
            const std::string name = std::string("typed ") + kind.what + " - " + model;
            if (const char* folder = std::getenv("MELVORA_TEST_PAGES"))
                score->OnSaveDocument(std::string(folder) + "/" + name + ".qnd");
            for (int page = 0; page < score->GetPageCount(); ++page) {
                const testsupport::InkOutside ink = testsupport::InkOutsidePrintableArea(*score, page, name);
                EXPECT_EQ(ink.beside, 0) << "page " << page + 1 << ": ink at " << testsupport::BoxText(ink.besideBox);
            }
        }
    }
}

TEST_F(TypedSystemBreak, OneUndoTakesBackTheKeystrokeAndItsBreakAndRedoBringsBothAgain)
{
    OpenModel("Piano.qnd");
    std::vector<const CVoiceItem*> before;
    int elementsBefore = 0;
    for (int key = 0; key < 400 && score->GetSystemCount() == 1; ++key) {
        before = Music();
        elementsBefore = Voice()->GetCount();
        Type(std::string(1, "cdefgah"[key % 7]));
        RunIdle();
    }
    ASSERT_EQ(score->GetSystemCount(), 2);
    const std::vector<int> counts = {score->GetVoice(0, 0, 0)->GetCount(), score->GetVoice(1, 0, 0)->GetCount()};
    const ScoreAddress after = view->GetSelection().GetEnd();
    ASSERT_EQ(after.system, 1);

    view->OnEditUndo();
    RunIdle();
    EXPECT_EQ(score->GetSystemCount(), 1);
    EXPECT_EQ(Voice()->GetCount(), elementsBefore);
    EXPECT_EQ(Music().size(), before.size());
    EXPECT_EQ(view->GetSelection().GetEnd().system, 0);
    EXPECT_EQ(view->GetSelection().GetEnd().element, elementsBefore);
    EXPECT_EQ(SystemsPastTheWidth(), "");

    view->OnEditRedo();
    RunIdle();
    ASSERT_EQ(score->GetSystemCount(), 2);
    EXPECT_EQ(score->GetVoice(0, 0, 0)->GetCount(), counts[0]);
    EXPECT_EQ(score->GetVoice(1, 0, 0)->GetCount(), counts[1]);
    EXPECT_EQ(view->GetSelection().GetEnd(), after);
    EXPECT_EQ(SystemsPastTheWidth(), "");
}

TEST_F(TypedSystemBreak, BarsPastedIntoANearlyFullSystemBreakItInTheSameUndoStep)
{
    OpenModel("Piano.qnd");
    // Quarters until the system is full: the next one breaks it, and its
    // undo leaves the system as full as typing makes it.
    for (int key = 0; key < 400 && score->GetSystemCount() == 1; ++key) {
        Type(std::string(1, "cdefgah"[key % 7]));
        RunIdle();
    }
    view->OnEditUndo();
    RunIdle();
    ASSERT_EQ(score->GetSystemCount(), 1);
    // Four bars to the clipboard.
    std::vector<int> barlines;
    Voice()->GetBarlineIndexes(barlines);
    ASSERT_GE(barlines.size(), 5u);
    CSelection& selection = view->GetSelection();
    selection.SetAnchor(ScoreAddress{0, 0, 0, barlines[0]});
    selection.SetEnd(ScoreAddress{0, 0, 0, barlines[4]});
    ASSERT_TRUE(view->OnEditCopy());
    const ScoreAddress end{0, 0, 0, Voice()->GetCount()};
    selection.SetEnd(end);
    selection.CollapseToEnd();
    view->GetPrevSelection() = selection;
    const int elementsBefore = Voice()->GetCount();
    const size_t musicBefore = Music().size();
    const int stepsBefore = score->GetUndoManager().GetUndoCount();

    view->OnEditPaste();
    RunIdle();
    ASSERT_GE(score->GetSystemCount(), 2) << "the paste broke the system";
    EXPECT_EQ(SystemsPastTheWidth(), "");
    EXPECT_GT(Music().size(), musicBefore);
    EXPECT_EQ(score->GetUndoManager().GetUndoCount(), stepsBefore + 1);
    // The cursor still names the first note pasted, in whichever system it
    // went.
    EXPECT_EQ(MusicBefore(view->GetSelection().GetEnd()), int(musicBefore));
    const CVoiceItem* first = score->GetVoice(view->GetSelection().GetEnd())->GetAt(view->GetSelection().GetEnd().element);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasDuration());

    view->OnEditUndo();
    RunIdle();
    EXPECT_EQ(score->GetSystemCount(), 1);
    EXPECT_EQ(Voice()->GetCount(), elementsBefore);
    EXPECT_EQ(Music().size(), musicBefore);
}

}  // namespace
