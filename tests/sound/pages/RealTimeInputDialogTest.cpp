// Playing in from the MIDI keyboard: the count-in and the start of a take,
// ending, cancelling and interrupting, keeping a take, quantising with a
// split, the count-in bar dropped on Accept, and the metronome stopped
// whenever the dialog leaves recording.
#include "dialogs/ModalRunner.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"
#include "sound/backend/RecordingMidiBackend.h"
#include "sound/pages/QuantizeOptionsDialog.h"
#include "sound/pages/RealTimeInputDialog.h"
#include "tests/dialogs/DialogLayoutCheck.h"
#include "tests/shell/SettingsEnvironment.h"
#include "tests/support/GatedSoundClock.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlayingIn : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        recorder = std::make_shared<CRecordingMidiOutBackend>(clock, 1);
        out.SetBackend(recorder, &clock);
        ASSERT_TRUE(out.Open());
        input = std::make_shared<CFakeMidiInBackend>(1);
        in.SetBackend(input, &clock);
        setup.out = &out;
        setup.in = &in;
        setup.mainWindow = &mainWindow;
        setup.clock = &clock;
        setup.sounds = MetronomeSounds{9, 127, 36, 60};
        setup.shiftHeld = [this] { return shift; };
        WriteSettingInt("Sound", "Metronome", 14);  // 72: 833 ms a beat
        WriteSettingInt("Sound", "BeatsPerBar", 3);
    }

    void TearDown() override
    {
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }

    static void Pump() { QCoreApplication::sendPostedEvents(); }

    // The next click: the rest of the beat passes, the worker clicks and
    // the dialog handles the beat.
    void Beat()
    {
        ASSERT_TRUE(clock.Step(833 - sinceClick));
        sinceClick = 0;
        Pump();
    }
    void After(uint32_t ms)
    {
        clock.Advance(ms);
        sinceClick += ms;
    }
    void Key(bool on, int key)
    {
        input->Receive({uint8_t(on ? 0x90 : 0x80), uint8_t(key), uint8_t(on ? 100 : 0)});
        Pump();
    }
    void Press(QDialog& d, int id)
    {
        auto& dialog = static_cast<CRealTimeInputDialog&>(d);
        auto* button = dialog.GetDlgItemAs<QAbstractButton>(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
        Pump();
    }

    // Runs the dialog with a script that gets the created dialog.
    TimedNoteList Run(std::function<int(CRealTimeInputDialog&)> script, bool voiceBelow = true)
    {
        // One runner for the dialog and the dialogs it opens.
        SetModalRunner([&](QDialog& d) {
            auto* dialog = dynamic_cast<CRealTimeInputDialog*>(&d);
            if (!dialog)
                return nested ? nested(d) : IDCANCEL;
            if (dialog->IsMetronomeRunning())
                EXPECT_TRUE(clock.AwaitWaiter());
            sinceClick = 0;
            Pump();
            return script(*dialog);
        });
        CRealTimeInputDialog dialog(state, setup);
        TimedNoteList result = dialog.RunModal(voiceBelow);
        EXPECT_FALSE(dialog.IsMetronomeRunning());
        EXPECT_NE(in.GetOwner(), &dialog);
        SetModalRunner({});
        return result;
    }

    // The count-in: a bar of three clicks, then the first click of the
    // second bar, from whose time the take is measured.
    void CountIn()
    {
        Beat();
        Beat();
        Beat();
    }

    CGatedSoundClock clock;
    std::shared_ptr<CRecordingMidiOutBackend> recorder;
    CMidiOutPort out;
    std::shared_ptr<CFakeMidiInBackend> input;
    CMidiInPort in;
    QObject mainWindow;
    PlayingInSetup setup;
    CPlayingInState state;
    bool shift = false;
    uint32_t sinceClick = 0;
    std::function<int(QDialog&)> nested;
};

}  // namespace

