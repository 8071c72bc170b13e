// The score document: a new score, note spacing, the modified flag, the
// active system's idle reformat and repaint, and the timed backup copy.
#include "ScoreTestSupport.h"

#include "document/BackupCopy.h"
#include "document/ScoreFile.h"
#include "document/ScoreTicks.h"
#include "model/containers/SystemLayoutHooks.h"
#include "model/containers/Voice.h"
#include "model/elements/PageAnchor.h"
#include "model/signs/Clef.h"
#include "model/signs/TimeSig.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "shell/core/MainApp.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <array>

namespace {

// Counts the formats of systems while a test wants to see them.
std::vector<const CSystem*>* g_formats = nullptr;
// The hook is a plain function with no object of its own, so it finds the counter's list through
// g_formats. With no counter alive the pointer is null and the format goes unrecorded.
void CountFormat(CSystem& system)
{
    if (g_formats)
        g_formats->push_back(&system);
}

// Records the address of each system formatted while it lives. Use one at a time: the destructor
// removes the hook instead of putting back an earlier one, so a nested counter would also end the
// counting of the outer one.
class ScopedFormatCounter {
public:
    ScopedFormatCounter()
    {
        // The list is in place before the hook can be called, and the destructor takes the two
        // away in the opposite order.
        g_formats = &formats;
        SetSystemFormatHook(&CountFormat);
    }
    ~ScopedFormatCounter()
    {
        SetSystemFormatHook(nullptr);
        g_formats = nullptr;
    }
    std::vector<const CSystem*> formats;
};

// Replaces the score's clock by a number the test sets. The installed lambda holds the address of
// this object, so the object must stay where it is until the destructor gives back the earlier
// source.
class ScopedTicks {
public:
    ScopedTicks() : m_previous(SetScoreTickSource([this] { return now; })) {}
    ~ScopedTicks() { SetScoreTickSource(m_previous); }
    // Counts milliseconds: the one-minute backup interval is 60000 of these. It is declared before
    // m_previous, so it already holds 1000 when the initializer of m_previous installs the source.
    uint32_t now = 1000;

private:
    ScoreTickSource m_previous;
};

}  // namespace

TEST(ScoreDocument, NewScoreHasOneStaffWithClefAndCommonTime)
{
    ScopedScoreFolder folder;
    // Needs the temporary folder first, so that the setting is written there and not in the user's
    // own configuration. The new score is expected to take its author from it.
    WriteSettingString("General", "Author", "J. Composer");
    Score score;
    // The constructor's extent; a new score's page layout then sets the real one.
    EXPECT_EQ(score.GetExtent(), CSize(50000, 240000));
    ASSERT_TRUE(score.OnNewDocument());

    ASSERT_EQ(score.GetSystemCount(), 1);
    CSystem* system = score.GetSystem(0);
    ASSERT_EQ(system->GetStaffCount(), 1);
    ASSERT_EQ(system->GetStaff(0)->GetVoiceCount(), 1);
    CVoice* voice = system->GetStaff(0)->GetVoice(0);
    ASSERT_EQ(voice->GetCount(), 2);
    EXPECT_NE(dynamic_cast<CClef*>(voice->GetAt(0)), nullptr);
    auto* time = dynamic_cast<CTimeSig*>(voice->GetAt(1));
    ASSERT_NE(time, nullptr);
    // The low half is the numerator and the high half the denominator's power of two: 4 over 2 to
    // the power 2, which is 4/4.
    EXPECT_EQ(time->GetCode().GetWord(), 0x20004u);

    EXPECT_EQ(score.m_strAuthor, "J. Composer");
    EXPECT_EQ(score.m_nRelativeSpacing, 75);
    EXPECT_EQ(score.m_nSpacingStep, 16);
    EXPECT_EQ(score.m_nFirstPageNumber, 1);
    EXPECT_EQ(score.m_bShowBarNumbers, 0);
    EXPECT_EQ(score.m_nBarNumberX, 2);
    EXPECT_EQ(score.m_nBarNumberY, 7);
    EXPECT_EQ(score.GetPageCount(), 1);
    // Filling a new score does not count as an edit, and no system is active until one is set.
    EXPECT_FALSE(score.IsModified());
    EXPECT_EQ(score.GetActiveSystem(), -1);
    // The page anchor is the only element of the page system's voice.
    CVoice* pageVoice = score.GetPageSystem()->GetStaff(0)->GetVoice(0);
    ASSERT_EQ(pageVoice->GetCount(), 1);
    EXPECT_EQ(pageVoice->GetAt(0), score.GetPageAnchor());
    EXPECT_TRUE(score.IsFirstSystem(system));
}

