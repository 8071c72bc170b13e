// The complete score file of an imported MIDI file: header, texts, the
// template system with one stave per track, and the systems.
#pragma once

#include "midiconv/import/ScoreOutput.h"
#include "midiconv/import/TrackEvents.h"
#include "midiconv/midlane.h"

#include <vector>

namespace midlane {

struct ImportProgress {
    MidlaneProgressFn fn = nullptr;
    void* context = nullptr;
    void Report(int position) const
    {
        if (fn)
            fn(context, position < 0 ? 0 : position > 1000 ? 1000 : position);
    }
};

// tracks[0] is the conductor track. options.minDuration holds the grid in
// ticks (0: automatic). Internally every tick is multiplied so that the
// division is a multiple of 96: then every note value is a whole number of
// ticks and the written values add up exactly to the bars they fill.
// Answers 1, 8 (output too large) or 9 (automatic grid that does not
// divide the division while the check is asked for).
ConvertResult WriteQnd3FromMidi(std::vector<ParsedTrack> tracks, int division,
                                const MidiImportOptions& options, const ImportProgress& progress,
                                ScoreOutput& out);

}  // namespace midlane
