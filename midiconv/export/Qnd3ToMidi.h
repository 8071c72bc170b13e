// The score-to-MIDI converter of the current score file format.
#pragma once

#include "midiconv/midlane.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midlane {

struct ProgressSink {
    MidlaneProgressFn fn = nullptr;
    void* context = nullptr;
    int from = 0;
    int to = 0;

    void Send(double position) const
    {
        if (!fn)
            return;
        // Any span the caller passes must give a representable position.
        if (position > 2147483647.0)
            position = 2147483647.0;
        if (position < -2147483648.0)
            position = -2147483648.0;
        fn(context, static_cast<int>(position));
    }
};

// Converts the score file in data into a complete MIDI file in out.
// Answers 1, or 7 when the score's records run past the end of the data.
// Allocation failures propagate as std::bad_alloc.
ConvertResult ConvertQnd3ToMidi(const uint8_t* data, size_t size, const MidiExportOptions& options,
                                const ProgressSink& progress, std::vector<uint8_t>& out);

}  // namespace midlane
