#include "midiconv/midi/SmfWriter.h"
#include "midiconv/midi/TrackBuffer.h"
#include "midiconv/midi/VarLen.h"

#include <gtest/gtest.h>

#include <vector>

using namespace midlane;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Vlq(uint32_t value)
{
    uint8_t out[4];
    const int n = EncodeVarLen(value, out);
    return Bytes(out, out + n);
}

struct VlqCase {
    uint32_t value;
    Bytes bytes;
};

TEST(MidiPrimitives, VariableLengthQuantitiesEncodeMostSignificantGroupFirst)
{
    const VlqCase cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {(1u << 21), {0x81, 0x80, 0x80, 0x00}},
        {(1u << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const VlqCase& c : cases) {
        EXPECT_EQ(Vlq(c.value), c.bytes) << c.value;
        uint32_t back = 0;
        EXPECT_EQ(ReadVarLen(c.bytes.data(), c.bytes.size(), &back), c.bytes.size());
        EXPECT_EQ(back, c.value);
    }
}

TEST(MidiPrimitives, WriteVarLenFillsScratchLeastSignificantFirst)
{
    uint8_t scratch[4];
    ASSERT_EQ(WriteVarLen(scratch, 16384), 3);
    EXPECT_EQ(scratch[0], 0x00);
    EXPECT_EQ(scratch[1], 0x80);
    EXPECT_EQ(scratch[2], 0x81);
    // From 2^28 the high bits are lost.
    EXPECT_EQ(Vlq(1u << 28), (Bytes{0x80, 0x80, 0x80, 0x00}));
}

TEST(MidiPrimitives, ReadVarLenCountsBytesAndRefusesTruncation)
{
    const Bytes b{0x81, 0x80, 0x00, 0x55};
    uint32_t v = 0;
    EXPECT_EQ(ReadVarLen(b.data(), b.size(), &v), 3u);
    EXPECT_EQ(v, 16384u);
    EXPECT_EQ(ReadVarLen(b.data(), b.size(), nullptr), 3u);
    EXPECT_EQ(ReadVarLen(b.data(), 2, &v), 0u);
}

TEST(MidiPrimitives, NoteValueExponent)
{
    const int values[] = {1, 2, 4, 8, 16, 32, 64};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(NoteValueExponent(values[i]), i);
    for (int other : {0, 3, 128, 256 + 4 - 4, 12})
        EXPECT_EQ(NoteValueExponent(other), 15) << other;
    EXPECT_EQ(NoteValueExponent(256 + 8), 3);  // taken as a byte
}

TEST(MidiPrimitives, ChannelAndMetaEventBytes)
{
    TrackBuffer t;
    t.AppendChannelEvent(0, 0xC3, 41, 0);       // program change: one data byte
    t.AppendChannelEvent(0, 0xB3, 7, 90);       // main volume
    t.AppendChannelEvent(0, 0x83, 60, 100);     // note off
    t.AppendChannelEvent(200, 0xD3, 5, 0);      // channel pressure: one data byte
    t.AppendMetaEvent(0, 0x03, reinterpret_cast<const uint8_t*>("Vln"), 3);
    const Bytes expected{0x00, 0xC3, 41,   0x00, 0xB3, 0x07, 90,  0x00, 0x83, 60,  0x64,
                         0x81, 0x48, 0xD3, 5,    0x00, 0xFF, 0x03, 0x03, 'V',  'l', 'n'};
    EXPECT_EQ(t.Bytes(), expected);
}

TEST(MidiPrimitives, DeltasComeFromTheLastEventWritten)
{
    TrackBuffer t;
    t.ChannelAt(240, 0x90, 60, 100);
    t.ChannelAt(240, 0x90, 64, 100);
    t.ChannelAt(480, 0x80, 60, 100);
    const Bytes expected{0x81, 0x70, 0x90, 60, 100, 0x00, 0x90, 64, 100, 0x81, 0x70, 0x80, 60, 100};
    EXPECT_EQ(t.Bytes(), expected);
}

TEST(MidiPrimitives, EmptyTrackAndHeaderChunks)
{
    Bytes out;
    AppendTrackChunk(out, TrackBuffer{});
    EXPECT_EQ(out, (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00}));

    out.clear();
    AppendHeaderChunk(out, 3);
    EXPECT_EQ(out, (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 0xF0}));
}

TEST(MidiPrimitives, TrackChunkLengthCountsEndOfTrack)
{
    TrackBuffer t;
    t.ChannelAt(0, 0xC0, 1, 0);
    const Bytes file = AssembleFile({TrackBuffer{}, t});
    ASSERT_EQ(file.size(), 14u + 12u + 15u);
    EXPECT_EQ(file[10], 0);
    EXPECT_EQ(file[11], 2);
    const size_t second = 14 + 12;
    EXPECT_EQ(Bytes(file.begin() + second, file.begin() + second + 8),
              (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 7}));
}

}  // namespace
