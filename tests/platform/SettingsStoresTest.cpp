// The two settings stores under the settings functions: the private-profile
// engine of Melvora.dat and the user's profile, with their folders.
#include "platform/files/ReplacingFile.h"
#include "platform/settings/PrivateProfile.h"
#include "platform/settings/ProfileStore.h"
#include "platform/settings/SettingsFileIo.h"
#include "platform/settings/SettingsPaths.h"
#include "tests/support/FolderNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Tests profile text as plain string functions first, then the same engine on files, the atomic
// file writer, the folder lookups and CProfileStore. Tests that touch the disk use this fixture,
// which makes a new temporary root and points the XDG variables, HOME and the program folder into
// it, so that computed paths land there. Teardown restores the environment and deletes the root.
// The variables and the override belong to the whole process, so two of these tests must not run
// at once in one process.
class SettingsFolders : public ::testing::Test {
protected:
    // Only the root is created. The config, data, home and program folders are mere names at this
    // point, and tests count on finding nothing there.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "melvora-stores-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so the root can be taken from pattern only
        // after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The old values are copied before the first setenv, because a pointer from getenv may not
        // outlive a change to the environment.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name))
                m_saved.emplace_back(name, v);
            else
                m_saved.emplace_back(name, std::nullopt);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("HOME", (m_root / "home").c_str(), 1);
        SetProgramFolderOverride((m_root / "program").string());
    }
    // The override goes back to none with an empty string. A variable that was unset before is
    // unset again, since an empty one would not be the same state.
    void TearDown() override
    {
        SetProgramFolderOverride(std::string());
        for (auto& [name, value] : m_saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ec;
        // The error_code form does not throw, so a leftover that cannot be deleted does not fail
        // the test.
        fs::remove_all(m_root, ec);
    }
    // Writes in place, creating missing parent folders and replacing old content. Binary mode
    // keeps \r\n and stray bytes as given. It stands for a change made outside the code under
    // test.
    static void WriteFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path m_root;
    // Name and earlier value of each variable; nullopt marks one that was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// ---- Private-profile text ----

TEST(PrivateProfileText, FindsWholeValuesWithoutRegardToCase)
{
    // The spaces around the second key, its value and the name Defaults test the trimming, which
    // must leave spaces, quotes and backslashes inside a value alone.
    const std::string text =
        "top=outside any section\n"
        "[Styles]\n"
        "N=2\n"
        "1=Melvora, with a comma\n"
        "  2  =  \"quoted\" %percent% back\\slash  \n"
        "a line without an equals sign\n"
        "; 3=a comment\n"
        "[ Defaults ]\r\n"
        "NoteSpaces=64,30,42\r\n"
        "NoteSpaces=1,2,3\r\n"
        "Empty=\r\n"
        "[styles]\n"
        "N=9\n"
        "3=in the second Styles section\n";
    struct Case {
        const char* section;
        const char* key;
        // nullopt means the key was not found, while "" is a key that is there with nothing after
        // its equals sign.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Styles", "N", "2"},
        {"STYLES", "n", "2"},
        {"Styles", "1", "Melvora, with a comma"},
        {"Styles", "2", "\"quoted\" %percent% back\\slash"},
        {"Styles", "a line without an equals sign", std::nullopt},
        {"Styles", "; 3", std::nullopt},
        {"Styles", "3", std::nullopt},  // only the first section of a name counts
        {"Defaults", "NoteSpaces", "64,30,42"},  // and the first key
        {"defaults", "empty", ""},
        {"", "top", std::nullopt},
        {"Missing", "N", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrivateProfile::FindValue(text, c.section, c.key), c.expected)
            << c.section << "/" << c.key;
    }
}

TEST(PrivateProfileText, IntegersTakeTheLeadingDigits)
{
    struct Case {
        const char* text;
        int expected;
    };
    // Reading stops at the first character that is no digit, so 0x1F gives 0. Without digits the
    // result is also 0, and values beyond the range of int stop at its ends.
    const Case cases[] = {
        {"42", 42},          {"  -7x", -7},       {"+5", 5},
        {"abc", 0},          {"", 0},             {"12 34", 12},
        {"0x1F", 0},         {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"-2147483648", INT_MIN}, {"2147483647", INT_MAX}, {"-", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivateProfile::ParseInt(c.text), c.expected) << c.text;
}

TEST(PrivateProfileText, WritingKeepsEveryOtherLine)
{
    const std::string text =
        "; comment\n"
        "[A]\n"
        "  Key = old value  \n"
        "odd line\n"
        "Other=1\n"
        "\n"
        "[B]\n"
        "X=1\n";
    // The name matches without regard to case, but the file's spelling and the spaces left of the
    // equals sign stay. Everything right of it is replaced, trailing spaces included.
    EXPECT_EQ(PrivateProfile::SetValue(text, "a", "KEY", "new"),
              "; comment\n[A]\n  Key =new\nodd line\nOther=1\n\n[B]\nX=1\n");
    // A new key goes after the section's last entry, before blank lines.
    EXPECT_EQ(PrivateProfile::SetValue(text, "A", "Third", "3"),
              "; comment\n[A]\n  Key = old value  \nodd line\nOther=1\nThird=3\n\n[B]\nX=1\n");
    EXPECT_EQ(PrivateProfile::SetValue(text, "B", "Y", "2"), text + "Y=2\n");
    // An unknown section is added at the end of the text, with no blank line before it.
    EXPECT_EQ(PrivateProfile::SetValue(text, "C", "Z", "a,b"), text + "[C]\nZ=a,b\n");
    // A value cannot break its line.
    EXPECT_EQ(PrivateProfile::SetValue("", "S", "K", "one\ntwo\r"), "[S]\nK=one two \n");
    // Files with Windows line ends keep them, also for new lines.
    EXPECT_EQ(PrivateProfile::SetValue("[S]\r\nK=1\r\n", "S", "L", "2"), "[S]\r\nK=1\r\nL=2\r\n");
    // The last line has no line end, so it must get one first or the heading would stick to the
    // value. It takes \r\n from the line above it.
    EXPECT_EQ(PrivateProfile::SetValue("[S]\r\nK=1", "T", "L", "2"), "[S]\r\nK=1\r\n[T]\r\nL=2\r\n");
    // An empty section gets the key right after its heading.
    EXPECT_EQ(PrivateProfile::SetValue("[S]\n[T]\n", "S", "K", "v"), "[S]\nK=v\n[T]\n");
}

TEST(PrivateProfileText, ByteOrderMarkDoesNotHideTheFirstSection)
{
    const std::string text = "\xEF\xBB\xBF[Styles]\r\nN=1\r\n";
    EXPECT_EQ(PrivateProfile::FindValue(text, "Styles", "N"), "1");
    // The three bytes of the mark have to stay in front of the heading; a second [Styles] section
    // at the end would mean the first was not recognised.
    EXPECT_EQ(PrivateProfile::SetValue(text, "Styles", "N", "2"), "\xEF\xBB\xBF[Styles]\r\nN=2\r\n");
}

TEST(PrivateProfileText, WrittenValuesReadBack)
{
    std::string text;
    // The Latin bytes are not valid UTF-8, so they read back only if values are treated as raw
    // bytes.
    const std::pair<const char*, const char*> values[] = {
        {"Plain", "value"}, {"Commas", "64,30,42"}, {"Quotes", "\"x\""}, {"Empty", ""},
        {"Percent", "%d%%"}, {"Latin", "\xE9\x80\xFC"},
    };
    // Each result is the input of the next call, so later writes must leave the earlier keys
    // intact.
    for (auto [key, value] : values)
        text = PrivateProfile::SetValue(text, "Sec", key, value);
    // The expected value is wrapped in an optional so that the empty one must be found, not merely
    // missing.
    for (auto [key, value] : values)
        EXPECT_EQ(PrivateProfile::FindValue(text, "sec", key), std::optional<std::string>(value)) << key;
}

// ---- Private-profile files ----

TEST_F(SettingsFolders, FileReadsFollowChangesAndCutValues)
{
    fs::path file = m_root / "a.dat";
    EXPECT_EQ(PrivateProfile::GetString(file.string(), "S", "K", "dflt", 1024), "dflt");
    EXPECT_EQ(PrivateProfile::GetInt(file.string(), "S", "K", 5), 5);
    WriteFile(file, "[S]\nK=0123456789\nE=\n");
    EXPECT_EQ(PrivateProfile::GetString(file.string(), "S", "K", "", 1024), "0123456789");
    // The size counts a terminating zero as a C buffer would, so 5 leaves room for four
    // characters.
    EXPECT_EQ(PrivateProfile::GetString(file.string(), "S", "K", "", 5), "0123");
    EXPECT_EQ(PrivateProfile::GetInt(file.string(), "S", "K", 5), 123456789);
    // An empty value gives the caller's default, although ParseInt alone turns empty text into 0.
    EXPECT_EQ(PrivateProfile::GetInt(file.string(), "S", "E", 5), 5);
    ASSERT_TRUE(PrivateProfile::WriteString(file.string(), file.string(), "S", "K", "7"));
    EXPECT_EQ(PrivateProfile::GetInt(file.string(), "S", "K", 5), 7);
    // A change by someone else is seen too.
    WriteFile(file, "[S]\nK=8\n");
    // The last value read was 7, so a copy kept from before the outside write would show up here.
    EXPECT_EQ(PrivateProfile::GetInt(file.string(), "s", "k", 5), 8);
}

TEST_F(SettingsFolders, HugeBinaryAndSpecialFilesAreHarmless)
{
    // Larger than the read limit: the part within it still counts.
    fs::path huge = m_root / "huge.dat";
    {
        std::ofstream out(huge, std::ios::binary);
        out << "[S]\nK=1\n";
        std::string block(1 << 20, 'a');
        // The division rounds down; with two more blocks the file passes the limit whatever the
        // remainder.
        for (std::size_t i = 0; i < MaxSettingsFileBytes / block.size() + 2; ++i)
            out << block;
    }
    // The key lies in the first bytes, so cutting the file at the limit must not make the whole
    // read fail.
    EXPECT_EQ(PrivateProfile::GetInt(huge.string(), "S", "K", 5), 1);
    EXPECT_EQ(PrivateProfile::GetInt(huge.string(), "S", "Other", 5), 5);

    fs::path binary = m_root / "binary.dat";
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(200000, '\0');
    for (char& c : bytes)
        c = char(random() & 0xFF);
    // The line feed ends the last random line; without it the heading would not start a line of
    // its own.
    WriteFile(binary, bytes + "\n[S]\nK=3\n");
    EXPECT_EQ(PrivateProfile::GetInt(binary.string(), "S", "K", 5), 3);
    EXPECT_TRUE(PrivateProfile::WriteString(binary.string(), binary.string(), "S", "K", "4"));
    EXPECT_EQ(PrivateProfile::GetInt(binary.string(), "S", "K", 5), 4);

    // A folder or a pipe in the file's place reads as no file (and a pipe
    // does not block the reader).
    fs::create_directories(m_root / "folder.dat");
    EXPECT_EQ(PrivateProfile::GetInt((m_root / "folder.dat").string(), "S", "K", 5), 5);
    fs::path pipe = m_root / "pipe.dat";
    // Nobody opens the pipe for writing, so an ordinary blocking open for reading would hang the
    // test here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(PrivateProfile::GetInt(pipe.string(), "S", "K", 5), 5);
    std::string text;
    EXPECT_FALSE(ReadFileBounded(pipe.string(), text));
}

TEST_F(SettingsFolders, AtomicWritesLeaveNoTemporaryFiles)
{
    // Neither of the two folders exists yet, so the writer has to create both.
    fs::path file = m_root / "new" / "folder" / "x.conf";
    ASSERT_TRUE(WriteFileAtomically(file.string(), "one"));
    ASSERT_TRUE(WriteFileAtomically(file.string(), "two"));
    EXPECT_EQ(ReadFile(file), "two");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path()))
        ++entries;
    // Just the file itself may be left after two writes; a forgotten temporary would raise the
    // count.
    EXPECT_EQ(entries, 1);
    // A folder that cannot be made fails the write and leaves no file.
    WriteFile(m_root / "plain", "x");
    // "plain" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(WriteFileAtomically((m_root / "plain" / "sub" / "y.conf").string(), "z"));
    EXPECT_EQ(ReadFile(m_root / "plain"), "x");
}

