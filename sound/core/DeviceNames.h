#pragma once
// The names the sound pages list the MIDI devices by: the output device -1
// is the "MIDI-Mapper" (the device the system chooses), every other device
// has the name its driver gives.
#include <string>
#include "resources/StringIds.h"

class CMidiInPort;
class CMidiOutPort;

std::string GetOutputDeviceName(CMidiOutPort& port, int device);
std::string GetInputDeviceName(CMidiInPort& port, int device);
