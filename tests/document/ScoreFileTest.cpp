// The score file: its bytes, the round trip, the file kinds, damaged files,
// the ".bak" copy and crash-safe saving.
#include "MapDocumentTestSupport.h"
#include "ScoreTestSupport.h"

#include "document/ScoreFile.h"
#include "model/containers/SystemLayoutHooks.h"
#include "model/containers/Voice.h"
#include "model/signs/TimeSig.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>


namespace {

// The first eight bytes of a score as it is written now, magic and tag. They are also put into a
// pipe and into seeds, to make something that is no score file look like one.
const std::vector<uint8_t> kHead = {0x71, 0x6E, 0x64, 0x33, 0x2D, 0x76, 0x3A, 0x61};

// Offset of the length byte of the tagged records in a new score's file:
// magic, tag, three empty strings, the two spacing values, the flag byte,
// the template system record and the four beam slopes.
size_t TaggedLengthOffset(Score& score)
{
    // The template's record has no fixed length, so it is measured by writing the template alone
    // into an archive; the other parts add up to 18 bytes. The sum holds only while the three
    // texts are empty, one byte each, so it does not fit a score from FillScore.
    CArchive ar = CArchive::ForWriting();
    score.GetTemplate().Serialize(ar);
    return 8 + 3 + 2 + 1 + ar.Data().size() + 4;
}

// A score with something in every field the body stores.
void FillScore(Score& score)
{
    // Starts from a new document with its one system; the two inserted behind it make three, with
    // different numbers of staves.
    score.OnNewDocument();
    score.InsertSystemAt(1, MakeSystem(score, 3));
    score.InsertSystemAt(2, MakeSystem(score, 2));
    score.m_strAuthor = "Author";
    score.m_strReferences = "Refs";
    score.m_strCommentary = "Notes \xE9";
    score.m_nRelativeSpacing = 60;
    score.m_nSpacingStep = 12;
    score.m_bCompression = 1;
    score.m_bMoveForLyrics = 0;
    score.SetLandscapeFlag(true);
    score.m_nBeamSlope[2] = 120;
    score.m_galleryNames = {"one", "two"};
    score.m_bShowBarNumbers = 1;
    score.m_nBarNumberFrame = 2;
    score.m_nFirstPageNumber = 3;
    score.SetMargins(1000, 1100, 1200, 1300);
    score.GetTemplate().GetTemplate(1)->m_nMidiChannel = 5;
    // The spacing values were assigned directly, so the table has to be built from them here; the
    // round trip compares it with the table of the loaded score.
    score.BuildSpacingTable();
}

class ScoreFile : public ::testing::Test {
protected:
    // The application object is shared, and some tests switch its backups off. Putting them back
    // here also works when a failed ASSERT leaves a test early.
    void TearDown() override { GetMainApp().m_bBackup = true; }
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
};

}  // namespace

TEST_F(ScoreFile, NewScoreBytesHaveHeadEmptyTaggedBlockAndTrailer)
{
    Score score;
    score.OnNewDocument();
    const std::vector<uint8_t> bytes = ScoreBytes(score);
    // The ranges below read up to byte 14 and the last four bytes, so the length is checked before
    // any of them is formed.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_TRUE(std::equal(kHead.begin(), kHead.end(), bytes.begin()));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 0));
    // Empty texts, 75 %, step 16, graphics move on.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 14),
              (std::vector<uint8_t>{0, 0, 0, 75, 16, 0x01}));
    // The four bytes before this offset are the beam slopes 49, 29, 148 and 55. The byte at the
    // offset is the length of the tagged block, 0 here because no channel is set.
    const size_t l = TaggedLengthOffset(score);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(l) - 4, bytes.begin() + long(l) + 1),
              (std::vector<uint8_t>{49, 29, 148, 55, 0}));
}

TEST_F(ScoreFile, ExplicitChannelsWriteTheChannelRecord)
{
    Score score;
    score.OnNewDocument();
    GiveTemplateStaves(score, 3);
    score.GetTemplate().GetTemplate(2)->m_nMidiChannel = 10;
    const std::vector<uint8_t> bytes = ScoreBytes(score);
    // Taken after the staves and the channel are set, because both belong to the template whose
    // record is measured.
    const size_t l = TaggedLengthOffset(score);
    // The block is 5 bytes long: record 1, its length 3, then one channel for each of the three
    // templates. The first two have none of their own and are written as 0, the third gives 10.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(l), bytes.begin() + long(l) + 6),
              (std::vector<uint8_t>{5, 1, 3, 0, 0, 10}));
}

