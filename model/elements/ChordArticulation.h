#pragma once
// What the articulation drawing of a chord needs to know: the sign, the
// stem and voice direction, the heads' extent and the stem end.
struct CArticulationPlace {
    int code = 0;          // CChord::Articulation
    bool stemUp = true;
    int voiceMode = 0;     // the voice's stem direction mode
    int lowest = 0;        // head heights, half spaces
    int highest = 0;
    int beyondStem = 0;    // the height one beyond the stem end
    int x = 0;             // the chord's X (layout units, staff origin included)
    int headsY = 0;        // the middle line the heads stand on
};