TEST_F(PlayingIn, AKeyInTheSecondCountInBarStartsTheTakeFromThatBarsFirstBeat)
{
    std::vector<int> keys;
    Run([&](CRealTimeInputDialog& d) {
        EXPECT_EQ(in.GetOwner(), &d);
        CountIn();
        After(100);
        Key(true, 60);
        EXPECT_EQ(d.GetPhase(), CRealTimeInputDialog::phaseRecording);
        EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->isVisible() && d.GetDlgItem(IDCANCEL)->isEnabled());
        After(300);
        Key(false, 60);
        Press(d, 1503);  // End playing in
        EXPECT_EQ(d.GetPhase(), CRealTimeInputDialog::phaseEnded);
        EXPECT_FALSE(d.IsMetronomeRunning());
        EXPECT_EQ(in.GetOwner(), &mainWindow);
        return IDCANCEL;
    });
    ASSERT_EQ(state.take.size(), 2u);
    EXPECT_EQ(state.take[0].time, 100);
    EXPECT_EQ(state.take[1].time, 400);
    // Clicks 36 on every third click from the first, on channel 9; none
    // left sounding.
    for (const RecordedMidiCall& c : recorder->GetCalls())
        if (c.kind == RecordedMidiCall::Short && (c.message & 0xFF) == 0x99)
            keys.push_back(int(c.message >> 8) & 0x7F);
    EXPECT_EQ(keys, (std::vector<int>{36, 60, 60, 36}));
    for (int key = 0; key < 128; ++key)
        EXPECT_FALSE(out.IsSounding(9, key));
}

TEST_F(PlayingIn, AKeyHeldAtTheEndDisappearsAndCancelAsksOnceEnded)
{
    CMessageBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDYES);
    const TimedNoteList result = Run([&](CRealTimeInputDialog& d) {
        CountIn();
        Key(true, 60);
        After(200);
        Key(true, 64);  // held through the end
        After(200);
        Key(false, 60);
        // Cancel while recording ends the recording and stays open.
        d.OnCancel();
        EXPECT_EQ(d.GetPhase(), CRealTimeInputDialog::phaseEnded);
        EXPECT_TRUE(boxes.Requests().empty());
        d.OnCancel();  // No: stays
        EXPECT_EQ(d.result(), 0);
        d.OnCancel();  // Yes: closes
        return IDCANCEL;
    });
    EXPECT_EQ(result.kind, TimedNoteList::KindNothing);
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(boxes.Requests()[0].text, LoadString(IDS_REJECT));
    ASSERT_EQ(state.take.size(), 2u);
    for (const RecordedNoteEvent& e : state.take)
        EXPECT_EQ(e.pitch, 60);
}

TEST_F(PlayingIn, AcceptDropsTheCountInBarSoATakeOneBarAndABeatInStartsOneBeatIn)
{
    const TimedNoteList result = Run([&](CRealTimeInputDialog& d) {
        CountIn();
        // The release of a key held before the take starts it; the first
        // note comes one bar and one beat after the count-in bar began.
        Key(false, 50);
        for (int i = 0; i < 4; ++i)
            Beat();
        Key(true, 67);
        Beat();
        Key(false, 67);
        Press(d, 1503);
        Press(d, IDOK);
        return IDOK;
    });
    ASSERT_EQ(result.kind, TimedNoteList::KindNotes);
    EXPECT_EQ(result.tickValue, 2);
    ASSERT_EQ(result.voice1.size(), 1u);
    EXPECT_EQ(result.voice1[0].start, 256u);
    EXPECT_EQ(result.voice1[0].end, 512u);
    EXPECT_TRUE(result.voice2.empty());
}

TEST_F(PlayingIn, TheSplitDividesTheNotesAndShiftKeepsTheTake)
{
    CMessageBoxRecorder rejected;
    Run([&](CRealTimeInputDialog& d) {
        CountIn();
        Key(true, 48);
        Key(true, 72);
        After(400);
        Key(false, 48);
        Key(false, 72);
        Press(d, 1503);
        return IDCANCEL;  // no answer queued: the default Yes rejects
    });
    ASSERT_EQ(state.take.size(), 4u);

    shift = true;
    const TimedNoteList result = Run([&](CRealTimeInputDialog& d) {
        // Kept and quantised at once.
        EXPECT_EQ(d.GetPhase(), CRealTimeInputDialog::phaseEnded);
        EXPECT_EQ(state.voice1.size(), 1u);
        EXPECT_EQ(state.voice1[0].count, 2);
        auto* split = d.GetDlgItemAs<QCheckBox>(1702);
        EXPECT_TRUE(split->isEnabled());
        split->setChecked(true);
        // A click one pixel below the line of row 60 names 60.
        const CPianoRoll* roll = d.GetRoll();
        d.OnRollClick(roll->RowLower(60) + 1);
        EXPECT_EQ(state.splitPitch, 60);
        Press(d, IDOK);
        return IDOK;
    });
    ASSERT_EQ(result.voice1.size(), 1u);
    ASSERT_EQ(result.voice2.size(), 1u);
    EXPECT_EQ(result.voice1[0].pitches[0], 72);
    EXPECT_EQ(result.voice2[0].pitches[0], 48);
}

