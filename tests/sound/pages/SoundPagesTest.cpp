// The sound pages: the Options card's Output, Audible note entry, Input
// and Metronome pages in their nested sheet, the stave sound page with its
// listen buttons, the instrument chooser and the melody choice. Sounds go
// to a recording output port.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "model/templates/InstrumentNames.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundClock.h"
#include "sound/core/TestMelodies.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/pages/InstrumentChooser.h"
#include "sound/pages/ListenButtons.h"
#include "sound/pages/SoundOptionsPages.h"
#include "sound/pages/SoundServices.h"
#include "sound/pages/StaveSoundPage.h"
#include "tests/dialogs/DialogLayoutCheck.h"
#include "tests/support/GatedSoundClock.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

void Shot(QWidget& w, const char* name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    w.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + name + ".png");
}

class SoundPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 1);
        port.SetBackend(recorder, &clock);
        ASSERT_TRUE(port.Open());
        recorder->ClearCalls();
        m_saved = GetSoundServices();
        SoundServices& s = GetSoundServices();
        s = SoundServices{};
        s.out = &port;
        s.melodicChannel = 2;
        s.percussionChannel = 11;
        s.mainVolume = 100;
        s.testMelody = &melody;
        s.wait = [this](int ms) { waited += ms; };
        s.outputDeviceNames = [] { return std::vector<std::string>{"Synth A", "Synth B"}; };
        s.inputDeviceNames = [] { return std::vector<std::string>{"Keyboard"}; };
    }
    void TearDown() override
    {
        StopAllTestMelodies();
        SetModalRunner({});
        GetSoundServices() = m_saved;
    }

    // Note ons as (channel, key).
    std::vector<std::pair<int, int>> NoteOns() const
    {
        std::vector<std::pair<int, int>> out;
        for (uint32_t m : recorder->GetMessages())
            if ((m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) > 0)
                out.push_back({int(m & 0x0F), int(m >> 8) & 0x7F});
        return out;
    }
    static void Click(CControlHost& host, int id)
    {
        auto* button = host.GetDlgItemAs<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    // Waits for the test melodies to end and their queued calls to run (no
    // deadline: a melody that never ends is a hang the runner reports).
    static void AwaitMelodies()
    {
        while (TestMelodyThreadCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::sendPostedEvents();
    }

    CManualSoundClock clock;
    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    CMidiOutPort port;
    std::string melody = "4c";
    int waited = 0;
    CMessageBoxRecorder boxes;

private:
    SoundServices m_saved;
};

}  // namespace

TEST_F(SoundPages, TheChannelStripCyclesAUseInThreeClicksAndTestsAChannel)
{
    EXPECT_EQ(NextChannelUse(NextChannelUse(NextChannelUse('1'))), '1');
    EXPECT_EQ(NextChannelUse('0'), '1');
    EXPECT_EQ(NextChannelUse('2'), '0');
    EXPECT_EQ(ChannelCellWidth(288 + 15 * 4), 22);

    CDlgPageSoundOutput page;
    page.m_nVolume = 90;
    CPropertySheetX sheet(IDS_OPTIONS, nullptr);
    sheet.AddPage(&page);
    SetModalRunner([&](QDialog&) {
        QWidget* strip = page.GetDlgItem(1502);
        const int cell = ChannelCellWidth(strip->width());
        // The fourth channel's use field, three times.
        for (int i = 0; i < 3; ++i)
            page.OnStripClick(3 * cell + 5, 20);
        EXPECT_EQ(page.m_strChannels, "1111111112111111");
        page.OnStripClick(3 * cell + 5, 30);
        EXPECT_EQ(page.m_strChannels[3], '2');
        page.OnStripClick(16 * cell + 1, 20);  // beyond the last cell
        EXPECT_EQ(page.m_strChannels, "1112111112111111");
        // The test icon of channel 5.
        page.OnStripClick(4 * cell + 5, 45);
        EXPECT_EQ(DialogLayoutFaults(page), std::vector<std::string>{});
        Shot(sheet, "sound-output-page");
        return IDOK;
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    const std::vector<uint32_t> messages = recorder->GetMessages();
    ASSERT_GE(messages.size(), 2u);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], 0x00C4u);       // program 0 on channel 5
    EXPECT_EQ(messages[2], 0x5A07B4u);     // its volume from the edit
    EXPECT_EQ(NoteOns().size(), 8u);       // the scale up to its octave
    EXPECT_EQ(NoteOns().front(), std::make_pair(4, 60));
    EXPECT_EQ(page.m_nVolume, 90);
}