// A settings write killed before its rename leaves its temporary; the next
// write of the same file removes it (a living writer's it leaves alone, as
// every file replacement does).
TEST_F(SettingsFolders, TheNextWriteRemovesWhatAKilledWriteLeft)
{
    const fs::path file = m_root / "config" / "ovk" / "Melvora.conf";
    ASSERT_TRUE(WriteFileAtomically(file.string(), "one"));
    // The child gets its own copy of the process, so the fault hook set there does not affect the
    // parent's later write.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has to leave through _exit. If it returned, it would run TearDown and delete the
    // root under the parent, then go on with the remaining tests.
    if (child == 0) {
        // Killed just before the new file takes the name.
        SetFileFaultHook([](FileWriteStep step) {
            // At this step the new content is in the temporary but the old file still has the
            // name. Exit code 0 comes from here alone; a write that returns ends in 1.
            if (step == FileWriteStep::replace)
                ::_exit(0);
            return false;
        });
        WriteFileAtomically(file.string(), "two");
        ::_exit(1);
    }
    int status = 0;
    // The child must be gone and reaped before the next write, since a living writer's temporary
    // is left in place.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was not killed inside";
    // The two entries are the old file and the temporary of the killed write.
    EXPECT_EQ(testsupport::FolderNames(file.parent_path()).size(), 2u);
    EXPECT_EQ(ReadFile(file), "one");

    ASSERT_TRUE(WriteFileAtomically(file.string(), "three"));
    EXPECT_EQ(testsupport::FolderNames(file.parent_path()), std::set<std::string>{"Melvora.conf"});
    EXPECT_EQ(ReadFile(file), "three");
}

