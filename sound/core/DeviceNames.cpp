#include "sound/core/DeviceNames.h"

#include "platform/StringTable.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"

std::string GetOutputDeviceName(CMidiOutPort& port, int device)
{
    if (device == -1)
        return LoadString(IDS_MIDI_MAPPER);
    return port.GetDeviceName(device);
}

std::string GetInputDeviceName(CMidiInPort& port, int device)
{
    return port.GetDeviceName(device);
}
