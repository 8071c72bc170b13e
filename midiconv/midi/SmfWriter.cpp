#include "midiconv/midi/SmfWriter.h"

namespace midlane {

namespace {

void PutBig16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    PutBig16(out, v >> 16);
    PutBig16(out, v & 0xFFFF);
}

}  // namespace

void AppendHeaderChunk(std::vector<uint8_t>& out, uint16_t trackCount)
{
    out.insert(out.end(), {'M', 'T', 'h', 'd'});
    PutBig32(out, 6);
    PutBig16(out, 1);
    PutBig16(out, trackCount);
    PutBig16(out, kTicksPerQuarter);
}

void AppendTrackChunk(std::vector<uint8_t>& out, const TrackBuffer& track)
{
    const std::vector<uint8_t>& bytes = track.Bytes();
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig32(out, static_cast<uint32_t>(bytes.size() + 4));
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
}

std::vector<uint8_t> AssembleFile(const std::vector<TrackBuffer>& tracks)
{
    size_t total = 14;
    for (const TrackBuffer& t : tracks)
        total += 12 + t.Bytes().size();
    std::vector<uint8_t> out;
    out.reserve(total);
    AppendHeaderChunk(out, static_cast<uint16_t>(tracks.size()));
    for (const TrackBuffer& t : tracks)
        AppendTrackChunk(out, t);
    return out;
}

}  // namespace midlane
