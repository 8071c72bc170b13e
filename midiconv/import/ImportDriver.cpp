#include "midiconv/import/ImportDriver.h"

#include "midiconv/import/Format0Split.h"
#include "midiconv/import/NoteValues.h"
#include "midiconv/import/ScoreWriter.h"
#include "midiconv/import/TrackEvents.h"
#include "midiconv/io/FileIo.h"
#include "midiconv/version2/MidiToOldScore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <unistd.h>

namespace midlane {

namespace {

uint16_t BigEndian16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool AcceptedId(const uint8_t* id)
{
    return std::memcmp(id, "MThd", 4) == 0 || std::memcmp(id, "QNTR", 4) == 0 ||
           std::memcmp(id, "QNT3", 4) == 0;
}

// The format-1 copy of a format-0 file lives in the temporary folder and is
// removed on every return.
class TemporaryCopy {
public:
    ~TemporaryCopy()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    bool Make()
    {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/midXXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return false;
        ::close(fd);
        path_ = pattern;
        return true;
    }
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

struct Header {
    int format = 0;
    int tracks = 0;
    int division = 0;
};

ConvertResult ReadHeader(const uint8_t* bytes, size_t size, Header& h)
{
    if (size < 14)
        return MIDLANE_READ_ERROR;
    h.format = BigEndian16(bytes + 8);
    h.tracks = BigEndian16(bytes + 10);
    h.division = BigEndian16(bytes + 12);
    // A single-track format-1 file is split like a format-0 file.
    if (h.format == 1 && h.tracks == 1)
        h.format = 0;
    if (!AcceptedId(bytes) || h.format > 1)
        return MIDLANE_NOT_MIDI;
    // Without ticks or tracks there is no time grid and no conductor track.
    if (h.division == 0 || h.tracks == 0)
        return MIDLANE_NOT_MIDI;
    return MIDLANE_SUCCESS;
}

}  // namespace

ConvertResult ConvertMidiFileToScore(const ImportSource& source, const MidiImportOptions& options,
                                     bool scoreFormat, MidlaneProgressFn progress,
                                     void* progressContext, std::vector<uint8_t>& out,
                                     const StatusText& status)
{
    std::vector<uint8_t> file;
    Header header;
    TemporaryCopy copy;
    // Bodies of the header's tracks in file order.
    std::vector<std::pair<const uint8_t*, size_t>> bodies;

    if (source.path) {
        {
            SourceFile f;
            if (!f.Open(source.path))
                return MIDLANE_SOURCE_NOT_OPENED;
            if (!f.ReadAll(file))
                return MIDLANE_READ_ERROR;
        }
        ConvertResult r = ReadHeader(file.data(), file.size(), header);
        if (r != MIDLANE_SUCCESS)
            return r;
        if (header.format == 0) {
            if (!copy.Make())
                return MIDLANE_NOT_MIDI;
            r = SplitFormat0ByChannel(source.path, copy.Path());
            if (r != MIDLANE_SUCCESS)
                return r;
            SourceFile f;
            if (!f.Open(copy.Path()))
                return MIDLANE_SOURCE_NOT_OPENED;
            if (!f.ReadAll(file))
                return MIDLANE_READ_ERROR;
            r = ReadHeader(file.data(), file.size(), header);
            if (r != MIDLANE_SUCCESS)
                return r;
            header.format = 1;
        }
        // Chunks that are not tracks are passed over by their length.
        size_t pos = 14;
        while (int(bodies.size()) < header.tracks) {
            if (file.size() - pos < 8)
                return MIDLANE_READ_ERROR;
            const uint32_t length = BigEndian32(&file[pos + 4]);
            const bool track = std::memcmp(&file[pos], "MTrk", 4) == 0;
            pos += 8;
            if (length > file.size() - pos)
                return MIDLANE_READ_ERROR;
            if (track)
                bodies.emplace_back(file.data() + pos, length);
            pos += length;
        }
    } else {
        if (!source.header)
            return MIDLANE_SOURCE_NOT_OPENED;
        const ConvertResult r = ReadHeader(source.header, source.headerSize, header);
        if (r != MIDLANE_SUCCESS)
            return r;
        // The split works on files only.
        if (header.format == 0 || !source.trackBodies || !source.trackBodySizes)
            return MIDLANE_SOURCE_NOT_OPENED;
        for (int i = 0; i < header.tracks; ++i) {
            if (!source.trackBodies[i] && source.trackBodySizes[i] != 0)
                return MIDLANE_SOURCE_NOT_OPENED;
            bodies.emplace_back(source.trackBodies[i], source.trackBodySizes[i]);
        }
    }

    // The conductor track, and every track that plays a note.
    std::vector<ParsedTrack> kept;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (i == 0 || TrackHasNotes(bodies[i].first, bodies[i].second))
            kept.push_back(ParseTrack(bodies[i].first, bodies[i].second));

    MidiImportOptions opts = options;
    const int choice = opts.minDuration >= 0 && opts.minDuration <= 7 ? opts.minDuration : 7;
    int64_t grid = 0, check = 0;
    GridForChoice(choice, header.division, grid, check);
    if (!scoreFormat) {
        // The version-2 writer has no automatic grid and no grid check.
        if (choice == 7) {
            status.Set(kStatusFailed);
            return MIDLANE_GRID_MISMATCH;
        }
        return WriteOldScoreFromMidi(kept, header.division, std::max<int64_t>(1, grid), opts.barsPerSys,
                                     opts.lyrics != 0, status, out);
    }
    if (check != header.division && opts.checkGrid)
        return MIDLANE_GRID_MISMATCH;
    if (choice != 7 && grid < 1)
        grid = 1;
    opts.minDuration = int32_t(grid);

    ScoreOutput output;
    const ImportProgress sink{progress, progressContext};
    const ConvertResult r = WriteQnd3FromMidi(std::move(kept), header.division, opts, sink, output);
    if (r != MIDLANE_SUCCESS)
        return r;
    out.swap(output.Bytes());
    return MIDLANE_SUCCESS;
}

}  // namespace midlane
