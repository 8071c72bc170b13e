// The sound assignments and the sound map editor: the overview and the
// row markers as the user changes keys, reversing the other map, the map
// file through the file dialog, "hear", and the assignments taking a map
// only after OK.
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "platform/StringTable.h"
#include "platform/files/ReplacingFile.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/pages/InstrumentChooser.h"
#include "sound/pages/SoundMapDialogs.h"
#include "sound/pages/SoundServices.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class SoundMapDialog : public ::testing::Test {
protected:
    void TearDown() override { SetModalRunner({}); }

    // The colour of a row's marker square at its centre and at its edge.
    static std::pair<QRgb, QRgb> Marker(const CSoundMapDialog& d, int key)
    {
        const QImage row = d.RenderItem(key, 300, false);
        const QWidget* tone = d.GetDlgItem(1801);
        const QWidget* replace = d.GetDlgItem(1802);
        const int t = replace->mapToGlobal(QPoint(0, 0)).x() - tone->mapToGlobal(QPoint(0, 0)).x();
        return {row.pixel(t + 4 + 5, 8) & 0xFFFFFF, row.pixel(t + 4, 8) & 0xFFFFFF};
    }
    static std::tuple<int, int, int, int> Shown(const CSoundMapDialog& d)
    {
        return {std::stoi(d.GetDlgItemText(1806)), std::stoi(d.GetDlgItemText(1809)),
                std::stoi(d.GetDlgItemText(1807)), std::stoi(d.GetDlgItemText(1808))};
    }
    CMessageBoxRecorder boxes;
};

constexpr QRgb Red = 0xFF0000, Cyan = 0x00FFFF, Grey = 0x808080;

}  // namespace

TEST_F(SoundMapDialog, SendingTwoKeysToOneShowsRedMarksAndTheOverview)
{
    CSoundMapDialog d(0);
    ASSERT_TRUE(d.Create());
    d.show();
    EXPECT_EQ(Shown(d), std::make_tuple(128, 0, 0, 0));
    const QRgb white = d.RenderItem(50, 300, false).pixel(2, 2) & 0xFFFFFF;
    EXPECT_EQ(Marker(d, 36).first, white);
    EXPECT_EQ(d.GetWindowText(), LoadString(IDS_PLAYBACK_MAP));
    EXPECT_EQ(d.GetDlgItemText(1803), LoadString(IDS_FROM_PLAYING_IN));
    // One key selected at the start: 60, its value shown.
    EXPECT_EQ(d.GetDlgItemAs<QComboBox>(1602)->currentIndex(), 60);

    d.SelectKeys({36, 38});
    EXPECT_EQ(d.GetDlgItemAs<QComboBox>(1602)->currentIndex(), -1);
    auto* quick = d.GetDlgItemAs<QComboBox>(1601);
    ASSERT_EQ(quick->count(), 47);
    EXPECT_EQ(quick->itemText(42 - 35).left(6).toStdString(), "42    ");
    d.OnQuickChoice(42 - 35);
    EXPECT_EQ(d.m_map[36], 42);
    EXPECT_EQ(d.m_map[38], 42);
    EXPECT_EQ(Shown(d), std::make_tuple(125, 1, 0, 2));
    EXPECT_EQ(Marker(d, 36), std::make_pair(Red, Red));
    EXPECT_EQ(Marker(d, 38), std::make_pair(Red, Red));
    EXPECT_EQ(Marker(d, 42), std::make_pair(white, Red));
    EXPECT_EQ(DialogLayoutFaults(d), std::vector<std::string>{});
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    d.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/sound-map.png");

    // A swap, through the extended choice.
    d.OnReset();
    d.SelectKeys({36});
    d.OnExtendedChoice(38);
    d.SelectKeys({38});
    d.OnExtendedChoice(36);
    EXPECT_EQ(Shown(d), std::make_tuple(126, 0, 2, 0));
    EXPECT_EQ(Marker(d, 36), std::make_pair(Cyan, Grey));
    EXPECT_EQ(Marker(d, 38), std::make_pair(Cyan, Grey));
}

TEST_F(SoundMapDialog, NamesFollowTheModeAndThePitchLetters)
{
    CSoundMapDialog playback(0);
    playback.m_nPitchLetters = 0;
    EXPECT_EQ(playback.KeyName(71, false), "h'");
    EXPECT_EQ(playback.KeyName(61, false), "");
    playback.m_nPitchLetters = 1;
    EXPECT_EQ(playback.KeyName(71, false), "b'");
    CSoundMapDialog playingIn(1);
    EXPECT_EQ(playingIn.KeyName(60, true), "c'");
}

TEST_F(SoundMapDialog, ReversingASwappedPlaybackMapGivesTheSwapAndAmbiguityAsks)
{
    CSoundMapDialog d(1);
    d.m_other[36] = 38;
    d.m_other[38] = 36;
    ASSERT_TRUE(d.Create());
    d.OnReverse();
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_EQ(d.m_map, d.m_other);

    CSoundMapDialog ambiguous(1);
    ambiguous.m_other[40] = 42;
    ASSERT_TRUE(ambiguous.Create());
    boxes.QueueAnswer(IDNO);
    ambiguous.OnReverse();
    EXPECT_EQ(ambiguous.m_map, IdentitySoundMap());
    boxes.QueueAnswer(IDYES);
    ambiguous.OnReverse();
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(boxes.Requests()[0].text, LoadString(IDS_AMBIGUOUS));
    EXPECT_EQ(ambiguous.m_map[42], 42);
}