TEST_F(ScoreFile, SaveLoadSaveGivesTheSameBytes)
{
    for (bool filled : {false, true}) {
        Score score;
        if (filled)
            FillScore(score);
        else
            score.OnNewDocument();
        const std::string path = folder.File(filled ? "Full.qnd" : "New.qnd");
        ASSERT_TRUE(score.OnSaveDocument(path));
        const std::vector<uint8_t> first = ReadBytes(path);
        EXPECT_EQ(first, ScoreBytes(score));

        Score loaded;
        ASSERT_TRUE(loaded.OnOpenDocument(path)) << filled;
        // The single checks tell which field was lost; the comparison of the saved bytes at the
        // end covers all the rest.
        EXPECT_EQ(loaded.GetSystemCount(), score.GetSystemCount());
        EXPECT_EQ(loaded.m_strCommentary, score.m_strCommentary);
        EXPECT_EQ(loaded.m_nFirstPageNumber, score.m_nFirstPageNumber);
        EXPECT_EQ(loaded.GetLeftMargin(), score.GetLeftMargin());
        EXPECT_EQ(loaded.IsLandscape(), score.IsLandscape());
        EXPECT_EQ(loaded.GetSpacingTable(), score.GetSpacingTable());
        EXPECT_EQ(loaded.GetPathName(), path);
        EXPECT_FALSE(loaded.IsModified());
        const std::string again = folder.File("Again.qnd");
        ASSERT_TRUE(loaded.OnSaveDocument(again));
        EXPECT_EQ(ReadBytes(again), first) << filled;
    }
}

TEST_F(ScoreFile, FileKinds)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int kind;
    };
    // The cases stand on both sides of the limits. A first byte of 0x89 or 0x8B makes a version-2
    // file while 0x88 and 0x8C do not; after "-v:" the characters a, z and { are accepted and A is
    // not.
    const std::vector<Case> cases = {
        {{}, scoreFileEmpty},
        {{'q', 'n', 'd', '3', '-', 'v', ':', 'a', 0}, scoreFileRevision2},
        {{'q', 'n', 'd', '3', '-', 'v', ':', 'z'}, scoreFileRevision2},
        {{'q', 'n', 'd', '3', '-', 'v', ':', '{'}, scoreFileRevision2},
        {{'q', 'n', 'd', '3', '-', 'v', ':', 'A'}, scoreFileUnknown},
        {{'q', 'n', 'd', '3', '/', 'r', '0', '0'}, scoreFileRevision0},
        {{'q', 'n', 'd', '3', '/', 'r', '0', '1'}, scoreFileRevision1},
        {{'q', 'n', 'd', '3', '/', 'r', '0', '2'}, scoreFileUnknown},
        {{'q', 'n', 'd', '3'}, scoreFileUnknown},
        {{0x89, 0xE2, 0xB3, 0x74}, scoreFileVersion2},
        {{0x8B, 0xE2, 0xB3, 0x74, 1, 2}, scoreFileVersion2},
        {{0x8C, 0xE2, 0xB3, 0x74}, scoreFileUnknown},
        {{0x88, 0xE2, 0xB3, 0x74}, scoreFileUnknown},
        {{'q', 'n'}, scoreFileUnknown},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = folder.File("kind" + std::to_string(i));
        WriteBytes(path, cases[i].bytes);
        EXPECT_EQ(GetScoreFileKind(path), cases[i].kind) << i;
        // The file-kind fuzz target starts from these: a regular file
        // (its first byte 0) with the case's bytes.
        std::vector<uint8_t> seed = {0};
        seed.insert(seed.end(), cases[i].bytes.begin(), cases[i].bytes.end());
        // The index is part of the seed's name, so a case put in the middle would give every later
        // seed other contents. New cases belong at the end.
        fuzzseeds::CheckSeed("filekind", "regular_" + std::to_string(i), seed);
    }
    // And every other object a name can name, holding a score's head.
    const char* const others[] = {"pipe", "folder", "link_to_file", "link_to_pipe", "dangling_link", "link_loop",
                                  "socket"};
    // The place in the list becomes the seed's first byte, from 1 for the pipe to 7 for the
    // socket, as 0 already stands for a regular file. Changing the order would change what the
    // stored seeds mean.
    for (size_t made = 1; made <= std::size(others); ++made) {
        std::vector<uint8_t> seed = {uint8_t(made)};
        seed.insert(seed.end(), kHead.begin(), kHead.end());
        fuzzseeds::CheckSeed("filekind", others[made - 1], seed);
    }
    EXPECT_TRUE(boxes.Requests().empty());

    EXPECT_EQ(GetScoreFileKind(folder.File("missing.qnd")), scoreFileUnknown);
    Score score;
    EXPECT_FALSE(score.OnOpenDocument(folder.File("missing.qnd")));
    // The kind check reports the missing file once. The open reports it again and then adds its
    // own message about the format, which makes three.
    ASSERT_EQ(boxes.Requests().size(), 3u);
    EXPECT_EQ(boxes.Requests()[0].text, "File not found!");
    EXPECT_EQ(boxes.Requests()[1].text, "File not found!");
    EXPECT_EQ(boxes.Requests()[2].text, "Invalid file format!");
}