TEST_F(SoundPages, TheMetronomeListsThePercussionKeysAndTestsOnThePercussionChannel)
{
    CDlgPageSoundMetronome page;
    page.m_nFirst = 1;
    page.m_nOther = 25;
    CPropertySheetX sheet(IDS_OPTIONS, nullptr);
    sheet.AddPage(&page);
    SetModalRunner([&](QDialog&) {
        auto* first = page.GetDlgItemAs<QComboBox>(1601);
        EXPECT_EQ(first->count(), GetPercussionLastKey() - GetPercussionFirstKey() + 1);
        EXPECT_EQ(first->itemText(0).toStdString(), "35    " + GetPercussionName(35));
        EXPECT_EQ(first->currentIndex(), 1);
        EXPECT_EQ(page.GetDlgItemAs<QComboBox>(1602)->currentIndex(), 25);
        Click(page, 1502);
        return IDOK;
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(recorder->GetMessages(),
              (std::vector<uint32_t>{0x00CBu, 0x5007BBu, 0x7F07BBu, 0x7F3C9Bu, 0x003C8Bu}));  // channel 11, key 60
    EXPECT_EQ(waited, 500);
}

TEST_F(SoundPages, TheCardNestsItsFourPagesAndSavesEveryShownPageOnOk)
{
    CDlgPageSoundFrame frame;
    frame.m_nStartPage = 3;
    frame.m_metronome.m_nFirst = 1;
    frame.m_metronome.m_nOther = 25;
    frame.m_output.m_nDevice = 2;
    frame.m_playback.m_nMode = 2;
    frame.m_playback.m_nProgram = 40;
    frame.m_input.m_nDevice = 0;
    CPropertySheetX sheet(IDS_OPTIONS, nullptr);
    sheet.AddPage(&frame);
    SetModalRunner([&](QDialog&) {
        auto* tabs = frame.m_sheet.GetTabControl();
        EXPECT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0).toStdString(), "Output");
        EXPECT_EQ(tabs->tabText(1).toStdString(), "Audible note entry");
        EXPECT_EQ(tabs->tabText(2).toStdString(), "Input");
        EXPECT_EQ(tabs->tabText(3).toStdString(), "Metronome");
        EXPECT_EQ(frame.m_sheet.GetActiveIndex(), 3);
        frame.m_metronome.GetDlgItemAs<QComboBox>(1601)->setCurrentIndex(2);
        Shot(sheet, "sound-card-metronome");
        frame.m_sheet.SetActivePage(1);
        EXPECT_EQ(frame.m_playback.GetDlgItemText(1302), GetInstrumentName(40));
        EXPECT_EQ(DialogLayoutFaults(frame.m_playback), std::vector<std::string>{});
        Shot(sheet, "sound-card-entry");
        frame.m_sheet.SetActivePage(2);
        Click(frame.m_input, 1501);  // C# becomes Db
        Click(frame.m_input, 1502);
        Click(frame.m_input, 1507);  // minor: all sharps again
        Click(frame.m_input, 1505);  // A# becomes Bb
        EXPECT_EQ(DialogLayoutFaults(frame.m_input), std::vector<std::string>{});
        Shot(sheet, "sound-card-input");
        return IDOK;
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(frame.m_metronome.m_nFirst, 2);
    EXPECT_EQ(frame.m_output.m_nDevice, 2);  // never shown: as it was
    EXPECT_EQ(frame.m_input.m_sharps, (std::array<int, 5>{1, 1, 1, 1, 0}));
    EXPECT_EQ(frame.m_nStartPage, 2);
}

TEST_F(SoundPages, ListenButtonsPlayTheMelodyFromTheirPitchAndPercussionOnChannelNine)
{
    struct Case {
        int id;
        bool percussion;
        std::pair<int, int> note;
    } cases[] = {
        {IDC_LISTEN_FIRST + 2, false, {2, 60}},      // button 3
        {IDC_LISTEN_BAR_FIRST + 2, false, {2, 60}},  // its red bar
        {IDC_LISTEN_FIRST, false, {2, 36}},
        {IDC_LISTEN_BAR_FIRST + 4, true, {9, 84}},
    };
    for (const Case& c : cases) {
        recorder->ClearCalls();
        CDlgPageSound page;
        page.m_nProgram = 0;
        page.m_nVolume = 70;
        page.m_percussion.m_nValue = c.percussion ? 1 : 0;
        CPropertySheetX sheet(IDS_OPTIONS, nullptr);
        sheet.AddPage(&page);
        SetModalRunner([&](QDialog&) {
            Click(page, c.id);
            // Off while the melody plays, on again after it.
            EXPECT_FALSE(page.GetDlgItem(IDC_LISTEN_FIRST)->isEnabled());
            AwaitMelodies();
            EXPECT_TRUE(page.GetDlgItem(IDC_LISTEN_FIRST)->isEnabled());
            return IDCANCEL;
        });
        sheet.DoModal();
        EXPECT_EQ(NoteOns(), (std::vector<std::pair<int, int>>{c.note})) << c.id;
        const std::vector<uint32_t> messages = recorder->GetMessages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0], 0x00C2u);  // the program on the melodic channel
    }
}

