#pragma once
// "Playing in from the MIDI keyboard": the user plays against a metronome,
// watches the piano roll, quantises, may split the notes between two
// voices at a pitch, and accepts. The take, the quantised voices, the
// options and the interrupted state outlive each opening (CPlayingInState,
// one for the program), so an interrupted take can be quantised again.
//
// Phases: 0 opened, 1 count-in, 2 recording (from the first MIDI event),
// 3 ended (End playing in, or Cancel while recording).
#include "dialogs/DialogX.h"
#include "model/containers/TimedNotes.h"
#include "sound/pages/PianoRoll.h"
#include "sound/recording/Metronome.h"
#include "sound/recording/Quantizing.h"

#include <QPointer>

#include <functional>
#include <memory>

class CMidiInPort;
class CMidiOutPort;
class CSoundClock;
class QEvent;

inline constexpr int IDD_REALTIME_INPUT = 272;

// What the opener hands in: the ports, the window that owns the MIDI input
// otherwise, the port clock and the sound settings.
struct PlayingInSetup {
    CMidiOutPort* out = nullptr;  // null: no output device, no metronome
    CMidiInPort* in = nullptr;
    QObject* mainWindow = nullptr;
    CSoundClock* clock = nullptr;  // null: the steady clock
    MetronomeSounds sounds;
    int melodicChannel = 0;
    bool midiThru = true;
    int entrySound = 0;
    int entryVolume = 80;
    // Whether Shift is held at the opening (null: the keyboard's state).
    std::function<bool()> shiftHeld;
};
using PlayingInSetupProvider = std::function<PlayingInSetup()>;
PlayingInSetupProvider SetPlayingInSetupProvider(PlayingInSetupProvider provider);

// What stays between the openings.
struct CPlayingInState {
    RecordedTake take;
    QuantizedVoice voice1, voice2;
    QuantizeOptions options;
    bool interrupted = false;
    bool firstRun = true;
    int savedBeat = 0;
    int32_t clockOffset = 0;
    int splitPitch = 0;
    bool running = false;  // the command's check mark
};
CPlayingInState& PlayingInState();

class CRealTimeInputDialog : public CDialogX {
public:
    enum Phase { phaseOpened = 0, phaseCountIn = 1, phaseRecording = 2, phaseEnded = 3 };

    CRealTimeInputDialog(CPlayingInState& state, const PlayingInSetup& setup, QWidget* parent = nullptr);
    ~CRealTimeInputDialog() override;

    // The modal run: {2, tick value, voice 1, voice 2} after Accept, else
    // {0}.
    static TimedNoteList Run(bool voiceBelow, QWidget* parent = nullptr);
    TimedNoteList RunModal(bool voiceBelow);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnEndPlayingIn();
    void OnInterrupt();
    void OnQuantize();
    void OnSplitCheck();
    void OnRollClick(int y);
    void QuantizeAndShow();
    void OnSliderMoved();
    // The posted beat (click number, its tick count) and MIDI input.
    void OnBeat(int click, uint32_t time);
    void OnMidiInput();
    // Scroll bars.
    void OnHorizontalScroll(int position);
    void OnVerticalScroll(int position);

    int GetPhase() const { return m_nPhase; }
    const CPianoRoll* GetRoll() const { return m_roll.get(); }
    CPianoRoll* GetRoll() { return m_roll.get(); }
    bool IsMetronomeRunning() const { return m_metronome.IsRunning(); }
    CPlayingInState& State() { return m_state; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LayOutSliderLabels();
    void GiveInputBack();
    void FreeRoll();
    void RefreshRoll();
    uint32_t Now() const;

    CPlayingInState& m_state;
    PlayingInSetup m_setup;
    bool m_bVoiceBelow = true;
    bool m_bShiftHeld = false;
    bool m_bResumed = false;
    int m_nPhase = phaseOpened;
    bool m_bFirstEventPending = true;
    bool m_bStartSet = false;
    int m_nLastScroll = 0;
    MetronomeShared m_shared;
    std::unique_ptr<CPianoRoll> m_roll;
    // Declared after the roll so that it is stopped and joined before the
    // roll it reads goes.
    CMetronome m_metronome{m_shared};
};
