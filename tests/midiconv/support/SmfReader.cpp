/*
 * Turns the bytes of a Standard MIDI File into tracks of events with absolute ticks and stops with
 * a message at the first fault it finds. Parse checks the header, walks the chunks and hands the
 * body of each track chunk to ParseTrack, which decodes the events. Both move through the bytes
 * with a Cursor, whose plain reads do not check bounds, so a call to Has must come first. Finished
 * tracks are appended to the result, so it should start out empty, and after a failure it may hold
 * the tracks read so far.
 */
#include "tests/midiconv/support/SmfReader.h"

#include <fstream>
#include <iterator>

namespace smf {

namespace {

// A read position within [pos, end). ParseTrack sets end to the end of its chunk, so an event
// cannot run on into the next one.
struct Cursor {
    const std::vector<uint8_t>& b;
    size_t pos;
    size_t end;

    // Compares with the bytes left instead of adding n to pos, so a huge length from the file
    // cannot overflow. It relies on pos never passing end.
    bool Has(size_t n) const { return n <= end - pos; }
    uint32_t Big(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | b[pos++];
        return v;
    }
    // Seven bits per byte, highest first, with bit 7 set on all but the last: 81 48 gives 1 * 128
    // + 72 = 200. Unlike Big it checks for the end itself.
    bool Vlq(uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Has(1))
                return false;
            const uint8_t c = b[pos++];
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80))
                return true;
        }
        return false;  // more than four bytes
    }
};

bool ParseTrack(const std::vector<uint8_t>& bytes, size_t begin, size_t end, Track& track,
                std::string& error)
{
    Cursor c{bytes, begin, end};
    uint64_t tick = 0;
    uint8_t running = 0;
    bool ended = false;
    while (c.pos < end) {
        if (ended) {
            error = "bytes after end of track";
            return false;
        }
        uint32_t delta;
        if (!c.Vlq(delta)) {
            error = "bad delta";
            return false;
        }
        tick += delta;
        if (!c.Has(1)) {
            error = "missing status";
            return false;
        }
        Event e;
        e.tick = tick;
        uint8_t status = bytes[c.pos];
        // A byte without bit 7 is already the first data byte of a message that reuses the last
        // status, so the position stays on it.
        if (status & 0x80) {
            ++c.pos;
        } else {
            if (!running) {
                error = "running status without status";
                return false;
            }
            status = running;
        }
        e.status = status;
        if (status == 0xFF) {
            if (!c.Has(1)) {
                error = "missing meta type";
                return false;
            }
            e.metaType = bytes[c.pos++];
            uint32_t len;
            if (!c.Vlq(len) || !c.Has(len)) {
                error = "bad meta length";
                return false;
            }
            e.data.assign(bytes.begin() + long(c.pos), bytes.begin() + long(c.pos + len));
            c.pos += len;
            // The end mark is not stored as an event. If any byte follows it, the next pass of the
            // loop refuses the track.
            if (e.metaType == 0x2F) {
                ended = true;
                continue;
            }
        } else if (status >= 0xF0) {
            uint32_t len;
            if (!c.Vlq(len) || !c.Has(len)) {
                error = "bad sysex length";
                return false;
            }
            e.data.assign(bytes.begin() + long(c.pos), bytes.begin() + long(c.pos + len));
            c.pos += len;
            // A system-exclusive event ends running status, so the next channel message must bring
            // its own status byte.
            running = 0;
        } else {
            running = status;
            // The mask joins 0xC0 and 0xD0, program change and channel pressure, which have one
            // data byte; the other channel messages have two.
            const int n = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (!c.Has(size_t(n))) {
                error = "short channel message";
                return false;
            }
            for (int i = 0; i < n; ++i) {
                const uint8_t d = bytes[c.pos++];
                if (d & 0x80) {
                    error = "data byte with bit 7";
                    return false;
                }
                e.data.push_back(d);
            }
        }
        track.events.push_back(std::move(e));
    }
    if (!ended) {
        error = "no end of track";
        return false;
    }
    track.raw.assign(bytes.begin() + long(begin), bytes.begin() + long(end));
    return true;
}

}  // namespace

bool Parse(const std::vector<uint8_t>& bytes, File& out, std::string& error)
{
    Cursor c{bytes, 0, bytes.size()};
    // Eight bytes of chunk head plus the six header bytes. The size test must come first, because
    // the comparison reads four bytes unchecked.
    if (!c.Has(14) || std::string(bytes.begin(), bytes.begin() + 4) != "MThd") {
        error = "no header chunk";
        return false;
    }
    c.pos = 4;
    const uint32_t headerLength = c.Big(4);
    if (headerLength < 6 || !c.Has(headerLength)) {
        error = "bad header length";
        return false;
    }
    out.format = int(c.Big(2));
    const uint32_t tracks = c.Big(2);
    out.division = int(c.Big(2));
    // Goes by the stored length, so a header longer than six bytes is accepted and its extra bytes
    // are skipped.
    c.pos = 8 + headerLength;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (!c.Has(8)) {
            error = "missing track chunk";
            return false;
        }
        const std::string id(bytes.begin() + long(c.pos), bytes.begin() + long(c.pos + 4));
        c.pos += 4;
        const uint32_t length = c.Big(4);
        if (!c.Has(length)) {
            error = "track chunk longer than the file";
            return false;
        }
        if (id != "MTrk") {
            c.pos += length;  // unknown chunks are skipped
            // Only track chunks count towards the number in the header. At t = 0 the unsigned
            // value wraps and the loop's ++t brings it back to 0.
            --t;
            continue;
        }
        Track track;
        if (!ParseTrack(bytes, c.pos, c.pos + length, track, error))
            return false;
        out.tracks.push_back(std::move(track));
        c.pos += length;
    }
    return true;
}

// A file that cannot be opened gives an empty vector, which Parse then refuses for its missing
// header.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace smf