// ---- Folders ----

TEST_F(SettingsFolders, FoldersFollowTheBaseDirectories)
{
    // The configuration folder is the bare base directory and the file paths add "ovk" below it,
    // whereas the data folder already includes "Melvora".
    EXPECT_EQ(GetConfigFolder(), (m_root / "config").string());
    EXPECT_EQ(GetProfilePath(), (m_root / "config" / "ovk" / "Melvora.conf").string());
    EXPECT_EQ(GetUserSettingsFilePath(), (m_root / "config" / "ovk" / "Melvora.dat").string());
    EXPECT_EQ(GetDataFolder(), (m_root / "data" / "Melvora").string());
    EXPECT_EQ(GetProgramSettingsFilePath(), (m_root / "program" / "Melvora.dat").string());

    // Unset, empty or relative base folders fall back to the home folder.
    unsetenv("XDG_CONFIG_HOME");
    // A relative path counts as no setting at all; it is not resolved against the current
    // directory.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(GetConfigFolder(), (m_root / "home" / ".config").string());
    EXPECT_EQ(GetDataFolder(), (m_root / "home" / ".local" / "share" / "Melvora").string());
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(GetConfigFolder(), (m_root / "home" / ".config").string());
}

TEST_F(SettingsFolders, ReadsUseTheUserCopyOnceItExists)
{
    // Neither file exists yet, so the program's path is returned without being there. Callers have
    // to cope with a path to a missing file.
    EXPECT_EQ(GetSettingsFileReadPath(), GetProgramSettingsFilePath());
    WriteFile(GetUserSettingsFilePath(), "[S]\n");
    EXPECT_EQ(GetSettingsFileReadPath(), GetUserSettingsFilePath());
}

