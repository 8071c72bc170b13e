// The MIDI export command: target dialog and options dialog, the store into
// a temporary score file, the real Midlane with its progress, the result
// messages, the remembered folder and settings, and the linked-file export
// of a save.
#include "dialogs/midi/MidiExportDialog.h"
#include "platform/StringTable.h"
#include "platform/files/ReplacingFile.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/frame/ProgressIndicator.h"
#include "sound/convert/MidiCommands.h"
#include "tests/midiconv/support/ScoreFileWriter.h"
#include "tests/sound/MidiCommandTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>

#include <sys/stat.h>

#include <fstream>

using namespace midicmdtest;

namespace {

// Two staves of four crotchets each in 4/4.
std::vector<uint8_t> TwoStaveScoreFile()
{
    scorefile::Score s = scorefile::SimpleScore(2);
    for (auto& staff : s.systems[0].staves) {
        auto& e = staff.voices[0].elements;
        e.push_back(scorefile::Time(4, 2));
        for (int step : {0, 1, 2, 3})
            e.push_back(scorefile::Note(2, step));
    }
    return scorefile::Write(s);
}

class MidiExportCommand : public MidiCommandTest {
protected:
    void SetUp() override
    {
        MidiCommandTest::SetUp();
        ASSERT_TRUE(LoadScoreBytes(m_score, TwoStaveScoreFile()));
    }

    // Accepts the options dialog as it stands; records what it showed.
    void AcceptOptions()
    {
        WhenModal([this](QWidget* w) {
            auto* dialog = dynamic_cast<CMidiExportDialog*>(w);
            m_dialogShown = dialog != nullptr;
            if (!dialog)
                return;
            m_shownName = dialog->GetDlgItemText(1801);
            m_shownHold = dialog->GetDlgItemText(1301);
            m_shownLyrics = dialog->GetDlgItemAs<QCheckBox>(1701)->isChecked();
            dialog->accept();
        });
    }

    Score m_score;
    bool m_dialogShown = false;
    std::string m_shownName, m_shownHold;
    bool m_shownLyrics = false;
};

TEST_F(MidiExportCommand, ChosenTargetIsWrittenWithItsProgressAndReported)
{
    m_score.SetPathName((m_out / "song.qnd").string());
    const fs::path target = m_out / "chosen.mid";
    m_fileAnswers.push_back(target.string());
    AcceptOptions();
    EXPECT_TRUE(ExportMidiFile(m_score, ""));

    ASSERT_EQ(m_fileRequests.size(), 1u);
    EXPECT_TRUE(m_fileRequests[0].saving);
    EXPECT_EQ(m_fileRequests[0].title, "MIDI Export (target file)");
    EXPECT_EQ(m_fileRequests[0].fileName, (m_out / "song.mid").string());
    EXPECT_TRUE(m_dialogShown);
    EXPECT_EQ(m_shownName, target.string());
    EXPECT_EQ(m_shownHold, "100");
    EXPECT_TRUE(m_shownLyrics);

    // An independent reading: conductor plus one track per stave.
    const SmfSummary midi = ReadSmf(ReadBytes(target));
    ASSERT_TRUE(midi.ok);
    EXPECT_EQ(midi.format, 1);
    ASSERT_EQ(midi.noteOns.size(), 3u);
    EXPECT_EQ(midi.noteOns[0], 0);
    EXPECT_EQ(midi.noteOns[1], 4);
    EXPECT_EQ(midi.noteOns[2], 4);

    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "MIDI Export was successful");
    EXPECT_EQ(m_messages.Requests()[0].caption, "MIDI Export");
    EXPECT_EQ(m_messages.Requests()[0].style & MB_ICONMASK, MB_ICONINFORMATION);

    // The bar: range 2000, never backwards, to its end.
    EXPECT_EQ(m_range, 2000);
    ASSERT_FALSE(m_positions.empty());
    for (size_t i = 1; i < m_positions.size(); ++i)
        EXPECT_LE(m_positions[i - 1], m_positions[i]);
    EXPECT_EQ(m_positions.back(), 2000);
    EXPECT_TRUE(TemporaryFiles().empty());

    // The options are stored, and the next target dialog starts in this
    // folder.
    EXPECT_EQ(ReadSettingInt("MIDI-Export", "holdNotes", -1), 100);
    EXPECT_EQ(ReadSettingInt("MIDI-Export", "lyrics", -1), 1);
    EXPECT_EQ(m_app.m_strMidiExportPath, m_out.string());
    EXPECT_FALSE(ExportMidiFile(m_score, ""));
    ASSERT_EQ(m_fileRequests.size(), 2u);
    EXPECT_EQ(m_fileRequests[1].folder, m_out.string());
}

