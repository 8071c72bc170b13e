#pragma once
// What the playing-in dialog gets from the running program: the two ports,
// the main window as the input's owner otherwise, the channels, the main
// volume, the metronome keys and the MIDI thru settings.
#include "dialogs/sound/RealTimeInputDialog.h"

PlayingInSetup PlayingInSetupFromApp();