TEST_F(SettingsFolders, ProgramFolderIsTheExecutablesWithoutOverride)
{
    // Clears the override from SetUp, which would otherwise hide the real lookup.
    SetProgramFolderOverride(std::string());
    // On Linux this link names the running executable, here the test program itself.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(GetProgramFolder(), exe.parent_path().string());
    SetProgramFolderOverride("/some/where/");
    // The trailing slash is dropped, so a file name can be joined to the result in one way.
    EXPECT_EQ(GetProgramFolder(), "/some/where");
}

// ---- The profile ----

TEST_F(SettingsFolders, ProfileKeepsAnyTextAndIntegers)
{
    fs::path file = m_root / "p.conf";
    CProfileStore store(file.string());
    EXPECT_FALSE(store.GetString("S", "K"));
    EXPECT_FALSE(fs::exists(file));  // reading creates nothing

    // The list aims at what a line-based file could confuse: line ends, comment signs, brackets
    // and equals signs, outer spaces, and a zero byte, which needs the explicit length 3 because
    // the literal would end there.
    const std::pair<const char*, std::string> values[] = {
        {"Plain", "value"},
        {"Spaces", "  padded  "},
        {"Specials", "a=b [c] #d ;e \\f"},
        {"Lines", "one\ntwo\r\nthree"},
        {"Nul", std::string("a\0b", 3)},
        {"Latin", "\xE9\x80"},
        {"Empty", ""},
        {"[Odd=Key]#;", "x"},
    };
    for (const auto& [key, value] : values)
        ASSERT_TRUE(store.SetString("Section", key, value));
    store.SetInt("Numbers", "Negative", -20);
    store.SetString("Numbers", "Text", "12abc");

    // A second store has nothing in memory, so these values can come only from the file.
    CProfileStore again(file.string());
    for (const auto& [key, value] : values)
        EXPECT_EQ(again.GetString("section", key), value) << key;
    EXPECT_EQ(again.GetInt("NUMBERS", "negative"), -20);
    EXPECT_EQ(again.GetString("Numbers", "Negative"), "-20");
    // Here the whole text must be a number. That is stricter than PrivateProfile::ParseInt, which
    // would take the 12 from "12abc".
    EXPECT_FALSE(again.GetInt("Numbers", "Text"));
    EXPECT_FALSE(again.GetInt("Section", "Empty"));
}