// Only a regular file is a score file: a pipe, a device or a folder named
// as one is refused at once with "Invalid file format!", and nothing waits
// for a writer or reads from a device. The pipe here has a writer that
// already wrote a score file's first bytes, so a reader that took it for a
// file would read those and then wait for the rest.
TEST_F(ScoreFile, OnlyRegularFilesAreOpened)
{
    const std::string pipe = folder.File("pipe.qnd");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened for reading and writing, the pipe needs no second process at its other end, and it
    // keeps a writer for as long as the test runs. O_NONBLOCK lets the read at the end fail at
    // once if the pipe is empty.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, kHead.data(), kHead.size()), ssize_t(kHead.size()));
    // The link leads to the pipe, so it is refused for what it points at and not for being a link.
    const std::string link = folder.File("link.qnd");
    fs::create_symlink(pipe, link);
    const std::string dir = folder.File("folder.qnd");
    fs::create_directory(dir);
    // What the kind check says, and what the whole open says.
    struct Case {
        std::string path;
        std::vector<std::string> kindMessages;
        std::vector<std::string> openMessages;
    };
    const std::vector<std::string> invalid = {"Invalid file format!"};
    // For the pipe, the link and the device the kind check stays silent and only the open gives a
    // message. The folder gives one message from the check and two from the open.
    const Case cases[] = {
        {pipe, {}, invalid},
        {link, {}, invalid},
        {"/dev/zero", {}, invalid},
        // A folder cannot be opened as a file at all.
        {dir, {"File not found!"}, {"File not found!", "Invalid file format!"}},
    };
    // Hands over the messages and empties the recorder, so each call returns only those given
    // since the call before.
    auto texts = [&] {
        std::vector<std::string> t;
        for (const auto& r : boxes.Requests())
            t.push_back(r.text);
        boxes.Clear();
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        boxes.Clear();
        EXPECT_EQ(GetScoreFileKind(c.path), scoreFileUnknown);
        EXPECT_EQ(texts(), c.kindMessages);
        Score score;
        EXPECT_FALSE(score.OnOpenDocument(c.path));
        EXPECT_EQ(texts(), c.openMessages);
        // The archive's own way of opening refuses these paths as well, for callers that do not
        // ask for the kind first.
        EXPECT_THROW(CArchive::OpenFileForReading(c.path), CFileException);
    }
    // Nothing was taken out of the pipe.
    uint8_t back[16] = {};
    // The buffer is larger than the head, so the eight bytes that come back are all that the pipe
    // holds.
    EXPECT_EQ(::read(writer, back, sizeof back), ssize_t(kHead.size()));
    ::close(writer);
}

TEST_F(ScoreFile, UnknownTaggedRecordsAreSkipped)
{
    Score score;
    score.OnNewDocument();
    const std::vector<uint8_t> bytes = ScoreBytes(score);
    const long l = long(TaggedLengthOffset(score));
    // The single length byte 0 at the offset is replaced by a block that brings its own length
    // byte; what stood before and after it is kept.
    auto withTagged = [&](std::vector<uint8_t> block) {
        std::vector<uint8_t> out(bytes.begin(), bytes.begin() + l);
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), bytes.begin() + l + 1, bytes.end());
        return out;
    };
    Score loaded;
    // Length 4, then record 7 with its length 2 and two bytes. The unknown record is passed over
    // and not kept, so writing the score again gives the file without it.
    EXPECT_TRUE(LoadBytes(loaded, withTagged({4, 7, 2, 0xAA, 0xBB})));
    EXPECT_EQ(ScoreBytes(loaded), bytes);
    // A channel record and an unknown one in one block.
    EXPECT_TRUE(LoadBytes(loaded, withTagged({6, 1, 1, 5, 9, 1, 0x33})));
    EXPECT_EQ(loaded.GetTemplate().GetTemplate(0)->m_nMidiChannel, 5);
    // A record that runs past its block, or a block past the file.
    Score other;
    // The record needs four bytes, its number, its length and two of data, but the block says it
    // has only three.
    EXPECT_FALSE(LoadBytes(other, withTagged({3, 7, 2, 0xAA, 0xBB})));
    EXPECT_FALSE(LoadBytes(other, withTagged({0xFE, 0xFF, 0xFF})));
}