TEST_F(MidiExportCommand, UnsavedScoreProposesNoNameAndCancelDoesNothing)
{
    EXPECT_FALSE(ExportMidiFile(m_score, ""));
    ASSERT_EQ(m_fileRequests.size(), 1u);
    EXPECT_EQ(m_fileRequests[0].fileName, "");
    EXPECT_EQ(m_fileRequests[0].folder, "");
    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(MidiExportCommand, StoredOptionsShowAndTheDurationIsRangeChecked)
{
    WriteSettingInt("MIDI-Export", "holdNotes", 90);
    WriteSettingInt("MIDI-Export", "lyrics", 0);
    WriteSettingInt("MIDI-Export", "repeats", 1);
    const fs::path target = m_out / "held.mid";
    bool stayedOpen = false;
    std::string shownHold;
    bool lyrics = true, repeats = false, invisible = true;
    WhenModal([&](QWidget* w) {
        auto* dialog = dynamic_cast<CMidiExportDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        shownHold = dialog->GetDlgItemText(1301);
        lyrics = dialog->GetDlgItemAs<QCheckBox>(1701)->isChecked();
        repeats = dialog->GetDlgItemAs<QCheckBox>(1702)->isChecked();
        invisible = dialog->GetDlgItemAs<QCheckBox>(1703)->isChecked();
        for (const char* wrong : {"79", "101", "9x", ""}) {
            dialog->SetDlgItemText(1301, wrong);
            dialog->accept();
        }
        stayedOpen = dialog->isVisible();
        dialog->SetDlgItemText(1301, "85");
        dialog->accept();
    });
    EXPECT_TRUE(ExportMidiFile(m_score, target.string()));
    EXPECT_EQ(shownHold, "90");
    EXPECT_FALSE(lyrics);
    EXPECT_TRUE(repeats);
    EXPECT_FALSE(invisible);
    EXPECT_TRUE(stayedOpen);
    // Four refusals and, for a caller's target, no success message.
    ASSERT_EQ(m_messages.Requests().size(), 4u);
    for (const auto& r : m_messages.Requests())
        EXPECT_EQ(r.text, "Please enter an integer between 80 and 100.");
    EXPECT_EQ(ReadSettingInt("MIDI-Export", "holdNotes", -1), 85);
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(MidiExportCommand, CancelledOptionsWriteNothing)
{
    WhenModal([](QWidget* w) {
        if (w)
            w->close();
    });
    EXPECT_FALSE(ExportMidiFile(m_score, (m_out / "never.mid").string()));
    EXPECT_FALSE(fs::exists(m_out / "never.mid"));
    EXPECT_EQ(ReadSettingInt("MIDI-Export", "holdNotes", -7), -7);
    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(MidiExportCommand, FailureToACallersTargetShowsTheStopBox)
{
    AcceptOptions();
    const fs::path target = m_out / "no such folder" / "x.mid";
    EXPECT_FALSE(ExportMidiFile(m_score, target.string()));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Error in the target file");
    EXPECT_EQ(m_messages.Requests()[0].caption, "MIDI Export");
    EXPECT_EQ(m_messages.Requests()[0].style & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(TemporaryFiles().empty());
}

// A failed export onto an existing file leaves it exactly as it was and
// nothing of its own beside it: a file the user may not write is refused as
// a score's save refuses it (also for the super-user), and a failure while
// the new file is written or renamed keeps the old one.
TEST_F(MidiExportCommand, AFailedExportLeavesAnExistingFileAsItWas)
{
    const fs::path folder = m_out / "exports";
    const fs::path target = folder / "song.mid";
    const std::string old = "an older MIDI file, not to be lost";
    struct Case {
        const char* what;
        bool readOnly;
        FileWriteStep failing;
        bool inject;
        const char* message;
    };
    const Case cases[] = {
        {"read-only", true, FileWriteStep::write, false, "Error in the target file"},
        {"disk full", false, FileWriteStep::write, true, "Error writing the file"},
        {"sync fails", false, FileWriteStep::sync, true, "Error writing the file"},
        {"rename fails", false, FileWriteStep::replace, true, "Error writing the file"},
    };
    for (const Case& c : cases) {
        m_messages.Clear();
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(target, std::ios::binary) << old;
        if (c.readOnly)
            ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        FileFaultHook previous;
        if (c.inject)
            previous = SetFileFaultHook([&c](FileWriteStep step) { return step == c.failing; });
        AcceptOptions();
        const bool done = ExportMidiFile(m_score, target.string());
        if (c.inject)
            SetFileFaultHook(previous);
        EXPECT_FALSE(done) << c.what;
        const std::vector<uint8_t> now = ReadBytes(target);
        EXPECT_TRUE(std::string(now.begin(), now.end()) == old) << c.what << ": the file changed";
        ASSERT_EQ(m_messages.Requests().size(), 1u) << c.what;
        EXPECT_EQ(m_messages.Requests()[0].text, LoadString(c.readOnly ? IDS_ERROR_IN_TARGET_FILE : IDS_ERROR_WRITING_FILE))
            << c.what;
        EXPECT_EQ(m_messages.Requests()[0].style & MB_ICONMASK, MB_ICONSTOP) << c.what;
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            ++files;
            EXPECT_EQ(entry.path(), target) << c.what << ": left behind";
        }
        EXPECT_EQ(files, 1u) << c.what;
        EXPECT_TRUE(TemporaryFiles().empty()) << c.what;
        ::chmod(target.c_str(), 0644);
    }
    // Without a fault the file is replaced and keeps its mode.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    AcceptOptions();
    EXPECT_TRUE(ExportMidiFile(m_score, target.string()));
    EXPECT_TRUE(ReadSmf(ReadBytes(target)).ok);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(MidiExportCommand, WithoutTheLibraryOneMessageAndNoTemporaryFile)
{
    for (const std::string& missing : {(m_root / "none" / "libmidlane.so").string(), std::string("libmidlane.so")}) {
        m_messages.Clear();
        CMidlaneLibrary::SetLibraryPathOverride(missing);
        AcceptOptions();
        EXPECT_FALSE(ExportMidiFile(m_score, (m_out / "x.mid").string())) << missing;
        ASSERT_EQ(m_messages.Requests().size(), 1u) << missing;
        EXPECT_EQ(m_messages.Requests()[0].text, "Midlane.DLL not found or damaged");
        EXPECT_EQ(m_messages.Requests()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_FALSE(fs::exists(m_out / "x.mid"));
    }
}

TEST_F(MidiExportCommand, SavingALinkedScoreExportsItsLinkedFile)
{
    InstallLinkedMidiExport();
    const fs::path linked = m_out / "linked.mid";
    m_score.m_strLinkedFile = linked.string();
    AcceptOptions();
    EXPECT_TRUE(m_score.OnSaveDocument((m_out / "linked.qnd").string()));
    Score::SetMidiExportHook(nullptr);
    EXPECT_TRUE(m_dialogShown);
    EXPECT_TRUE(ReadSmf(ReadBytes(linked)).ok);
    EXPECT_NE(m_score.m_nLinkedFileTime, 0u);
    // A caller's target: no success box.
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST(MidiProgress, PositionsAreClampedIntoTheSpanAllowed)
{
    CProgressIndicator indicator(IDS_MIDI_EXPORT);
    CMidiProgressSink sink(indicator, 2000);
    std::vector<int> shown;
    auto previous = CMidiProgressSink::SetObserver([&](int position, int) { shown.push_back(position); });
    // The library may go a step or two past its span; a stray negative
    // position must not move the bar either.
    for (int p : {1000, 1999, 2001, 2002, -5})
        CMidiProgressSink::Callback(&sink, p);
    sink.SetLimit(1000);
    CMidiProgressSink::Callback(&sink, 1002);
    CMidiProgressSink::Callback(nullptr, 1500);
    CMidiProgressSink::SetObserver(previous);
    EXPECT_EQ(shown, (std::vector<int>{1000, 1999, 2000, 2000, 1000}));
    EXPECT_EQ(sink.Position(), 1000);
}

TEST(MidiExportNames, ProposedNameAndResultMessages)
{
    const std::pair<std::string, std::string> names[] = {
        {"/a/b/song.qnd", "/a/b/song.mid"},
        {"/a/b.c/song", "/a/b.c/song.mid"},
        {"/a/song.", "/a/song.mid"},
        {"/a/my.song.qnd", "/a/my.song.mid"},
        {"", ""},
    };
    for (const auto& [path, proposed] : names)
        EXPECT_EQ(ProposedMidiName(path), proposed) << path;

    const std::pair<int, std::string> results[] = {
        {1, "MIDI Export was successful"}, {2, "Source file cannot be opened"},
        {3, "Unknown error"},              {4, "Error in the target file"},
        {5, "Error saving"},               {6, "Wrong Melvora file version"},
        {7, "Error reading the file"},     {8, "Error writing the file"},
        {9, "Unknown error"},              {10, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& [result, text] : results)
        EXPECT_EQ(LoadString(ExportResultMessage(result)), text) << result;
}

}  // namespace