TEST(ScoreDocument, SpacingTableFollowsStepAndRelativeSpacing)
{
    Score score;
    // Each entry is 75 percent of the one before, to the nearest whole number: 2559 * 0.75 =
    // 1919.25 gives 1919, and 341 * 0.75 = 255.75 gives 256.
    const std::array<int32_t, 9> defaults = {2559, 1919, 1439, 1079, 809, 607, 455, 341, 256};
    EXPECT_EQ(score.GetSpacingTable(), defaults);
    // Note values run from -1 to 7, one below the table index, so -1 reads the first of the nine
    // entries and 7 the last.
    EXPECT_EQ(score.GetNoteSpacing(-1), 2559);
    EXPECT_EQ(score.GetNoteSpacing(7), 256);

    // Values from a file outside the page's ranges stay stored but the
    // computation keeps to the ranges: no endless loop, no division by 0.
    score.m_nSpacingStep = int32_t(0x7FFFFFF0);
    score.m_nRelativeSpacing = 0;
    score.BuildSpacingTable();
    Score clamped;
    // The limits expected for the values above: a step of 0x7FFFFFF0 counts as 32 and a relative
    // spacing of 0 as 50, so setting these two directly must give the same table.
    clamped.m_nSpacingStep = 32;
    clamped.m_nRelativeSpacing = 50;
    clamped.BuildSpacingTable();
    EXPECT_EQ(score.GetSpacingTable(), clamped.GetSpacingTable());
    EXPECT_EQ(score.m_nRelativeSpacing, 0);
    for (int32_t v : score.GetSpacingTable())
        EXPECT_GT(v, 0);
}

TEST(ScoreDocument, TitlesAreUpdatedOnlyWhenTheModifiedFlagChanges)
{
    Score score;
    RecordingView view;
    score.AddView(view);
    // A score starts unmodified, so of these two calls only the first is a change. The pair with
    // false adds one more, which makes 2.
    score.SetModifiedFlag(true);
    score.SetModifiedFlag(true);
    EXPECT_EQ(view.retitles, 1);
    score.SetModifiedFlag(false);
    score.SetModifiedFlag(false);
    EXPECT_EQ(view.retitles, 2);
    // The view is declared after the score and so is destroyed before it; it has to be taken off
    // while both still exist.
    score.RemoveView(view);
}

TEST(ScoreDocument, CountTemplateUseCountsStavesOfAllSystems)
{
    // MakeSystem gives staff s the template s. Systems of 3 and 2 staves therefore both use
    // templates 0 and 1, while template 2 is used once.
    Score score;
    score.InsertSystemAt(0, MakeSystem(score, 3));
    score.InsertSystemAt(1, MakeSystem(score, 2));
    score.CountTemplateUse();
    EXPECT_EQ(score.GetTemplate().GetTemplate(0)->m_nUsageCount, 2);
    EXPECT_EQ(score.GetTemplate().GetTemplate(1)->m_nUsageCount, 2);
    EXPECT_EQ(score.GetTemplate().GetTemplate(2)->m_nUsageCount, 1);
}

// Idle work.