TEST_F(SettingsFolders, ProfileKeepsTheFirstSpellingAndFollowsTheFile)
{
    fs::path file = m_root / "p.conf";
    CProfileStore store(file.string());
    store.SetInt("View", "Zoom", 100);
    store.SetInt("VIEW", "ZOOM", 150);
    // The second call differs only in case, so it changes the existing entry and keeps the names
    // as first written.
    EXPECT_EQ(ReadFile(file), "[View]\nZoom=150\n");
    // An outside change is seen on the next access.
    WriteFile(file, "[View]\nZoom=75\n\n[Other]\nK=v\n# comment\nno equals\n");
    EXPECT_EQ(store.GetInt("view", "zoom"), 75);
    EXPECT_EQ(store.GetString("Other", "K"), "v");
    // A line without an equals sign is no entry, not a key with an empty value.
    EXPECT_FALSE(store.GetString("Other", "no equals"));
}

TEST_F(SettingsFolders, DeferredWritesGoOutOnce)
{
    fs::path file = m_root / "p.conf";
    CProfileStore store(file.string());
    store.SetInt("S", "A", 1);
    store.BeginDeferredWrites();
    // Deferrals nest: two begins need two ends, so an inner caller cannot flush the changes of an
    // outer one.
    store.BeginDeferredWrites();
    store.SetInt("S", "A", 2);
    store.SetString("T", "B", "x");
    EXPECT_EQ(store.GetInt("S", "A"), 2);  // the store sees its own changes
    // The file still holds the value from before the first begin.
    EXPECT_EQ(ReadFile(file), "[S]\nA=1\n");
    store.EndDeferredWrites();
    // The first end leaves one deferral open, so nothing is written yet.
    EXPECT_EQ(ReadFile(file), "[S]\nA=1\n");
    EXPECT_TRUE(store.EndDeferredWrites());
    // Both changes go out in one write, with a blank line between the sections.
    EXPECT_EQ(ReadFile(file), "[S]\nA=2\n\n[T]\nB=x\n");
    EXPECT_TRUE(store.EndDeferredWrites());  // unbalanced: harmless
}

TEST_F(SettingsFolders, UserProfileFollowsTheConfigurationFolder)
{
    CProfileStore::UserProfile().SetInt("S", "K", 1);
    EXPECT_TRUE(fs::exists(m_root / "config" / "ovk" / "Melvora.conf"));
    // The path has to be worked out again on each use; a store bound to the first folder would
    // still find K here.
    setenv("XDG_CONFIG_HOME", (m_root / "config2").c_str(), 1);
    EXPECT_FALSE(CProfileStore::UserProfile().GetInt("S", "K"));
    CProfileStore::UserProfile().SetInt("S", "K", 2);
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    // Going back gives 1 and not 2, so nothing from the other folder's file was carried over.
    EXPECT_EQ(CProfileStore::UserProfile().GetInt("S", "K"), 1);
}

TEST_F(SettingsFolders, HostileProfileFilesAreHarmless)
{
    fs::path file = m_root / "p.conf";
    std::string text = "[S]\n";
    // With this many keys a lookup or parse that slows down with the square of the size would show
    // as a very long run.
    for (int i = 0; i < 200000; ++i)
        text += "k" + std::to_string(i) + "=v\n";
    text += "\\";  // an escape at the very end
    WriteFile(file, text);
    CProfileStore store(file.string());
    EXPECT_EQ(store.GetString("S", "k199999"), "v");

    std::mt19937 random(11);
    std::string bytes(100000, '\0');
    for (char& c : bytes)
        c = char(random() & 0xFF);
    WriteFile(file, bytes);
    // The same store was already filled from the earlier file, so it must drop those entries and
    // read the random bytes without failing.
    EXPECT_FALSE(store.GetString("S", "nothing"));
    EXPECT_TRUE(store.SetString("S", "K", "v"));
    // The new store proves that the value can be found again among what was kept of the random
    // content.
    EXPECT_EQ(CProfileStore(file.string()).GetString("S", "K"), "v");
}

}  // namespace