TEST_F(ScoreFile, DamagedFilesLeaveTheOpenDocumentUnchanged)
{
    Score full;
    FillScore(full);
    const std::vector<uint8_t> good = ScoreBytes(full);

    Score open;
    open.OnNewDocument();
    open.m_strAuthor = "Mine";
    // Set before the damaged reads, so that a failed one that cleared the flag would be noticed.
    open.SetModifiedFlag(true);
    const std::vector<uint8_t> before = ScoreBytes(open);
    const std::string path = folder.File("Damaged.qnd");

    // Every cut through the body; only the trailer may be missing.
    for (size_t cut = 0; cut + 4 < good.size(); ++cut) {
        // The longest piece tried is five bytes short of the whole, the trailer of four and one
        // byte of the body. With four bytes missing the file loads, as the last loop shows.
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(cut));
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        EXPECT_THROW(open.Serialize(ar), CException) << cut;
        // The archive's revision stands at 2 even after a read that was broken off, wherever the
        // cut was.
        EXPECT_EQ(ar.Context().fileRevision, 2);
    }
    EXPECT_EQ(ScoreBytes(open), before);
    EXPECT_TRUE(open.IsModified());

    // Through the open command: the message, and the document as it was.
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    WriteBytes(path, cut);
    boxes.Clear();
    EXPECT_FALSE(open.OnOpenDocument(path));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Invalid file format!");
    EXPECT_EQ(ScoreBytes(open), before);
    // A failed open must not take over the path either, or the next save of the old document would
    // go over the damaged file.
    EXPECT_EQ(open.GetPathName(), "");

    // From the complete trailer to none at all, with every partial length between. Each loaded
    // score writes the full trailer again.
    for (size_t missing = 0; missing <= 4; ++missing) {
        Score loaded;
        std::vector<uint8_t> bytes(good.begin(), good.end() - long(missing));
        EXPECT_TRUE(LoadBytes(loaded, bytes)) << missing;
        EXPECT_EQ(ScoreBytes(loaded), good);
    }
}

TEST_F(ScoreFile, BadHeadsAreInvalid)
{
    Score score;
    score.OnNewDocument();
    std::vector<uint8_t> bytes = ScoreBytes(score);
    // One byte is spoilt at a time: the first of the magic, the letter at the end of the tag, and
    // the character at the tag's start. Each is refused before a system is made.
    for (auto patch : {std::pair<size_t, uint8_t>{0, 'x'}, {7, 'A'}, {4, '/'}}) {
        std::vector<uint8_t> b = bytes;
        b[patch.first] = patch.second;
        Score other;
        EXPECT_FALSE(LoadBytes(other, b));
        EXPECT_EQ(other.GetSystemCount(), 0);
    }
    // A version-2 file is not this reader's.
    std::vector<uint8_t> v2 = {0x8A, 0xE2, 0xB3, 0x74, 0, 0, 0, 0};
    Score other;
    EXPECT_FALSE(LoadBytes(other, v2));
    // Another letter after "-v:" reads as the current revision.
    bytes[7] = 'z';
    EXPECT_TRUE(LoadBytes(other, bytes));
}

TEST_F(ScoreFile, OlderRevisionsEndAtTheCurrentRevision)
{
    // A revision-1 body has neither slopes nor tagged records; whatever it
    // gives, the stream ends at revision 2 and no crash.
    Score score;
    score.OnNewDocument();
    std::vector<uint8_t> bytes = ScoreBytes(score);
    for (const char* tag : {"/r00", "/r01"}) {
        std::vector<uint8_t> b = bytes;
        // The tag takes bytes 4 to 7, right behind the magic. The rest stays a body of revision 2,
        // which does not fit the older layouts, so both a successful load and a CException are
        // accepted; any other exception fails the test.
        std::memcpy(b.data() + 4, tag, 4);
        Score other;
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(b));
        try {
            other.Serialize(ar);
        } catch (const CException&) {
        }
        EXPECT_EQ(ar.Context().fileRevision, 2) << tag;
    }
    // The progress has to be closed after these reads too, whether they came to their end or
    // threw.
    EXPECT_FALSE(GetScoreIoProgress().IsOpen());
}

