// Walks a score file of the current format held in memory and turns what
// sounds into the export state: tracks with their note events, conductor
// events, the tempo and the repeat marks. Everything else is passed over by
// its length. Throws ReadOverrun when the data end before the records do.
#pragma once

#include "midiconv/export/ExportModel.h"
#include "midiconv/score/ByteReader.h"

namespace midlane {

void ReadScoreFile(ByteReader& in, ExportState& state);

}  // namespace midlane
