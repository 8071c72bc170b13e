// Where a save lands: files the user may not write, symbolic links, names at
// the folder's length limit and what a killed save left behind.
#include "tests/support/FolderNames.h"
#include "ScoreTestSupport.h"

#include "document/ScoreFile.h"
#include "platform/files/ReplacingFile.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace {

const std::vector<uint8_t> kOld = {1, 2, 3};

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A file of the test's folder in another user's hands: only the
// super-user can give one away, so those cases skip, saying so, for others.
constexpr const char* kNeedsRoot = "another owner's file: only the super-user can give a file away";

class ScoreSaveTargets : public ::testing::Test {
protected:
    void SetUp() override { score.OnNewDocument(); }
    void TearDown() override { GetMainApp().m_bBackup = true; }

    // Song.qnd anew with the old bytes, the mode and, for otherOwner, an
    // owner of its own.
    std::string OldSong(mode_t mode, bool otherOwner)
    {
        const std::string song = folder.File("Song.qnd");
        fs::remove(song);
        fs::remove(folder.File("Song.bak"));
        WriteBytes(song, kOld);
        EXPECT_EQ(::chmod(song.c_str(), mode), 0);
        if (otherOwner) {
            EXPECT_EQ(::chown(song.c_str(), 4242, 4242), 0);
        }
        return song;
    }

    struct RefusalCase {
        const char* name;
        mode_t mode;
        bool otherOwner;
        bool backups;
        bool saved;
    };
    // Root passes every permission check, so the refusal must come from the
    // file's own mode and owner.
    void ExpectSaveOrRefusal(const RefusalCase& c)
    {
        SCOPED_TRACE(c.name);
        const std::string song = OldSong(c.mode, c.otherOwner);
        const std::string bak = folder.File("Song.bak");
        GetMainApp().m_bBackup = c.backups;
        boxes.Clear();
        EXPECT_EQ(score.OnSaveDocument(song), c.saved);
        if (c.saved) {
            EXPECT_EQ(ReadBytes(song), ScoreBytes(score));
            EXPECT_TRUE(boxes.Requests().empty());
            if (c.backups) {
                EXPECT_EQ(ReadBytes(bak), kOld);
            }
        } else {
            EXPECT_EQ(ReadBytes(song), kOld);
            EXPECT_EQ(ModeOf(song), c.mode);
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].text,
                      "The score could not be saved.\nCannot write \"" + song + "\": Permission denied");
            EXPECT_EQ(boxes.Requests()[0].style, MB_OK | MB_ICONSTOP);
            EXPECT_EQ(testsupport::FolderNames(folder.Files()), std::set<std::string>{"Song.qnd"});
        }
    }

    // File/Save of Song.qnd of that mode and owner, with backups on and
    // off: asks for another name, or saves.
    void ExpectSaveOrQuestion(const char* name, mode_t mode, bool otherOwner, bool asks)
    {
        std::vector<std::string> proposed;
        auto previous = Score::SetSaveDialogHook([&](const std::string& p) {
            proposed.push_back(p);
            return std::optional<std::string>();
        });
        for (bool backups : {true, false}) {
            SCOPED_TRACE(std::string(name) + (backups ? ", backups on" : ""));
            const std::string song = OldSong(mode, otherOwner);
            GetMainApp().m_bBackup = backups;
            score.SetPathName(song, false);
            proposed.clear();
            boxes.Clear();
            score.OnFileSave();
            if (asks) {
                EXPECT_EQ(proposed, std::vector<std::string>{song});
                EXPECT_EQ(ReadBytes(song), kOld);
                EXPECT_EQ(testsupport::FolderNames(folder.Files()), std::set<std::string>{"Song.qnd"});
            } else {
                EXPECT_TRUE(proposed.empty());
                EXPECT_EQ(ReadBytes(song), ScoreBytes(score));
            }
            EXPECT_TRUE(boxes.Requests().empty());
        }
        Score::SetSaveDialogHook(previous);
    }

    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
    Score score;
};

}  // namespace

