#include "shell/startup/PlayingInSetup.h"

#include "shell/MainApp.h"
#include "shell/frame/MainFrame.h"
#include "shell/startup/AppShell.h"
#include "sound/MidiInPort.h"
#include "sound/MidiOutPort.h"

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