TEST_F(ScoreFile, StyleTagInTheCommentaryLoadsTheStyle)
{
    std::vector<std::string> loaded;
    auto previous = Score::SetStyleLoader([&](const std::string& name) { loaded.push_back(name); });
    struct Case {
        const char* commentary;
        std::vector<std::string> styles;
    };
    // The tag is found in any mix of capitals and small letters. An empty name calls no loader,
    // and neither does an end tag that stands before its start tag.
    const std::vector<Case> cases = {
        {"Intro <STYLE>Jazz</STYLE> end", {"Jazz"}},
        {"<style></style>", {}},
        {"</style><style>", {}},
        {"<Style>Classic</sTyLe>", {"Classic"}},
        {"no tag", {}},
    };
    for (const Case& c : cases) {
        Score score;
        score.OnNewDocument();
        score.m_strCommentary = c.commentary;
        // Emptied right before the score is read back, so that only names found by this load are
        // counted.
        loaded.clear();
        Score reread;
        ASSERT_TRUE(LoadBytes(reread, ScoreBytes(score)));
        EXPECT_EQ(loaded, c.styles) << c.commentary;
    }
    // The loader refers to a vector of this function, so it has to be replaced before the function
    // ends.
    Score::SetStyleLoader(previous);
}

// Saving.

TEST(ScoreBackupName, CutAtTheFileNamesLastDot)
{
    EXPECT_EQ(MakeBackupPath("/d/Song.qnd"), "/d/Song.bak");
    EXPECT_EQ(MakeBackupPath("/d/Song"), "/d/Song.bak");
    // Only a dot in the file's own name counts. Cutting at the last dot of the whole path would
    // give "/home/u/my.bak", a file in another folder.
    EXPECT_EQ(MakeBackupPath("/home/u/my.scores/Song"), "/home/u/my.scores/Song.bak");
    EXPECT_EQ(MakeBackupPath("/d/a.b.qnd"), "/d/a.b.bak");
    EXPECT_TRUE(HasBackupExtension("/d/Song.BAK"));
    EXPECT_TRUE(HasBackupExtension("/d/Song.bak"));
    EXPECT_FALSE(HasBackupExtension("/d/Song.qnd"));
    EXPECT_FALSE(HasBackupExtension("/d.bak/Song"));
}

TEST_F(ScoreFile, SaveMovesThePreviousFileToBak)
{
    Score score;
    score.OnNewDocument();
    const std::string song = folder.File("Song.qnd");
    const std::string bak = folder.File("Song.bak");
    // Three bytes stand for the earlier file, since a save moves it without reading it as a score.
    // The older copy with the byte 9 has to give way to it.
    WriteBytes(song, {1, 2, 3});
    WriteBytes(bak, {9});
    ASSERT_TRUE(score.OnSaveDocument(song));
    EXPECT_EQ(ReadBytes(bak), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(song), ScoreBytes(score));

    // Without an extension, and in a folder with a dot.
    fs::create_directories(folder.Files() / "dir.x");
    const std::string plain = folder.File("dir.x/Song");
    WriteBytes(plain, {4});
    ASSERT_TRUE(score.OnSaveDocument(plain));
    EXPECT_EQ(ReadBytes(folder.File("dir.x/Song.bak")), (std::vector<uint8_t>{4}));
    // This name would appear if the path were cut at the dot of the folder "dir.x".
    EXPECT_FALSE(fs::exists(folder.File("dir.bak")));

    // A ".bak" target is refused and nothing is written.
    const std::string upper = folder.File("Song.BAK");
    WriteBytes(upper, {7});
    EXPECT_FALSE(score.OnSaveDocument(upper));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "The \".bak\" extension is intended for backup copies!");
    EXPECT_EQ(ReadBytes(upper), (std::vector<uint8_t>{7}));

    // Backups off: the previous file is simply replaced.
    GetMainApp().m_bBackup = false;
    const std::string other = folder.File("Other.qnd");
    WriteBytes(other, {5});
    ASSERT_TRUE(score.OnSaveDocument(other));
    EXPECT_FALSE(fs::exists(folder.File("Other.bak")));
    EXPECT_EQ(ReadBytes(other), ScoreBytes(score));
}

TEST_F(ScoreFile, OnlyASuccessfulSaveClearsTheUndoHistory)
{
    Score score;
    score.OnNewDocument();
    ActionLog log;
    // The action and the closing text together make one finished step. GetUndoName then tells
    // whether the history still holds it.
    score.AddAction(MakeAction(1, log));
    score.CloseUndoStepText("Edit");
    std::string name;
    ASSERT_TRUE(score.GetUndoName(name));

    // A folder that does not exist: the save fails, the history stays.
    EXPECT_FALSE(score.OnSaveDocument(folder.File("no/such/Song.qnd")));
    EXPECT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(score.GetUndoName(name));
    EXPECT_TRUE(score.IsModified());

    ASSERT_TRUE(score.OnSaveDocument(folder.File("Song.qnd")));
    EXPECT_FALSE(score.GetUndoName(name));
    EXPECT_FALSE(score.IsModified());
}