TEST_F(ScoreSaveTargets, AFileTheUserMayNotWriteIsRefusedUnlessItOnlyMovesToItsBackup)
{
    for (const RefusalCase& c : {RefusalCase{"mode 444", 0444, false, false, false},
                                 RefusalCase{"mode 444, backups on", 0444, false, true, true},
                                 RefusalCase{"own file", 0644, false, false, true}})
        ExpectSaveOrRefusal(c);
}

TEST_F(ScoreSaveTargets, AnotherOwnersFileIsRefusedUnlessItOnlyMovesToItsBackupOrAnyoneMayWriteIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kNeedsRoot;
    for (const RefusalCase& c : {RefusalCase{"another owner's file", 0644, true, false, false},
                                 RefusalCase{"another owner's file, backups on", 0644, true, true, true},
                                 RefusalCase{"another owner's file anyone may write", 0666, true, false, true}})
        ExpectSaveOrRefusal(c);
}

// File/Save of a score whose file the user may not write asks for another
// name, as for a read-only file, also with backups on (where the file
// replacement would only move the old file aside).
TEST_F(ScoreSaveTargets, SaveOfAFileTheUserMayNotWriteAsksForAnotherName)
{
    ExpectSaveOrQuestion("mode 444", 0444, false, true);
    ExpectSaveOrQuestion("own file", 0644, false, false);
}

TEST_F(ScoreSaveTargets, SaveOfAnotherOwnersFileAsksForAnotherName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kNeedsRoot;
    ExpectSaveOrQuestion("another owner's file", 0644, true, true);
}

TEST_F(ScoreSaveTargets, AReadOnlyFolderTakesNoSave)
{
    const fs::path locked = folder.Files() / "locked";
    fs::create_directories(locked);
    const std::string song = (locked / "Song.qnd").string();
    WriteBytes(song, kOld);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // Writable again at the end, so the folder can be removed.
    struct Unlock {
        fs::path path;
        ~Unlock() { ::chmod(path.c_str(), 0755); }
    } unlock{locked};
    for (bool backups : {false, true}) {
        GetMainApp().m_bBackup = backups;
        boxes.Clear();
        EXPECT_FALSE(score.OnSaveDocument(song)) << backups;
        EXPECT_EQ(ReadBytes(song), kOld);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_NE(boxes.Requests()[0].text.find("Permission denied"), std::string::npos);
        EXPECT_EQ(testsupport::FolderNames(locked), std::set<std::string>{"Song.qnd"});
    }
}

TEST_F(ScoreSaveTargets, ASaveThroughALinkReplacesTheFileItNames)
{
    fs::create_directories(folder.Files() / "real");
    const std::string real = folder.File("real/Song.qnd");
    WriteBytes(real, kOld);
    // A relative link, and a link to that link.
    const std::string link = folder.File("Song.qnd");
    const std::string second = folder.File("Again.qnd");
    fs::create_symlink("real/Song.qnd", link);
    fs::create_symlink("Song.qnd", second);
    for (bool backups : {false, true}) {
        for (const std::string& through : {link, second}) {
            SCOPED_TRACE(through + (backups ? " with backups" : ""));
            WriteBytes(real, kOld);
            fs::remove(folder.File("real/Song.bak"));
            GetMainApp().m_bBackup = backups;
            ASSERT_TRUE(score.OnSaveDocument(through));
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_TRUE(fs::is_symlink(second));
            EXPECT_EQ(fs::read_symlink(link), "real/Song.qnd");
            EXPECT_EQ(ReadBytes(real), ScoreBytes(score));
            // The backup lies beside the file it keeps.
            EXPECT_EQ(fs::exists(folder.File("real/Song.bak")), backups);
            EXPECT_FALSE(fs::exists(folder.File("Song.bak")));
            if (backups) {
                EXPECT_EQ(ReadBytes(folder.File("real/Song.bak")), kOld);
            }
        }
    }
    // A link to a file not there yet makes that file.
    const std::string dangling = folder.File("New.qnd");
    fs::create_symlink("real/New.qnd", dangling);
    ASSERT_TRUE(score.OnSaveDocument(dangling));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(folder.File("real/New.qnd")), ScoreBytes(score));
    // A loop of links is refused.
    fs::create_symlink("Loop2.qnd", folder.File("Loop1.qnd"));
    fs::create_symlink("Loop1.qnd", folder.File("Loop2.qnd"));
    boxes.Clear();
    EXPECT_FALSE(score.OnSaveDocument(folder.File("Loop1.qnd")));
    EXPECT_EQ(boxes.Requests().size(), 1u);
    // A link to a ".bak" file would be its own backup.
    fs::create_symlink("real/Song.bak", folder.File("ToBak.qnd"));
    GetMainApp().m_bBackup = true;
    boxes.Clear();
    EXPECT_FALSE(score.OnSaveDocument(folder.File("ToBak.qnd")));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "The \".bak\" extension is intended for backup copies!");
}