TEST_F(SoundMapDialog, SavingAndLoadingKeepsThe128Bytes)
{
    const std::string path = (std::filesystem::temp_directory_path() / "melvora-dialog-map.qnk").string();
    std::filesystem::remove(path);
    CSoundMapDialog d(0);
    d.m_map[36] = 42;
    d.m_map[100] = 1;
    ASSERT_TRUE(d.Create());
    std::vector<std::string> titles;
    SetModalRunner([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        titles.push_back(files.windowTitle().toStdString());
        files.selectFile(QString::fromStdString(path));
        return IDOK;
    });
    d.OnSave();
    EXPECT_EQ(std::filesystem::file_size(path), 128u);
    const SoundMap saved = d.m_map;
    d.OnReset();
    d.OnLoad();
    EXPECT_EQ(d.m_map, saved);
    EXPECT_EQ(titles, (std::vector<std::string>{LoadString(IDS_SAVE_MAP), LoadString(IDS_LOAD_MAP)}));

    // A disk that takes nothing more: the user hears of it, and the map
    // saved before is still there.
    EXPECT_TRUE(boxes.Requests().empty());
    d.m_map[36] = 50;
    SetFileFaultHook([](FileWriteStep step) { return step == FileWriteStep::write; });
    d.OnSave();
    SetFileFaultHook(nullptr);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text.rfind("The sound map " + path + " could not be written.\n", 0), 0u);
    d.OnLoad();
    EXPECT_EQ(d.m_map, saved);
    std::filesystem::remove(path);
}

TEST_F(SoundMapDialog, HearPlaysTheChosenKeyOnThePercussionChannel)
{
    CManualSoundClock clock;
    auto recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 1);
    CMidiOutPort port;
    port.SetBackend(recorder, &clock);
    ASSERT_TRUE(port.Open());
    recorder->ClearCalls();
    const SoundServices saved = GetSoundServices();
    GetSoundServices().out = &port;
    int waited = 0;
    GetSoundServices().wait = [&](int ms) { waited += ms; };
    CSoundMapDialog d(0);
    d.m_nPercussionChannel = 10;
    ASSERT_TRUE(d.Create());
    d.GetDlgItemAs<QComboBox>(1602)->setCurrentIndex(38);  // key 60 selected: now 38
    d.OnExtendedChoice(38);
    d.OnHear();
    GetSoundServices() = saved;
    EXPECT_EQ(recorder->GetMessages(), (std::vector<uint32_t>{0x00CAu, 0x5007BAu, 0x7F07BAu, 0x7F269Au, 0x268Au}));
    EXPECT_EQ(waited, 500);
}

TEST_F(SoundMapDialog, AssignmentsTakeAMapOnlyAfterItsOkAndThenSayClose)
{
    CSoundAssignmentsDialog d;
    d.m_playback[36] = 37;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.GetDlgItemText(IDOK), "Cancel");
    SetModalRunner([](QDialog& dialog) {
        auto& map = dynamic_cast<CSoundMapDialog&>(dialog);
        EXPECT_EQ(map.m_nMode, 0);
        EXPECT_EQ(map.m_nFirst, 35);
        EXPECT_EQ(map.m_map[36], 37);
        map.m_map[40] = 41;
        return IDCANCEL;
    });
    d.OnEditPlayback();
    EXPECT_EQ(d.m_playback[40], 40);
    EXPECT_EQ(d.GetDlgItemText(IDOK), "Cancel");
    SetModalRunner([](QDialog& dialog) {
        auto& map = dynamic_cast<CSoundMapDialog&>(dialog);
        EXPECT_EQ(map.m_nMode, 1);
        EXPECT_EQ(map.m_nFirst, 57);
        EXPECT_EQ(map.m_nCount, 28);
        map.m_map[60] = 62;
        return IDOK;
    });
    d.OnEditPlayingIn();
    EXPECT_EQ(d.m_playingIn[60], 62);
    EXPECT_EQ(d.GetDlgItemText(IDOK), LoadString(IDS_CLOSE));
    d.show();
    EXPECT_EQ(DialogLayoutFaults(d), std::vector<std::string>{});
}

// The instrument chooser, the sound assignments and the sound map have a
// Help button that asks for the help of their own dialog, laid out with
// the other buttons.
TEST_F(SoundMapDialog, TheSoundDialogsHaveAHelpButtonForTheirOwnHelp)
{
    std::vector<int> asked;
    const CDialogX::HelpHook previous = CDialogX::SetHelpHook([&](int id) { asked.push_back(id); });
    CInstrumentChooser chooser;
    CSoundAssignmentsDialog assignments;
    CSoundMapDialog map(0);
    for (CDialogX* dialog : std::initializer_list<CDialogX*>{&chooser, &assignments, &map}) {
        ASSERT_TRUE(dialog->Create());
        auto* help = dialog->GetDlgItemAs<QAbstractButton>(IDC_HELP);
        ASSERT_NE(help, nullptr) << dialog->TemplateId();
        EXPECT_TRUE(help->isEnabled());
        EXPECT_EQ(help->text().toStdString(), "Help");
        help->click();
        dialog->show();
        EXPECT_EQ(DialogLayoutFaults(*dialog), std::vector<std::string>{}) << dialog->TemplateId();
    }
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    assignments.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/sound-assignments.png");
    CDialogX::SetHelpHook(previous);
    EXPECT_EQ(asked, (std::vector<int>{IDD_INSTRUMENT_CHOOSER, IDD_SOUND_ASSIGNMENTS, IDD_SOUND_MAP}));
}
