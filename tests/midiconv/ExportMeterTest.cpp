// Whole-bar rests and pickups follow the meter in force in their own staff,
// also in the staves below the first, whose meter changes the conductor
// track does not follow.
#include "tests/midiconv/support/ExportHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scorefile;
using namespace exporttest;

namespace {

constexpr int kC = -7;  // treble clef, no accidentals: key 60
constexpr int kG = -3;  // key 67

struct RestCase {
    const char* name;
    Element rest;
    int bars;  // 2/4 bars the rest fills
};

const RestCase kRests[] = {
    {"one-bar rest", MultiRest(1), 1},
    {"two-bar rest in beam form", MultiRest(2, 10), 2},
};

// A bar of 4/4, `bars` bars of 2/4, a bar of 4/4. The upper staff plays a
// whole note, a half note per 2/4 bar and a whole note; the lower staff a
// whole note, the rest through the 2/4 bars and a whole note.
std::vector<Element> Upper(int bars)
{
    std::vector<Element> e{Time(4, 2), Note(kWhole, kC), Bar(), Time(2, 2)};
    for (int b = 0; b < bars; ++b)
        e.insert(e.end(), {Note(kHalf, kC), Bar()});
    e.insert(e.end(), {Time(4, 2), Note(kWhole, kC), Bar(kFinal)});
    return e;
}

std::vector<Element> Lower(const Element& rest)
{
    return {Time(4, 2), Note(kWhole, kG), Bar(), Time(2, 2), rest,
            Bar(),      Time(4, 2),       Note(kWhole, kG), Bar(kFinal)};
}

TEST(ExportMeter, WholeBarRestInALowerStaffTakesItsOwnMeter)
{
    for (const RestCase& c : kRests) {
        SCOPED_TRACE(c.name);
        const smf::File f = Export(ScoreWith({Upper(c.bars), Lower(c.rest)}));
        ASSERT_EQ(f.tracks.size(), 3u);
        const uint64_t after = 960 + 480 * uint64_t(c.bars);
        std::vector<uint64_t> upper{0};
        for (int b = 0; b < c.bars; ++b)
            upper.push_back(960 + 480 * uint64_t(b));
        upper.push_back(after);
        EXPECT_EQ(NoteOnTicks(f.tracks[1]), upper);
        EXPECT_EQ(NoteOnTicks(f.tracks[2]), (std::vector<uint64_t>{0, after}));
    }
}

// The same music one bar per system, laid out the way the import writes it:
// each staff record carries the meter of its bar, and the change to the next
// bar's meter closes the system before.
TEST(ExportMeter, WholeBarRestAfterAChangeOfMeterBetweenSystems)
{
    for (const RestCase& c : {kRests[0]}) {
        SCOPED_TRACE(c.name);
        Score s = SimpleScore(2);
        struct OneBar {
            int numerator;
            std::vector<Element> upper, lower;
        };
        const std::vector<OneBar> bars = {
            {4,
             {Time(4, 2), Note(kWhole, kC), Time(2, 2)},
             {Time(4, 2), Note(kWhole, kG), Time(2, 2)}},
            {2, {Note(kHalf, kC), Time(4, 2)}, {c.rest, Time(4, 2)}},
            {4, {Note(kWhole, kC), Bar(kFinal)}, {Note(kWhole, kG), Bar(kFinal)}},
        };
        s.systems.assign(bars.size(), s.systems[0]);
        for (size_t b = 0; b < bars.size(); ++b) {
            for (size_t k = 0; k < 2; ++k) {
                Staff& st = s.systems[b].staves[k];
                st.numerator = bars[b].numerator;
                auto& elements = st.voices[0].elements;
                const auto& add = k == 0 ? bars[b].upper : bars[b].lower;
                elements.insert(elements.end(), add.begin(), add.end());
            }
        }
        const smf::File f = Export(s);
        ASSERT_EQ(f.tracks.size(), 3u);
        EXPECT_EQ(NoteOnTicks(f.tracks[1]), (std::vector<uint64_t>{0, 960, 1440}));
        EXPECT_EQ(NoteOnTicks(f.tracks[2]), (std::vector<uint64_t>{0, 1440}));
        // The conductor still follows the first staff.
        const auto meters = Metas(f.tracks[0], 0x58);
        ASSERT_EQ(meters.size(), 3u);
        EXPECT_EQ(meters[1]->tick, 960u);
        EXPECT_EQ(meters[2]->tick, 1440u);
    }
}

// A voice starts in the meter of its own staff record, even without a time
// signature element and when the first staff is in another meter.
TEST(ExportMeter, VoiceStartsInItsStaffsMeter)
{
    Score s = ScoreWith({{Note(kWhole, kC), Note(kWhole, kC)},
                         {MultiRest(1), Note(kQuarter, kG), MultiRest(2), Note(kQuarter, kG)}});
    s.systems[0].staves[1].numerator = 3;
    s.systems[0].staves[1].log2 = 3;  // 3/8
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 3u);
    EXPECT_EQ(NoteOnTicks(f.tracks[1]), (std::vector<uint64_t>{0, 960}));
    EXPECT_EQ(NoteOnTicks(f.tracks[2]), (std::vector<uint64_t>{360, 1320}));
}

// A pickup in a lower staff is measured against that staff's first bar, not
// against the meter the first staff has reached by the end of the system.
TEST(ExportMeter, PickupOfALowerStaffAfterTheFirstStaffChangesMeter)
{
    const std::vector<Element> upper{Time(3, 2), Note(kQuarter, kC), Bar(), MultiRest(1),
                                     Bar(),      Time(4, 2),         Note(kWhole, kC)};
    const std::vector<Element> lower{Time(3, 2), Note(kQuarter, kG), Bar(), MultiRest(1),
                                     Bar(),      Time(4, 2),         Note(kWhole, kG)};
    Score s = ScoreWith({upper, lower});
    for (Staff& st : s.systems[0].staves)
        st.numerator = 3;
    const smf::File f = Export(s);
    ASSERT_EQ(f.tracks.size(), 3u);
    // A quarter pickup in 3/4 moves both tracks by two beats.
    EXPECT_EQ(NoteOnTicks(f.tracks[1]), (std::vector<uint64_t>{480, 1440}));
    EXPECT_EQ(NoteOnTicks(f.tracks[2]), (std::vector<uint64_t>{480, 1440}));
}

}  // namespace
