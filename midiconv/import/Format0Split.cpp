#include "midiconv/import/Format0Split.h"

#include "midiconv/import/TrackEvents.h"
#include "midiconv/io/FileIo.h"
#include "midiconv/midi/VarLen.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace midlane {

namespace {

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct Slot {
    bool exists = false;
    std::vector<uint8_t> bytes;
    int64_t lastTick = 0;

    void Delta(int64_t tick)
    {
        uint8_t v[4];
        const int n = EncodeVarLen(uint32_t(tick - lastTick), v);
        bytes.insert(bytes.end(), v, v + n);
        lastTick = tick;
    }
};

bool KeptInConductor(uint8_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 7:
    case 0x51: case 0x54: case 0x58: case 0x59: case 0x7F:
        return true;
    default:
        return false;
    }
}

}  // namespace

int CountUsedChannels(const uint8_t* body, size_t size, bool used[16])
{
    for (int c = 0; c < 16; ++c)
        used[c] = false;
    EventReader reader(body, size);
    RawEvent e;
    while (reader.Next(e) == ReadStep::Event)
        if (e.IsChannel())
            used[e.Channel()] = true;
    int count = 0;
    for (int c = 0; c < 16; ++c)
        count += used[c] ? 1 : 0;
    return count;
}

int GetNextEventChannel(const uint8_t* body, size_t size, size_t offset, uint8_t runningStatus)
{
    if (offset > size)
        return -1;
    EventReader reader(body + offset, size - offset, runningStatus);
    RawEvent e;
    while (reader.Next(e) == ReadStep::Event)
        if (e.IsChannel())
            return e.Channel();
    return -1;
}

ConvertResult SplitFormat0Bytes(const uint8_t* file, size_t size, std::vector<uint8_t>& out)
{
    if (size < 14 + 4)
        return MIDLANE_READ_ERROR;
    if (std::memcmp(file + 14, "MTrk", 4) != 0)
        return MIDLANE_NOT_MIDI;
    if (size < 14 + 8)
        return MIDLANE_READ_ERROR;
    const uint32_t length = BigEndian32(file + 18);
    if (length > size - 22)
        return MIDLANE_READ_ERROR;
    const uint8_t* body = file + 22;

    bool used[16];
    const int channels = CountUsedChannels(body, length, used);
    Slot slots[17];
    slots[0].exists = true;
    for (int c = 0; c < 16; ++c)
        slots[c + 1].exists = used[c];

    EventReader reader(body, length);
    RawEvent e;
    int64_t tick = 0;
    for (;;) {
        if (reader.Next(e) != ReadStep::Event)
            break;
        tick += e.delta;
        if (e.IsChannel()) {
            Slot& s = slots[e.Channel() + 1];
            s.Delta(tick);
            s.bytes.push_back(e.status);
            s.bytes.push_back(e.data1);
            if (ChannelDataBytes(e.status) == 2)
                s.bytes.push_back(e.data2);
            continue;
        }
        int target = -1;
        if (e.IsMeta()) {
            if (KeptInConductor(e.metaType)) {
                target = 0;
            } else if (e.metaType == 5 || e.metaType == 0x21) {
                // Skip this event itself, then find the next channel event.
                const int channel =
                    GetNextEventChannel(body, length, e.end, reader.RunningStatus());
                target = channel < 0 ? 0 : channel + 1;
            }
        } else {
            target = 0;  // system exclusive and the like
        }
        if (target < 0)
            continue;
        Slot& s = slots[target];
        s.Delta(tick);
        s.bytes.insert(s.bytes.end(), body + e.start, body + e.end);
    }

    out.clear();
    out.insert(out.end(), file, file + 14);
    out[8] = 0;
    out[9] = 1;
    out[10] = uint8_t((channels + 1) >> 8);
    out[11] = uint8_t(channels + 1);
    for (Slot& s : slots) {
        if (!s.exists)
            continue;
        const uint8_t eot[4] = {0x00, 0xFF, 0x2F, 0x00};
        s.bytes.insert(s.bytes.end(), eot, eot + 4);
        const uint32_t n = uint32_t(s.bytes.size());
        const uint8_t head[8] = {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16),
                                 uint8_t(n >> 8), uint8_t(n)};
        out.insert(out.end(), head, head + 8);
        out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    }
    return MIDLANE_SUCCESS;
}

ConvertResult SplitFormat0ByChannel(const char* sourcePath, const char* destinationPath)
{
    std::vector<uint8_t> source;
    {
        SourceFile file;
        if (!file.Open(sourcePath))
            return MIDLANE_SOURCE_NOT_OPENED;
        if (!file.ReadAll(source))
            return MIDLANE_READ_ERROR;
    }
    std::vector<uint8_t> copy;
    ConvertResult r = SplitFormat0Bytes(source.data(), source.size(), copy);
    if (r == MIDLANE_SUCCESS) {
        const int fd = ::open(destinationPath, O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            r = MIDLANE_DEST_NOT_CREATED;
        } else {
            const size_t done = WriteFully(fd, copy.data(), copy.size());
            if (::close(fd) != 0 || done != copy.size())
                r = MIDLANE_WRITE_ERROR;
        }
    }
    if (r != MIDLANE_SUCCESS)
        ::unlink(destinationPath);
    return r;
}

}  // namespace midlane