class ScoreIdle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OnIdle also writes backup copies when they are due. This fixture has no temporary
        // folder, so the backup stays off; the flag belongs to the shared application object and
        // is switched on again in TearDown.
        GetMainApp().m_bAutoBackup = false;
        for (int i = 0; i < 6; ++i)
            score.InsertSystemAt(i, MakeSystem(score, 3));
        score.AddView(view);
    }
    void TearDown() override
    {
        score.RemoveView(view);
        GetMainApp().m_bAutoBackup = true;
    }

    // kind:staff for each hint, "F" for each format of the active system.
    std::vector<std::string> RunIdle(ScopedFormatCounter& counter, int system)
    {
        std::vector<std::string> log;
        // Each turn is one OnIdle call. The limit of 100 ends the test if the idle work never
        // reports that it is finished.
        for (int guard = 0; guard < 100; ++guard) {
            // The sizes from before the call mark where its new entries begin, so each format and
            // hint is logged once. Within one call the formats are logged ahead of the hints.
            const size_t hints = view.hints.size();
            const size_t formats = counter.formats.size();
            const bool more = score.OnIdle();
            for (size_t i = formats; i < counter.formats.size(); ++i)
                log.push_back(counter.formats[i] == score.GetSystem(system) ? "F" : "F?");
            for (size_t i = hints; i < view.hints.size(); ++i) {
                EXPECT_EQ(view.hints[i].GetValue(), system);
                log.push_back(std::to_string(view.hints[i].GetKind()) + ":" +
                              std::to_string(view.hints[i].GetStaffIndex()));
            }
            if (!more)
                break;
        }
        return log;
    }

    Score score;
    RecordingView view;
};

TEST_F(ScoreIdle, StepsReformatThenRepaintActiveStaffFirst)
{
    ScopedFormatCounter counter;
    score.SetActiveSystem(4, 1);
    EXPECT_EQ(score.GetIdleState(), 1);
    // One format comes first, then the hints by kind from 2 to 6. Within a kind the active staff 1
    // leads and the others follow in order, 0 then 2; kind 3 is sent once, with staff 0.
    const std::vector<std::string> expected = {"F",   "2:1", "2:0", "2:2", "3:0", "4:1", "4:0", "4:2",
                                               "5:1", "5:0", "5:2", "6:1", "6:0", "6:2"};
    EXPECT_EQ(RunIdle(counter, 4), expected);
    EXPECT_EQ(score.GetIdleState(), 0);
    EXPECT_FALSE(score.OnIdle());
}

// A system laid out after its edit (the entry lays it out to keep the
// cursor in view) is not laid out again; the next edit is.
TEST_F(ScoreIdle, SystemLaidOutSinceItsEditIsNotLaidOutAgain)
{
    ScopedFormatCounter counter;
    const std::vector<std::string> hints = {"2:1", "2:0", "2:2", "3:0", "4:1", "4:0", "4:2",
                                            "5:1", "5:0", "5:2", "6:1", "6:0", "6:2"};
    score.SetActiveSystem(4, 1);
    // This format satisfies the pending one, so the log below starts with the hints and has no
    // "F". Activating the system again makes a new format due.
    score.GetSystem(4)->Format();
    counter.formats.clear();
    EXPECT_EQ(RunIdle(counter, 4), hints);

    score.SetActiveSystem(4, 1);
    std::vector<std::string> again = {"F"};
    again.insert(again.end(), hints.begin(), hints.end());
    EXPECT_EQ(RunIdle(counter, 4), again);
}

TEST_F(ScoreIdle, ActivatingAnotherSystemReformatsThePendingOneAtOnce)
{
    ScopedFormatCounter counter;
    score.SetActiveSystem(5, 0);
    // System 5 still waits for its format when system 2 takes over. It is formatted and repainted
    // inside this call, because the idle work from now on deals with system 2 alone.
    score.SetActiveSystem(2, 0);
    ASSERT_EQ(counter.formats.size(), 1u);
    EXPECT_EQ(counter.formats[0], score.GetSystem(5));
    ASSERT_EQ(view.hints.size(), 1u);
    EXPECT_EQ(view.hints[0], CUpdateHint(CUpdateHint::kindSystem, 5, 0));
    // The same system again restarts without a repaint of its own.
    score.SetActiveSystem(2, 1);
    EXPECT_EQ(view.hints.size(), 1u);
    EXPECT_EQ(score.GetActiveSystem(), 2);
}

