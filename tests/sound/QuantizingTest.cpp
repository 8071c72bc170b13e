// Quantising a take: the grid, rounding, joining into chords, lengthening,
// adjusting and legato, and building the voices from presses and releases.
#include "sound/recording/Quantizing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pitches are added in the order of the list, and Describe prints them in the order stored.
QuantizedChord Chord(uint32_t start, uint32_t end, std::initializer_list<uint8_t> keys = {60})
{
    QuantizedChord chord;
    chord.start = start;
    chord.end = end;
    for (uint8_t key : keys)
        chord.AddPitch(key);
    return chord;
}

// "start-end:key,key" for every chord.
std::string Describe(const QuantizedVoice& voice)
{
    std::string out;
    for (const QuantizedChord& chord : voice) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(chord.start) + '-' + std::to_string(chord.end) + ':';
        for (int i = 0; i < chord.count; ++i)
            out += (i ? "," : "") + std::to_string(chord.pitches[i]);
    }
    return out;
}

// Leaves tickValue at its default, with which a minimum of 2 gives the 256-tick grid used in most
// cases below.
QuantizeOptions Options(int minimum, int lengthen = 0, int adjust = 0, bool legato = false)
{
    QuantizeOptions options;
    options.minimumValue = minimum;
    options.lengthen = lengthen;
    options.adjust = adjust;
    options.overwriteRests = legato;
    return options;
}

}  // namespace

TEST(Quantizing, GridFollowsTheBeatValueAndTheMinimum)
{
    struct Case {
        int tick, minimum;
        uint32_t grid;
    } cases[] = {{2, 2, 256}, {2, 3, 128}, {2, 4, 64}, {2, 0, 1024}, {3, 2, 512}, {0, 5, 8}};
    // Each expected grid equals 256 * 2^(tick - minimum): 3 and 2 give 512, while 0 and 5 give 8.
    for (const Case& c : cases) {
        QuantizeOptions options;
        options.tickValue = c.tick;
        options.minimumValue = c.minimum;
        EXPECT_EQ(QuantizeGrid(options), c.grid) << c.tick << "/" << c.minimum;
    }
}

TEST(Quantizing, RoundsToTheGridAndJoinsOrSplitsOverlappingNotes)
{
    // On the 256 grid, 130 goes to 256 and 400 to 512. Starts 10 and 15 both go to 0 and so join,
    // with 500 giving the later end, 512. A note from 260 to 300 would have both ends at 256, so
    // its end moves on to 512. On the 128 grid of Options(3, 5), an end at 150 would round to 128;
    // lengthening takes it to 256, unless a following start at 180, rounded to 128, cuts it there.
    // Closing gaps moves the ends 256 and 768 to the next starts, 512 and 1024; the last chord has
    // no next start.
    struct Case {
        const char* what;
        QuantizedVoice voice;
        QuantizeOptions options;
        const char* expected;
    } cases[] = {
        {"130 and 128 ticks after a beat go to the next beat", {Chord(130, 400), Chord(640, 900, {62})},
         Options(2), "256-512:60 768-1024:62"},
        {"halves round up", {Chord(128, 384)}, Options(2), "256-512:60"},
        {"a note shorter than half the grid keeps one grid", {Chord(260, 300)}, Options(2), "256-512:60"},
        {"notes played together become one chord with the latest end",
         {Chord(10, 230), Chord(15, 500, {64})}, Options(2), "0-512:60,64"},
        {"a note sounding on is cut where the next starts", {Chord(0, 700), Chord(512, 760, {64})}, Options(2),
         "0-512:60 512-768:64"},
        {"a note in the second half of a longer one ends it", {Chord(0, 1024), Chord(768, 1024, {64})},
         Options(2), "0-768:60 768-1024:64"},
        {"lengthening grows a staccato note", {Chord(0, 150), Chord(400, 450, {64})}, Options(3, 5),
         "0-256:60 384-512:64"},
        {"but never past the next start", {Chord(0, 150), Chord(180, 300, {64})}, Options(3, 5),
         "0-128:60 128-384:64"},
        {"adjusting moves earlier, never below 0", {Chord(100, 400), Chord(700, 900)}, Options(2, 0, -5),
         "0-256:60 512-768:60"},
        {"adjusting later", {Chord(0, 200)}, Options(2, 0, 5), "256-512:60"},
        {"overwriting rests closes gaps and keeps the last length",
         {Chord(0, 256), Chord(512, 768, {62}), Chord(1024, 1280, {64})}, Options(2, 0, 0, true),
         "0-512:60 512-1024:62 1024-1280:64"},
        {"a repeated pitch is not doubled", {Chord(0, 256), Chord(5, 256)}, Options(2), "0-256:60"},
    };
    for (Case& c : cases) {
        // Rewrites the voice in place, which is why the loop takes the cases by non-const
        // reference.
        QuantizeVoice(c.voice, TicksPerBeat, c.options);
        EXPECT_EQ(Describe(c.voice), c.expected) << c.what;
    }
}