TEST_F(SoundPages, AMelodyOutlivingItsPageLeavesItAloneAndIsJoinedAtTheEnd)
{
    // On a clock that stands still the melody never ends by itself, however
    // slow the machine: only the exit's stop ends it.
    melody = "1cdefgah";
    CGatedSoundClock still;
    CMidiOutPort slow;
    auto steady = std::make_shared<CRecordingMidiOutBackend>(SteadySoundClock(), 1);
    slow.SetBackend(steady, &still);
    ASSERT_TRUE(slow.Open());
    GetSoundServices().out = &slow;
    {
        CDlgPageSound page;
        page.m_nVolume = 70;
        CPropertySheetX sheet(IDS_OPTIONS, nullptr);
        sheet.AddPage(&page);
        SetModalRunner([&](QDialog&) {
            Click(page, IDC_LISTEN_FIRST);
            return IDCANCEL;
        });
        sheet.DoModal();
    }
    EXPECT_EQ(TestMelodyThreadCount(), 1);
    QCoreApplication::sendPostedEvents();
    // The exit: stopped and joined before the port goes.
    StopAllTestMelodies();
    EXPECT_EQ(TestMelodyThreadCount(), 0);
    QCoreApplication::sendPostedEvents();
    for (int key = 0; key < 128; ++key)
        EXPECT_FALSE(slow.IsSounding(2, key));
}