TEST_F(ScoreIdle, RemovingSystemsKeepsTheActiveSystemOnItsSystem)
{
    score.SetActiveSystem(3, 0);
    // Removing system 1 moves the active one from 3 to 2. Removing 4 lies behind it and changes
    // nothing; removing 2 takes the active system itself, which leaves -1 and no idle work. The
    // removed system belongs to the caller, who deletes it.
    delete score.RemoveSystemAt(1);
    EXPECT_EQ(score.GetActiveSystem(), 2);
    delete score.RemoveSystemAt(4);
    EXPECT_EQ(score.GetActiveSystem(), 2);
    delete score.RemoveSystemAt(2);
    EXPECT_EQ(score.GetActiveSystem(), -1);
    EXPECT_FALSE(score.OnIdle());

    score.SetActiveSystem(0, 0);
    // An insertion at or before the active index pushes it up by one, here from 0 to 1.
    score.InsertSystemAt(0, MakeSystem(score, 1));
    EXPECT_EQ(score.GetActiveSystem(), 1);
    score.DeleteContents();
    EXPECT_EQ(score.GetActiveSystem(), -1);
    EXPECT_FALSE(score.OnIdle());
    // An index past the array names no system.
    score.SetActiveSystem(7, 0);
    EXPECT_EQ(score.GetActiveSystem(), -1);
}

TEST_F(ScoreIdle, ActiveStaffIsKeptBelowTheStaffCount)
{
    ScopedFormatCounter counter;
    // Staff 9 does not exist in a system of three staves, so the last one, 2, is taken and leads
    // the hints. log[0] is the format.
    score.SetActiveSystem(0, 9);
    const std::vector<std::string> log = RunIdle(counter, 0);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[1], "2:2");
    EXPECT_EQ(log[2], "2:0");
    EXPECT_EQ(log[3], "2:1");
}

// Timed backup copies.

class ScoreBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.m_bAutoBackup = true;
        app.m_nAutoBackupMinutes = 1;
        // The clock is set before the score is made, so the score's first backup interval starts
        // at 5000. That is why the score is held by pointer and not built with the fixture.
        ticks.now = 5000;
        score = std::make_unique<Score>();
        score->OnNewDocument();
        score->SetTitle("Song");
    }
    void TearDown() override
    {
        app.m_bAutoBackup = true;
        app.m_nAutoBackupMinutes = 1;
    }

    ScopedScoreFolder folder;
    ScopedTicks ticks;
    CMainApp& app = GetMainApp();
    std::unique_ptr<Score> score;
};

TEST_F(ScoreBackup, CopyIsWrittenWhenTheIntervalHasPassed)
{
    const std::string path = GetBackupCopyPath("Song");
    EXPECT_EQ(path, (folder.Root() / "data" / "Melvora" / "Backup copies" / "Song.qnd").string());
    score->SetModifiedFlag(true);

    // One millisecond short of the minute: 64999 - 5000 = 59999. The next tick makes it 60000, and
    // the copy is due.
    ticks.now += 59999;
    score->OnIdle();
    EXPECT_FALSE(fs::exists(path));
    ticks.now += 1;
    score->OnIdle();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadBytes(path), ScoreBytes(*score));
    // The copy is not the document's file.
    EXPECT_TRUE(score->IsModified());
    EXPECT_EQ(score->GetPathName(), "");

    // The next copy comes an interval after this one.
    fs::remove(path);
    ticks.now += 30000;
    score->OnIdle();
    EXPECT_FALSE(fs::exists(path));
    ticks.now += 30000;
    score->OnIdle();
    EXPECT_TRUE(fs::exists(path));
}

