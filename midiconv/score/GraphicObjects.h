// Passing over the graphic-object lists of a score file. The export only
// needs to know whether a list holds a repeat box (the start of a volta).
#pragma once

#include "midiconv/score/ByteReader.h"

namespace midlane {

struct GraphicListInfo {
    bool hasRepeatBox = false;
    // First number of the last repeat box (0 when its last number is below
    // the first); noted, not used further.
    int repeatNumber = 0;
};

// Reads a compact count and that many objects (kind byte and record).
// Groups nest; a nesting deeper than any editor makes counts as damage.
GraphicListInfo SkipGraphicObjectList(ByteReader& in);

}  // namespace midlane