TEST_F(ScoreSaveTargets, ANameAtTheFolderLimitSavesWithAShortTemporaryInTheSameFolder)
{
    const std::string name = std::string(246, 'n') + ".qnd";
    ASSERT_EQ(name.size(), 250u);
    const std::string song = folder.File(name);
    for (bool backups : {false, true}) {
        GetMainApp().m_bBackup = backups;
        WriteBytes(song, kOld);
        fs::remove(folder.File(std::string(246, 'n') + ".bak"));
        std::vector<std::string> temporaries;
        auto hook = SetFileFaultHook([&](FileWriteStep step) {
            if (step == FileWriteStep::sync)
                for (const std::string& n : testsupport::FolderNames(folder.Files()))
                    if (n != name)
                        temporaries.push_back(n);
            return false;
        });
        const bool saved = score.OnSaveDocument(song);
        SetFileFaultHook(hook);
        ASSERT_TRUE(saved) << (boxes.Requests().empty() ? "" : boxes.Requests()[0].text);
        EXPECT_EQ(ReadBytes(song), ScoreBytes(score));
        // The temporary was the only other file in the folder, hidden and short.
        ASSERT_EQ(temporaries.size(), 1u);
        EXPECT_EQ(temporaries[0][0], '.');
        EXPECT_LT(temporaries[0].size(), 32u);
    }
}

TEST_F(ScoreSaveTargets, TheNextSaveRemovesWhatAKilledSaveLeftButNotALivingOne)
{
    GetMainApp().m_bBackup = false;
    const std::string song = folder.File("Song.qnd");
    const std::string other = folder.File("Other.qnd");
    WriteBytes(song, kOld);
    WriteBytes(other, kOld);
    // A replacement of Song.qnd still at work in this process.
    CReplacingFile living;
    std::string error;
    ASSERT_TRUE(living.Open(song, nullptr, error)) << error;
    // Saves that die half-way: a process ends between writing and renaming,
    // one for each file.
    for (const std::string& target : {song, other}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CReplacingFile file;
            std::string childError;
            const uint8_t half[] = {9, 9};
            if (file.Open(target, nullptr, childError) && file.Write(half, childError))
                ::_exit(0);  // killed: nothing is cleaned up
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(testsupport::FolderNames(folder.Files()).size(), 5u);

    ASSERT_TRUE(score.OnSaveDocument(song));
    // The killed save's temporary of Song.qnd is gone; the living one and
    // the other file's leftover stay.
    EXPECT_EQ(testsupport::FolderNames(folder.Files()).size(), 4u);
    EXPECT_TRUE(fs::exists(living.TemporaryPath()));
    const uint8_t latest[] = {7};
    ASSERT_TRUE(living.Write(latest, error));
    ASSERT_TRUE(living.Commit(error)) << error;
    EXPECT_EQ(ReadBytes(song), std::vector<uint8_t>{7});

    ASSERT_TRUE(score.OnSaveDocument(other));
    EXPECT_EQ(testsupport::FolderNames(folder.Files()), (std::set<std::string>{"Song.qnd", "Other.qnd"}));
}