TEST_F(ScoreFile, FailureAtAnyStepKeepsThePreviousFileAndItsBak)
{
    Score score;
    FillScore(score);
    const std::string song = folder.File("Song.qnd");
    const std::string bak = folder.File("Song.bak");

    for (bool backups : {true, false})
        for (bool oldBak : {true, false}) {
            GetMainApp().m_bBackup = backups;
            int failAt = 0;
            // Each round lets one further step of the save fail, beginning with the first, until a
            // save goes through because fewer steps fail than the number asked for.
            for (;; ++failAt) {
                const std::vector<uint8_t> previous = {1, 2, 3};
                const std::vector<uint8_t> previousBak = {4, 5};
                // Both files are written anew in every round, so each failure is judged from the
                // same starting state whatever the round before did.
                WriteBytes(song, previous);
                if (oldBak)
                    WriteBytes(bak, previousBak);
                else
                    fs::remove(bak);
                int calls = 0;
                // The counter makes exactly one call fail and lets the others pass. The hook that
                // was set before is kept and put back straight after the save, before anything is
                // checked.
                auto hook = SetFileFaultHook([&](FileWriteStep) { return calls++ == failAt; });
                const bool saved = score.OnSaveDocument(song);
                SetFileFaultHook(hook);
                if (saved) {
                    EXPECT_EQ(ReadBytes(song), ScoreBytes(score));
                    if (backups) {
                        EXPECT_EQ(ReadBytes(bak), previous);
                    }
                    break;
                }
                EXPECT_EQ(ReadBytes(song), previous) << failAt;
                if (oldBak)
                    EXPECT_EQ(ReadBytes(bak), previousBak) << failAt;
                else
                    EXPECT_FALSE(fs::exists(bak)) << failAt;
                // Nothing of the failed save is left behind.
                size_t files = 0;
                for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.Files()))
                    ++files;
                // The score file and, where there was one, its old copy. A temporary file left by
                // the broken save would raise the number.
                EXPECT_EQ(files, oldBak ? 2u : 1u) << failAt;
            }
            // The last value is the number of steps at which a failure stopped the save. Without
            // this lower limit a hook that is never called would let the first save succeed, and
            // the loop would have tested nothing.
            EXPECT_GE(failAt, backups ? 6 : 4);
        }
}

TEST_F(ScoreFile, LargeFilesFailSafelyAtEveryWrite)
{
    // Data that takes several writes.
    std::vector<uint8_t> data(300 * 1024);
    // Neighbouring bytes differ, as the values run 0, 7, 14 and so on and wrap at 256, so a piece
    // that is moved by a few bytes would show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    const std::string target = folder.File("Big.qnd");
    const std::vector<uint8_t> previous = {1};
    WriteBytes(target, previous);
    WriteBytes(folder.File("Big.bak"), {2});
    int writes = 0;
    // The files are not written anew between rounds here: each failed round has to leave them as
    // they were, and the next one relies on it.
    for (int failAt = 0;; ++failAt) {
        int calls = 0;
        writes = 0;
        auto hook = SetFileFaultHook([&](FileWriteStep step) {
            // The count starts again in each round, so after the loop it belongs to the one save
            // that went through. More than three shows that the data really was split.
            writes += step == FileWriteStep::write;
            return calls++ == failAt;
        });
        std::string error;
        const bool ok = WriteFileSafely(target, data, true, error);
        SetFileFaultHook(hook);
        if (ok)
            break;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadBytes(target), previous) << failAt;
        EXPECT_EQ(ReadBytes(folder.File("Big.bak")), std::vector<uint8_t>{2}) << failAt;
    }
    EXPECT_GT(writes, 3);
    EXPECT_EQ(ReadBytes(target), data);
    // The third argument asked for a copy, so the last save moved the one-byte file there in place
    // of the byte 2.
    EXPECT_EQ(ReadBytes(folder.File("Big.bak")), previous);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