TEST_F(SoundPages, ASeventeenthProgramIsRefusedAndTheChooserAddsOne)
{
    CDlgPageSound page;
    page.m_nVolume = 100;
    page.m_instruments.RemoveAll();
    for (int p = 0; p < 16; ++p)
        page.m_instruments.Insert(p);
    CPropertySheetX sheet(IDS_OPTIONS, nullptr);
    sheet.AddPage(&page);
    SetModalRunner([&](QDialog& d) {
        if (auto* chooser = dynamic_cast<CInstrumentChooser*>(&d)) {
            chooser->SetDlgItemText(1301, "41");
            return IDOK;
        }
        page.OnOtherSound();
        EXPECT_EQ(page.m_instruments.GetCount(), 16);
        page.m_instruments.RemoveAll();
        page.m_instruments.Insert(0);
        page.OnOtherSound();
        EXPECT_EQ(page.m_instruments.GetCount(), 2);
        EXPECT_EQ(page.m_nProgram, 40);
        EXPECT_EQ(page.GetDlgItemAs<QComboBox>(1601)->currentText().toStdString(), GetInstrumentName(40));
        EXPECT_EQ(DialogLayoutFaults(page), std::vector<std::string>{});
        Shot(d, "stave-sound-page");
        return IDOK;
    });
    sheet.DoModal();
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, LoadString(IDS_MAX_INSTRUMENTS));
}

TEST_F(SoundPages, TheChooserShowsTheNumbersProgramAndTakesASelectedOne)
{
    struct Case {
        const char* typed;
        int group, child;
    } cases[] = {{"0", 0, 0}, {"200", 0, 0}, {"1", 0, 0}, {"41", 5, 0}, {"128", 15, 7}};
    CInstrumentChooser chooser;
    ASSERT_TRUE(chooser.Create());
    auto* tree = chooser.GetDlgItemAs<QTreeWidget>(2001);
    ASSERT_EQ(tree->topLevelItemCount(), 16);
    for (const Case& c : cases) {
        chooser.SetDlgItemText(1301, c.typed);
        EXPECT_EQ(chooser.SelectedProgram(), 8 * c.group + c.child) << c.typed;
        for (int g = 0; g < 16; ++g)
            EXPECT_EQ(tree->topLevelItem(g)->isExpanded(), g == c.group) << c.typed;
    }
    // Choosing a program in the tree shows its number.
    tree->setCurrentItem(tree->topLevelItem(2)->child(3));
    EXPECT_EQ(chooser.GetDlgItemText(1301), std::to_string(FindInstrumentByName(GetInstrumentName(19)) + 1));
    chooser.show();
    EXPECT_EQ(DialogLayoutFaults(chooser), std::vector<std::string>{});
    Shot(chooser, "instrument-chooser");

    int program = 5;
    SetModalRunner([](QDialog& d) {
        static_cast<CInstrumentChooser&>(d).SetDlgItemText(1301, "74");
        return IDOK;
    });
    EXPECT_TRUE(RunInstrumentChooser(program));
    EXPECT_EQ(program, 73);
}

TEST_F(SoundPages, AMelodyWithACommaIsRefused)
{
    SetModalRunner([](QDialog& d) {
        auto& dialog = static_cast<CMelodyChoiceDialog&>(d);
        dialog.SetDlgItemText(1601, "8c,e");
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), 0);  // stays open
        dialog.SetDlgItemText(1601, "t<90>8cege");
        return IDOK;
    });
    EXPECT_TRUE(RunMelodyChoice());
    EXPECT_EQ(melody, "t<90>8cege");
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, LoadString(IDS_NO_COMMA));
}

TEST(StaveSoundPage, TranspositionIsShownAsDirectionOctavesAndInterval)
{
    struct Case {
        int semitones, direction, octaves, interval;
    } cases[] = {{0, 1, 0, -1}, {7, 0, 0, 6}, {-12, 2, 0, 11}, {13, 0, 1, 0}, {-26, 2, 2, 1}};
    for (const Case& c : cases) {
        CDlgPageSound page;
        page.SetTransposition(c.semitones);
        EXPECT_EQ(page.m_nDirection, c.direction) << c.semitones;
        EXPECT_EQ(page.m_nOctaves, c.octaves) << c.semitones;
        EXPECT_EQ(page.m_nInterval, c.interval) << c.semitones;
        EXPECT_EQ(page.GetTransposition(), c.semitones);
    }
}
