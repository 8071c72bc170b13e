#include "midiconv/export/Qnd3ToMidi.h"

#include "midiconv/export/ExportModel.h"
#include "midiconv/export/ScoreWalker.h"
#include "midiconv/export/TrackWriting.h"
#include "midiconv/midi/SmfWriter.h"
#include "midiconv/score/ByteReader.h"

#include <cmath>

namespace midlane {

ConvertResult ConvertQnd3ToMidi(const uint8_t* data, size_t size, const MidiExportOptions& options,
                                const ProgressSink& progress, std::vector<uint8_t>& out)
{
    ExportState state;
    state.options = options;
    ByteReader in(data, size);
    try {
        ReadScoreFile(in, state);
    } catch (const ReadOverrun&) {
        return MIDLANE_READ_ERROR;
    }

    const size_t n = state.tracks.size() + 1;
    // The difference in double: the span's ends may be any two ints, and
    // their difference need not be one.
    const double step = (double(progress.to) - double(progress.from)) / static_cast<double>(n);
    std::vector<TrackBuffer> tracks(n);
    for (size_t t = 1; t < n; ++t) {
        progress.Send(std::floor(progress.from + double(t + 1) * step));
        WriteNoteTrack(state, t - 1, tracks[t]);
    }
    progress.Send(std::floor(progress.from + double(n + 1) * step));
    WriteConductorTrack(state, tracks[0]);
    progress.Send(std::floor(progress.from + double(n + 2) * step));
    out = AssembleFile(tracks);
    return MIDLANE_SUCCESS;
}

}  // namespace midlane