TEST_F(ScoreFile, SaveAsProposesTheTitleAndKeepsTheChosenFolder)
{
    Score score;
    score.OnNewDocument();
    score.SetTitle("A;B");
    std::vector<std::string> proposals;
    std::optional<std::string> answer;
    // The hook reads the answer through a reference: while it is empty the dialog counts as
    // cancelled, and setting it later changes the reply without a new hook.
    auto previous = Score::SetSaveDialogHook([&](const std::string& proposed) {
        proposals.push_back(proposed);
        return answer;
    });
    score.m_bLoadedFromV2 = 1;
    EXPECT_FALSE(score.OnFileSaveAs());
    // The proposal takes the title only up to the semicolon and adds the extension: "A;B" gives
    // "A.qnd".
    EXPECT_EQ(proposals, std::vector<std::string>{"A.qnd"});
    // A cancelled dialog leaves the mark of a version-2 score in place; only the save that
    // succeeds below clears it.
    EXPECT_EQ(score.m_bLoadedFromV2, 1);

    answer = folder.File("A.qnd");
    EXPECT_TRUE(score.OnFileSaveAs());
    EXPECT_EQ(score.m_bLoadedFromV2, 0);
    EXPECT_EQ(score.GetPathName(), *answer);
    EXPECT_EQ(GetMainApp().m_strScorePath, folder.Files().string());
    EXPECT_TRUE(fs::exists(*answer));

    // A failed Save as onto an existing X.bak keeps the user's file.
    const std::string userBak = folder.File("X.bak");
    WriteBytes(userBak, {8});
    answer = userBak;
    EXPECT_FALSE(score.OnFileSaveAs());
    EXPECT_EQ(ReadBytes(userBak), (std::vector<uint8_t>{8}));
    Score::SetSaveDialogHook(previous);
}

// Remote answers and window titles read the document's path and title: the
// path is whole from the moment it is set, however it was spelt, and the
// title is the file's name without the score extension, after the open and
// after every save.
TEST_F(ScoreFile, APathIsWholeOnceSetAndTheTitleNeverCarriesTheExtension)
{
    const fs::path before = fs::current_path();
    // The current folder is what relative names are resolved against. It belongs to the whole
    // process, so it is put back at the end.
    fs::current_path(folder.Files());
    auto previous = Score::SetSaveDialogHook([](const std::string&) { return std::optional<std::string>("Other.QND"); });
    Score first;
    first.OnNewDocument();
    const std::string relative = "Song.qnd";
    EXPECT_TRUE(first.DoSave(&relative));
    EXPECT_EQ(first.GetPathName(), folder.File("Song.qnd"));
    EXPECT_EQ(first.GetTitle(), "Song");

    Score opened;
    ASSERT_TRUE(opened.OnOpenDocument("./Song.qnd"));
    EXPECT_EQ(opened.GetPathName(), folder.File("Song.qnd"));
    EXPECT_EQ(opened.GetTitle(), "Song");
    opened.OnFileSave();
    EXPECT_EQ(opened.GetTitle(), "Song");
    EXPECT_TRUE(opened.OnFileSaveAs());
    EXPECT_EQ(opened.GetPathName(), folder.File("Other.QND"));
    EXPECT_EQ(opened.GetTitle(), "Other");

    struct Case {
        const char* path;
        const char* title;
    };
    // Only the score extension is taken off: "a.b.qnd" keeps its inner dot and "notes.txt" stays
    // whole. A name that consists of nothing but the extension is kept, as the title would
    // otherwise be empty.
    for (const Case& c : {Case{"/s/a.b.qnd", "a.b"}, Case{"/s/plain", "plain"}, Case{"/s/notes.txt", "notes.txt"},
                          Case{"/s/.qnd", ".qnd"}}) {
        opened.SetPathName(c.path, false);
        EXPECT_EQ(opened.GetTitle(), c.title) << c.path;
    }
    Score::SetSaveDialogHook(previous);
    fs::current_path(before);
}

TEST_F(ScoreFile, SavingAVersion2ScoreAsksFirst)
{
    Score score;
    score.OnNewDocument();
    const std::string path = folder.File("Old.qnd");
    score.SetPathName(path, false);
    score.m_bLoadedFromV2 = 1;
    score.OnFileSave();  // the default answer is No
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Overwrite Melvora2 file with Melvora3 format?");
    // The style holds several settings in one number; the mask leaves only the part that says
    // which button is the default, here the second, No.
    EXPECT_EQ(boxes.Requests()[0].style & MB_DEFMASK, MB_DEFBUTTON2);
    // No file exists at the path at all, so the question comes from the version-2 mark and not
    // from finding something to overwrite.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(score.m_bLoadedFromV2, 1);
    boxes.QueueAnswer(IDYES);
    score.OnFileSave();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(score.m_bLoadedFromV2, 0);
}

