#pragma once
// The geometry of one beam group: a common stem direction, a slope fitted
// to the highest heads and flattened through the score's slope curve, a
// beam height on a grid of whole staff spaces, kneed stems and extra room
// for many beams. Pure arithmetic on the values gathered from the voice,
// so that it can be checked on its own.
#include <vector>

struct BeamMember {
    int x = 0;             // the element's x with its offset
    bool chord = false;    // rests in a group have no heads
    bool up = false;       // its computed stem direction
    int highest = 0;       // heights of its outer heads, half spaces above
    int lowest = 0;        // the middle line
    int crossStaff = 0;    // cross-staff distance, staff spaces
    int headWidth = 0;     // layout units
    int noteValue = 3;
    bool small = false;
};

struct BeamGroupInput {
    std::vector<BeamMember> members;
    int halfSpace = 100;       // half the staff's line distance
    int stemMode = 0;          // the voice's: 0 automatic, 1 up, -1 down
    int slopes[4] = {49, 29, 148, 55};
    int beamShift = 0;         // of the first element, half spaces
    int slopeChange = 0;       // of the first element, half spaces
};

struct BeamGroupResult {
    std::vector<bool> up;      // per member, after kneeing
    std::vector<bool> turned;  // whose direction the knee changed
    std::vector<int> stemEnd;  // beam y at each stem, from the middle line
    int rise = 0;              // beam y difference first to last stem
};

// The beam rise after the slope curve: slopes up to p1 percent scale by
// p2 / p1, from p1 to p3 map linearly onto p2 ... p4, steeper ones become
// p4. Integer arithmetic throughout; span at least 1.
int FlattenBeamRise(int rise, int span, const int slopes[4]);

BeamGroupResult LayoutBeamGroup(const BeamGroupInput& input);
