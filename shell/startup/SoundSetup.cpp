#include "shell/startup/SoundSetup.h"

#include "shell/core/MainApp.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/OptionsSheet.h"
#include "sound/core/DeviceNames.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/TestMelodies.h"
#include "sound/pages/SoundOptionsPages.h"
#include "sound/pages/SoundServices.h"

#include <algorithm>

namespace {

// The Sound card in the Options sheet's slot.
class COptionsSoundCard : public COptionsSoundPage {
public:
    COptionsSoundCard(const COptionsValues& v, int nestedStartPage)
    {
        m_frame.m_nStartPage = nestedStartPage;
        CDlgPageSoundOutput& out = m_frame.m_output;
        out.m_nDevice = v.outDevicePlusOne;
        out.m_nDelay = v.startDelay;
        out.m_bRepeat = v.repeat ? 1 : 0;
        out.m_nVolume = v.mainVolume;
        out.m_strChannels = v.channels;
        CDlgPageSoundPlayback& entry = m_frame.m_playback;
        entry.m_nMode = v.entryHear;
        entry.m_nProgram = v.entrySound;
        entry.m_nVelocity = v.entryVolume;
        CDlgPageSoundInput& in = m_frame.m_input;
        in.m_nDevice = v.inDevice;
        in.m_bMidiThru = v.midiThru ? 1 : 0;
        std::copy(v.sharps.begin(), v.sharps.end(), in.m_sharps.begin());
        m_frame.m_metronome.m_nFirst = v.metronomeMinus35[0];
        m_frame.m_metronome.m_nOther = v.metronomeMinus35[1];
    }

    CPropertyPageX* Page() override { return &m_frame; }

    void Save(COptionsValues& v) override
    {
        const CDlgPageSoundOutput& out = m_frame.m_output;
        if (out.m_nDevice >= 0)
            v.outDevicePlusOne = out.m_nDevice;
        v.startDelay = out.m_nDelay;
        v.repeat = out.m_bRepeat != 0;
        if (out.m_nVolume >= 0)
            v.mainVolume = out.m_nVolume;
        v.channels = out.m_strChannels;
        const CDlgPageSoundPlayback& entry = m_frame.m_playback;
        if (entry.m_nMode >= 0)
            v.entryHear = entry.m_nMode;
        v.entrySound = entry.m_nProgram;
        if (entry.m_nVelocity >= 0)
            v.entryVolume = entry.m_nVelocity;
        const CDlgPageSoundInput& in = m_frame.m_input;
        if (in.m_nDevice >= 0)
            v.inDevice = in.m_nDevice;
        v.midiThru = in.m_bMidiThru != 0;
        std::copy(in.m_sharps.begin(), in.m_sharps.end(), v.sharps.begin());
        if (m_frame.m_metronome.m_nFirst >= 0)
            v.metronomeMinus35[0] = m_frame.m_metronome.m_nFirst;
        if (m_frame.m_metronome.m_nOther >= 0)
            v.metronomeMinus35[1] = m_frame.m_metronome.m_nOther;
    }

private:
    CDlgPageSoundFrame m_frame;
};

OptionsSoundPageFactory g_previousFactory;

}  // namespace

PlayingInSetup PlayingInSetupFromApp()
{
    PlayingInSetup setup;
    const CMainApp& app = GetMainApp();
    if (CAppShell* shell = GetAppShell()) {
        CMidiOutPort* out = shell->midiOut.get();
        // Without an output device the metronome stays silent.
        if (out && (out->IsOpen() || out->GetDeviceCount() > 0))
            setup.out = out;
        setup.in = shell->midiIn.get();
        setup.mainWindow = shell->frame.get();
    }
    setup.sounds = MetronomeSounds{app.m_nPercussionChannel, app.m_nMainVolume, g_nMetronomeNote[0],
                                   g_nMetronomeNote[1]};
    setup.melodicChannel = app.m_nMelodicChannel;
    setup.midiThru = app.m_bMidiThru;
    setup.entrySound = app.m_nEntrySound;
    setup.entryVolume = app.m_nEntryVolume;
    return setup;
}

void InstallSoundServices()
{
    SetPlayingInSetupProvider(PlayingInSetupFromApp);
    g_previousFactory = SetOptionsSoundPageFactory([](const COptionsValues& values, int nestedStartPage) {
        return std::make_unique<COptionsSoundCard>(values, nestedStartPage);
    });
    SoundServices& s = GetSoundServices();
    s.refresh = [](SoundServices& now) {
        CAppShell* shell = GetAppShell();
        const CMainApp& app = GetMainApp();
        now.out = shell ? shell->midiOut.get() : nullptr;
        now.melodicChannel = app.m_nMelodicChannel;
        now.percussionChannel = app.m_nPercussionChannel;
        now.mainVolume = app.m_nMainVolume;
    };
    s.testMelody = &g_strTestMelody;
    s.outputDeviceNames = [] {
        std::vector<std::string> names;
        if (CAppShell* sh = GetAppShell(); sh && sh->midiOut)
            for (int d = 0; d < sh->midiOut->GetDeviceCount(); ++d)
                names.push_back(GetOutputDeviceName(*sh->midiOut, d));
        return names;
    };
    s.inputDeviceNames = [] {
        std::vector<std::string> names;
        if (CAppShell* sh = GetAppShell(); sh && sh->midiIn)
            for (int d = 0; d < sh->midiIn->GetDeviceCount(); ++d)
                names.push_back(GetInputDeviceName(*sh->midiIn, d));
        return names;
    };
}

void RemoveSoundServices()
{
    StopAllTestMelodies();
    SetPlayingInSetupProvider(nullptr);
    SetOptionsSoundPageFactory(std::move(g_previousFactory));
    GetSoundServices() = SoundServices{};
}