// The open's bar moves on while the systems are formatted, not only while
// their records are read: one step after each system's format, the end
// with the last; so does a bar the caller opened (a MIDI import's).
namespace {
// The format hook is installed as a plain function, which cannot capture anything, so the count is
// kept outside the test.
int g_formatted = 0;
void CountFormat(CSystem&) { ++g_formatted; }
}  // namespace

TEST_F(ScoreFile, OpeningMovesTheBarThroughTheFormatOfEverySystem)
{
    Score score;
    score.OnNewDocument();
    for (int i = 0; i < 7; ++i)
        score.InsertSystemAt(1, MakeSystem(score, 2));
    const std::vector<uint8_t> bytes = ScoreBytes(score);
    const int systems = score.GetSystemCount();
    struct Step {
        int formatted;
        int position;
    };
    // With -1 no bar is open and the load opens its own through the opener. With 400 the caller
    // has one open already, standing at 400 of 1000, and the load has to go on from there.
    for (const int start : {-1, 400}) {
        SCOPED_TRACE(start);
        std::vector<Step> steps;
        // Each move of the bar is stored with the number of systems formatted by then, which lets
        // the checks below tell the reading of records from the formatting.
        const auto record = [&](int p) { steps.push_back({g_formatted, p}); };
        auto previous = SetScoreProgressOpener([&](unsigned) { return std::function<void(int)>(record); });
        if (start >= 0) {
            GetScoreIoProgress().bar = record;
            GetScoreIoProgress().position = start;
            GetScoreIoProgress().end = 1000;
        }
        SetSystemFormatHook(&CountFormat);
        g_formatted = 0;
        Score loaded;
        const bool read = LoadBytes(loaded, bytes);
        // The hook, the progress and the opener are all put back before the first ASSERT, which
        // could leave the function while they still refer to its local variables.
        SetSystemFormatHook(nullptr);
        GetScoreIoProgress() = ScoreIoProgress();
        SetScoreProgressOpener(previous);
        ASSERT_TRUE(read);
        ASSERT_EQ(g_formatted, systems);
        ASSERT_FALSE(steps.empty());
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_GT(steps[i].position, steps[i - 1].position) << "step " << i;
        for (int f = 1; f <= systems; ++f) {
            // Finds the first move made after format f and before the next one; if the bar stood
            // still in that time, there is no such entry.
            const auto after = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.formatted == f; });
            ASSERT_NE(after, steps.end()) << "no step after the format of system " << f;
            if (f < systems)
                EXPECT_LT(after->position, 1000) << "system " << f;
        }
        EXPECT_EQ(steps.back().formatted, systems);
        EXPECT_EQ(steps.back().position, 1000);
        // The records took a part of the way, the formats the rest.
        const auto firstFormat = std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.formatted > 0; });
        ASSERT_NE(firstFormat, steps.begin());
        // The last move before any format belongs to the records. It has to lie beyond the start,
        // so that reading moved the bar at all, and below 800, so that a good part is left for the
        // formats.
        EXPECT_LT(std::prev(firstFormat)->position, 800);
        EXPECT_GT(std::prev(firstFormat)->position, std::max(start, 0));
    }
}

TEST_F(ScoreFile, ProgressReachesTheEndWithTheLastSystem)
{
    Score score;
    score.OnNewDocument();
    for (int i = 0; i < 6; ++i)
        score.InsertSystemAt(1, MakeSystem(score, 1));
    std::vector<int> positions;
    std::vector<unsigned> opened;
    auto previous = SetScoreProgressOpener([&](unsigned id) {
        opened.push_back(id);
        return [&](int p) { positions.push_back(p); };
    });
    const std::vector<uint8_t> bytes = ScoreBytes(score);
    EXPECT_EQ(opened, std::vector<unsigned>{IDS_SAVING_SCORE});
    // Seven systems, the new score's own and six inserted, share 1000 steps, and the fractions are
    // dropped: 1000 / 7 gives 142, 2000 / 7 gives 285, and the last one reaches exactly 1000.
    EXPECT_EQ(positions, (std::vector<int>{142, 285, 428, 571, 714, 857, 1000}));
    EXPECT_FALSE(GetScoreIoProgress().IsOpen());
    // Emptied so that the last position checked below comes from the load and not from the save.
    positions.clear();
    Score loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    EXPECT_EQ(opened.back(), IDS_OPENING_SCORE);
    EXPECT_EQ(positions.back(), 1000);
    EXPECT_FALSE(GetScoreIoProgress().IsOpen());
    SetScoreProgressOpener(previous);
}
