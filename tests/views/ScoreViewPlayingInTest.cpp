// Rhythmic playing in through the score view: a scale played on the MIDI
// keyboard against the metronome, quantised to quavers and accepted,
// arrives at the cursor as one undo step.
#include "dialogs/ModalRunner.h"
#include "model/containers/VoiceCursor.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "sound/core/MidiInPort.h"
#include "sound/pages/QuantizeOptionsDialog.h"
#include "sound/pages/RealTimeInputDialog.h"
#include "tests/support/GatedSoundClock.h"
#include "tests/views/NoteEntryFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// Settings of the test's own, not the user's.
class PrivateSettings {
public:
    PrivateSettings()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "melvora-playing-in-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
        Keep("XDG_CONFIG_HOME", m_config);
        Keep("XDG_DATA_HOME", m_data);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        UseSettingsFile(0);
    }
    ~PrivateSettings()
    {
        Put("XDG_CONFIG_HOME", m_config);
        Put("XDG_DATA_HOME", m_data);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

private:
    static void Keep(const char* name, std::optional<std::string>& value)
    {
        if (const char* v = std::getenv(name))
            value = v;
    }
    static void Put(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::filesystem::path m_root;
    std::optional<std::string> m_config, m_data;
};

class PlayingInView : public NoteEntryTest {
protected:
    void SetUp() override
    {
        NoteEntryTest::SetUp();
        out = std::make_shared<CRecordingMidiOutBackend>(gated, 1);
        outPort.SetBackend(out, &gated);
        input = std::make_shared<CFakeMidiInBackend>(1);
        inPort.SetBackend(input, &gated);
        m_previous = SetPlayingInSetupProvider([this] {
            PlayingInSetup setup;
            setup.out = &outPort;
            setup.in = &inPort;
            setup.mainWindow = &mainWindow;
            setup.clock = &gated;
            setup.shiftHeld = [] { return false; };
            return setup;
        });
    }
    void TearDown() override
    {
        SetModalRunner({});
        SetPlayingInSetupProvider(m_previous);
        NoteEntryTest::TearDown();
    }

    void Beat()
    {
        ASSERT_TRUE(gated.Step(833 - since));
        since = 0;
        QCoreApplication::sendPostedEvents();
    }
    void After(uint32_t ms)
    {
        gated.Advance(ms);
        since += ms;
    }
    void MidiKey(bool on, int key)
    {
        input->Receive({uint8_t(on ? 0x90 : 0x80), uint8_t(key), uint8_t(on ? 90 : 0)});
        QCoreApplication::sendPostedEvents();
    }
    static void Click(CControlHost& host, int id)
    {
        auto* button = host.GetDlgItemAs<QAbstractButton>(id);
        ASSERT_TRUE(button && button->isEnabled()) << id;
        button->click();
        QCoreApplication::sendPostedEvents();
    }

    PrivateSettings settings;
    CGatedSoundClock gated;
    std::shared_ptr<CRecordingMidiOutBackend> out;
    CMidiOutPort outPort;
    std::shared_ptr<CFakeMidiInBackend> input;
    CMidiInPort inPort;
    QObject mainWindow;
    uint32_t since = 0;
    PlayingInSetupProvider m_previous;
};

}  // namespace

TEST_F(PlayingInView, AScaleInQuaversArrivesAtTheCursorAsOneUndoStep)
{
    const int before = Voice()->GetCount();
    CursorAt(before);
    bool checked = false;
    SetModalRunner([&](QDialog& d) {
        if (auto* options = dynamic_cast<CQuantizeOptionsDialog*>(&d)) {
            options->m_nMinimumValue = 3;  // quavers
            options->UpdateData(false);
            return IDOK;
        }
        auto& dialog = dynamic_cast<CRealTimeInputDialog&>(d);
        bool enabled = false;
        int check = 0;
        view->GetPlayingInCommandState(ID_RHYTHMIC_PLAYING_IN, enabled, check);
        checked = check == 1;
        EXPECT_TRUE(gated.AwaitWaiter());
        QCoreApplication::sendPostedEvents();
        // The count-in bar, then two quavers a beat at 72.
        for (int i = 0; i < 4; ++i)
            Beat();
        const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
        for (int beat = 0; beat < 4; ++beat) {
            MidiKey(true, scale[2 * beat]);
            After(350);
            MidiKey(false, scale[2 * beat]);
            After(66);
            MidiKey(true, scale[2 * beat + 1]);
            After(350);
            MidiKey(false, scale[2 * beat + 1]);
            Beat();
        }
        Click(dialog, 1503);  // End playing in
        Click(dialog, 1504);  // Quantize...
        Click(dialog, IDOK);  // Accept
        return IDOK;
    });
    view->OnCommand(ID_RHYTHMIC_PLAYING_IN);
    EXPECT_TRUE(checked);
    bool enabled = false;
    int check = 1;
    ASSERT_TRUE(view->GetPlayingInCommandState(ID_RHYTHMIC_PLAYING_IN, enabled, check));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(check, 0);

    ASSERT_EQ(Voice()->GetCount(), before + 8);
    CVoiceCursor cursor;
    cursor.Attach(Voice());
    const int expected[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i) {
        CChord* chord = ChordAt(before + i);
        ASSERT_NE(chord, nullptr) << i;
        EXPECT_EQ(chord->GetNoteValue(), 3) << i;
        EXPECT_EQ(chord->GetDots(), 0) << i;
        EXPECT_FALSE(chord->IsTied(1)) << i;
        cursor.SeekIndex(before + i);
        EXPECT_EQ(CChord::ComputeSemitone(cursor.GetClef(), cursor.GetKey(), chord->GetHead(0).GetStep(),
                                          chord->GetHead(0).GetAlteration()),
                  expected[i]);
    }
    EXPECT_EQ(StepNames().back(), "Playing in from MIDI keyboard");

    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Voice()->GetCount(), before);
}