TEST_F(PlayingIn, InterruptingInTheLowestVoiceResumesTheTakeNextTime)
{
    const TimedNoteList first = Run(
        [&](CRealTimeInputDialog& d) {
            CountIn();
            Key(true, 60);
            After(400);
            Key(false, 60);
            Press(d, 1503);
            EXPECT_FALSE(d.GetDlgItem(1702)->isEnabled());
            EXPECT_EQ(d.GetDlgItemText(1822), LoadString(IDS_LOWEST_VOICE));
            Press(d, 1505);
            return IDCANCEL;
        },
        false);
    EXPECT_EQ(first.kind, TimedNoteList::KindNothing);
    EXPECT_TRUE(state.interrupted);

    const TimedNoteList second = Run([&](CRealTimeInputDialog& d) {
        EXPECT_EQ(d.GetPhase(), CRealTimeInputDialog::phaseEnded);
        EXPECT_FALSE(d.IsMetronomeRunning());
        Press(d, IDOK);
        return IDOK;
    });
    EXPECT_FALSE(state.interrupted);
    ASSERT_EQ(second.voice1.size(), 1u);
}

TEST_F(PlayingIn, QuantizingOptionsAreExchangedAndWritten)
{
    CMessageBoxRecorder boxes;
    Run([&](CRealTimeInputDialog& d) {
        CountIn();
        Key(true, 60);
        After(100);
        Key(false, 60);
        Press(d, 1503);
        nested = [](QDialog& q) {
            auto& options = static_cast<CQuantizeOptionsDialog&>(q);
            EXPECT_EQ(options.m_nAdjustPlus5, 5);
            options.m_nMinimumValue = 3;
            options.m_nLengthen = 5;
            options.m_nAdjustPlus5 = 3;
            options.UpdateData(false);
            return IDOK;
        };
        Press(d, 1504);
        return IDCANCEL;
    });
    EXPECT_EQ(ReadSettingInt("Sound", "Quant", -1), 3);
    EXPECT_EQ(ReadSettingInt("Sound", "Extend", -1), 5);
    EXPECT_EQ(ReadSettingInt("Sound", "Just", 99), -2);
    EXPECT_EQ(state.options.adjust, -2);
}

TEST_F(PlayingIn, EachStepIsLaidOutWithoutFaults)
{
    auto shot = [](QWidget& w, const char* name) {
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        w.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + name + ".png");
    };
    CMessageBoxRecorder boxes;
    Run([&](CRealTimeInputDialog& d) {
        d.show();
        Pump();
        EXPECT_EQ(d.GetPhase(), CRealTimeInputDialog::phaseCountIn);
        EXPECT_EQ(DialogLayoutFaults(d), std::vector<std::string>{});
        shot(d, "playing-in-count-in");
        CountIn();
        for (int key : {60, 64, 67, 72}) {
            Key(true, key);
            After(300);
            Key(false, key);
            Beat();
        }
        Key(true, 55);
        Key(true, 48);
        After(500);
        Key(false, 55);
        Key(false, 48);
        shot(d, "playing-in-recording");
        Press(d, 1503);
        d.GetDlgItemAs<QCheckBox>(1702)->setChecked(true);
        d.OnRollClick(d.GetRoll()->RowLower(58));
        Pump();
        EXPECT_EQ(DialogLayoutFaults(d), std::vector<std::string>{});
        shot(d, "playing-in-ended");
        return IDCANCEL;
    });
    CQuantizeOptionsDialog options;
    options.m_nTickValue = 2;
    options.m_nMinimumValue = 3;
    options.m_nLengthen = 0;
    options.m_nAdjustPlus5 = 5;
    options.m_bOverwriteRests = 0;
    ASSERT_TRUE(options.Create());
    options.show();
    EXPECT_EQ(DialogLayoutFaults(options), std::vector<std::string>{});
    shot(options, "quantize-options");
}

TEST(QuantizeOptionsLists, UseTheDecimalSeparator)
{
    EXPECT_EQ(LengthenEntry(0, ','), "0");
    EXPECT_EQ(LengthenEntry(3, ','), "0,3");
    EXPECT_EQ(LengthenEntry(10, '.'), "1");
    EXPECT_EQ(AdjustEntry(0, '.'), "-0.5");
    EXPECT_EQ(AdjustEntry(4, '.'), "-0.1");
    EXPECT_EQ(AdjustEntry(5, '.'), "0");
    EXPECT_EQ(AdjustEntry(10, ','), "0,5");
}