TEST(Quantizing, AChordHoldsFifteenPitches)
{
    QuantizedVoice voice;
    // Sixteen keys, 40 to 55, start at ticks 0 to 15. All these starts round to 0, so the notes
    // meet in one chord; the sixteenth key, 55, finds no room and 54 stays last, at index 14.
    for (uint8_t key = 40; key < 56; ++key)
        voice.push_back(Chord(key - 40, 256, {key}));
    QuantizeVoice(voice, TicksPerBeat, Options(2));
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].count, 15);
    EXPECT_EQ(voice[0].pitches[14], 54);
}

TEST(Quantizing, VoicesFromTheTakeSplitAtThePitch)
{
    // Tempo 60: 1000 ms a beat. 40 ms and 60 ms become 10 and 15 ticks.
    const RecordedTake take = {
        {-20, 0, 50},    // the release of a key held before the take: ignored
        {40, 1, 60},  {60, 1, 48},  {500, 1, 60},  // a second press before the release is passed over
        {900, 0, 60}, {950, 0, 48}, {1000, 1, 72}, // 72 has no release: dropped
        {1100, 0, 60},
    };
    // At 256 ticks a beat, 500 ms gives 128, 900 ms gives 230 and 950 ms gives 243, with fractions
    // cut off. Both presses of 60 take the release at 900 ms, so the one at 1100 ms ends nothing.
    // The last two arguments are the split pitch and the side wanted: with a split at 0, all keys
    // are on the upper side and the lower voice is empty.
    EXPECT_EQ(Describe(BuildVoiceFromTake(take, 1000, TicksPerBeat, 0, true)), "10-230:60 15-243:48 128-230:60");
    EXPECT_EQ(Describe(BuildVoiceFromTake(take, 1000, TicksPerBeat, 0, false)), "");
    // Key 60 lies above the split at 55 and key 48 below it, so the two calls share out the notes
    // of the undivided voice.
    EXPECT_EQ(Describe(BuildVoiceFromTake(take, 1000, TicksPerBeat, 55, true)), "10-230:60 128-230:60");
    EXPECT_EQ(Describe(BuildVoiceFromTake(take, 1000, TicksPerBeat, 55, false)), "15-243:48");

    // Quantised, the two near presses make one chord of two pitches.
    QuantizedVoice voice = BuildVoiceFromTake(take, 1000, TicksPerBeat, 0, true);
    QuantizeVoice(voice, TicksPerBeat, Options(2));
    // Starts 10 and 15 round to 0, and 128 rounds up to 256. The third note's end, 230, also
    // rounds to 256, so it is given one grid and ends at 512. The joined chord keeps the order of
    // arrival, 60 before 48, and is not sorted by pitch.
    EXPECT_EQ(Describe(voice), "0-256:60,48 256-512:60");
}