// The copy says what it does: the wait cursor while it is written and the
// progress indicator "Backup copy is saved", moved up to its end.
TEST_F(ScoreBackup, TheCopyShowsTheWaitCursorAndItsIndicator)
{
    std::vector<unsigned> opened;
    std::vector<int> positions;
    bool waiting = false;
    // The opener runs when the progress indicator is opened, so it can see the cursor in the
    // middle of the copy. The function it returns receives the positions.
    auto previous = SetScoreProgressOpener([&](unsigned id) {
        opened.push_back(id);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting = cursor && cursor->shape() == Qt::WaitCursor;
        return [&](int p) { positions.push_back(p); };
    });
    score->SetModifiedFlag(true);
    ticks.now += 60000;
    score->OnIdle();
    // Put back before the first ASSERT, which would leave the test at once and keep an opener that
    // refers to dead local variables.
    SetScoreProgressOpener(previous);
    ASSERT_TRUE(fs::exists(GetBackupCopyPath("Song")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(LoadString(opened[0]), "Backup copy is saved");
    EXPECT_TRUE(waiting) << "the wait cursor shows while the copy is written";
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 1000);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "and goes with the copy";
    EXPECT_FALSE(GetScoreIoProgress().IsOpen());
}

TEST_F(ScoreBackup, NothingIsWrittenUnmodifiedOrSwitchedOff)
{
    const std::string path = GetBackupCopyPath("Song");
    ticks.now += 120000;
    // The time is long due at 125000, but the score is unmodified. None of the refusals here
    // restarts the interval, so the last call succeeds at the same tick.
    EXPECT_FALSE(score->BackupIfDue(ticks.now));
    score->SetModifiedFlag(true);
    app.m_bAutoBackup = false;
    EXPECT_FALSE(score->BackupIfDue(ticks.now));
    app.m_bAutoBackup = true;
    app.m_nAutoBackupMinutes = 0;
    EXPECT_FALSE(score->BackupIfDue(ticks.now));
    EXPECT_FALSE(fs::exists(path));
    app.m_nAutoBackupMinutes = 1;
    EXPECT_TRUE(score->BackupIfDue(ticks.now));
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ScoreBackup, IntervalSurvivesTheTickWrap)
{
    ticks.now = 0xFFFFF000u;
    Score wrapped;
    wrapped.OnNewDocument();
    wrapped.SetTitle("Wrap.qnd");
    wrapped.SetModifiedFlag(true);
    // The sum wraps to 55904, which is smaller than the start. Unsigned subtraction still gives
    // 60000 elapsed, whereas comparing the two ticks directly would not.
    ticks.now = 0xFFFFF000u + 60000u;  // past 2^32
    EXPECT_TRUE(wrapped.BackupIfDue(ticks.now));
    EXPECT_TRUE(fs::exists(GetBackupCopyPath("Wrap.qnd")));
}

TEST_F(ScoreBackup, FailedCopyIsSilentAndWaitsAnInterval)
{
    CMessageBoxRecorder boxes;
    // A file where the folder should be: the copy cannot be made.
    const fs::path backups = fs::path(GetBackupCopyPath("Song")).parent_path();
    fs::create_directories(backups.parent_path());
    WriteBytes(backups.string(), {1, 2, 3});
    score->SetModifiedFlag(true);
    ticks.now += 60000;
    EXPECT_FALSE(score->BackupIfDue(ticks.now));
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_TRUE(score->IsModified());
    // Not retried at once.
    fs::remove(backups);
    // The failed attempt at 65000 counts as the start of a new interval: 66000 is too early even
    // though the folder can now be made, and 125000 is due.
    EXPECT_FALSE(score->BackupIfDue(ticks.now + 1000));
    EXPECT_TRUE(score->BackupIfDue(ticks.now + 60000));
}

TEST(ScoreBackupPath, TitleFileNameGetsTheScoreExtension)
{
    ScopedScoreFolder folder;
    const std::string base = (folder.Root() / "data" / "Melvora" / "Backup copies").string() + "/";
    EXPECT_EQ(GetBackupCopyPath("Song"), base + "Song.qnd");
    EXPECT_EQ(GetBackupCopyPath("Song.qnd"), base + "Song.qnd");
    // The directory part is dropped, and a name that already has an extension keeps it.
    EXPECT_EQ(GetBackupCopyPath("dir/Old.v2"), base + "Old.v2");
}
