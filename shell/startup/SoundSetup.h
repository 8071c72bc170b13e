#pragma once
// What the sound dialogs get from the running program: the ports, the main
// window as the input's owner otherwise, the channels, the main volume,
// the metronome keys, the test melody and the device names, and the Sound
// card of the Options sheet. Installed once the ports exist; removed at
// exit, when the test melodies still playing are stopped and joined before
// the ports close.
#include "sound/pages/RealTimeInputDialog.h"

PlayingInSetup PlayingInSetupFromApp();
void InstallSoundServices();
void RemoveSoundServices();
