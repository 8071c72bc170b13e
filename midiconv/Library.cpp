// The library frame: the exported conversions. Each call works on its own
// state, catches everything it throws and answers a result code.
#include "midiconv/midlane.h"

#include "midiconv/export/Qnd3ToMidi.h"
#include "midiconv/import/ImportDriver.h"
#include "midiconv/io/FileIo.h"
#include "midiconv/version2/OldScoreToMidi.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace midlane {

namespace {

const uint8_t kQnd3Magic[4] = {'q', 'n', 'd', '3'};

enum class SourceKind { Unknown, Qnd3, Version2 };

SourceKind ClassifySource(const uint8_t* head, size_t size)
{
    if (size < 4)
        return SourceKind::Unknown;
    if (std::memcmp(head, kQnd3Magic, 4) == 0)
        return SourceKind::Qnd3;
    const uint32_t m = head[0] | (uint32_t(head[1]) << 8) | (uint32_t(head[2]) << 16) |
                       (uint32_t(head[3]) << 24);
    if (m - 0x74B3E289u <= 2)
        return SourceKind::Version2;
    return SourceKind::Unknown;
}

ConvertResult ConvertScoreFileToMidi(const char* sourcePath, const void* sourceBlock,
                                     size_t sourceSize, const char* destinationPath,
                                     unsigned char** destinationBlock, size_t* destinationSize,
                                     const MidiExportOptions* options, const ProgressSink& progress)
{
    std::vector<uint8_t> source;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (sourcePath) {
        SourceFile file;
        if (!file.Open(sourcePath))
            return MIDLANE_SOURCE_NOT_OPENED;
        uint8_t head[4];
        const size_t got = file.ReadHead(head, 4);
        if (ClassifySource(head, got) == SourceKind::Unknown)
            return MIDLANE_WRONG_VERSION;
        if (!file.ReadAll(source))
            return MIDLANE_READ_ERROR;
        data = source.data();
        size = source.size();
    } else {
        if (!sourceBlock)
            return MIDLANE_SOURCE_NOT_OPENED;
        data = static_cast<const uint8_t*>(sourceBlock);
        size = sourceSize;
    }
    if (!destinationPath && !destinationBlock)
        return MIDLANE_DEST_NOT_CREATED;

    const SourceKind kind = ClassifySource(data, size);
    if (kind == SourceKind::Unknown)
        return MIDLANE_WRONG_VERSION;

    MidiExportOptions opts{1, 100, 0, 0};
    if (options)
        opts = *options;
    std::vector<uint8_t> midi;
    // The version-2 converter reports by status texts, which the exports
    // take nowhere.
    const ConvertResult result = kind == SourceKind::Version2
                                     ? ConvertOldScoreToMidi(data, size, opts, StatusText(), midi)
                                     : ConvertQnd3ToMidi(data, size, opts, progress, midi);
    if (result != MIDLANE_SUCCESS)
        return result;

    if (destinationPath)
        return WriteFileReplacing(destinationPath, midi);

    unsigned char* block = static_cast<unsigned char*>(std::malloc(midi.size()));
    if (!block)
        return MIDLANE_NO_MEMORY;
    std::memcpy(block, midi.data(), midi.size());
    *destinationBlock = block;
    if (destinationSize)
        *destinationSize = midi.size();
    return MIDLANE_SUCCESS;
}

ConvertResult ConvertMidiToScoreFile(const char* sourcePath,
                                     const unsigned char* const* trackBodies,
                                     const size_t* trackBodySizes,
                                     const unsigned char* headerBlock, size_t headerSize,
                                     const char* destinationPath,
                                     unsigned char** destinationBlock, size_t* destinationSize,
                                     const MidiImportOptions* options, MidlaneProgressFn progress,
                                     void* progressContext, int formatSwitch)
{
    if (!destinationPath && !destinationBlock)
        return MIDLANE_DEST_NOT_CREATED;
    // Copied at once and never written. Without options the program's
    // default settings hold (automatic grid, four bars per system, lyrics,
    // its line and system distances, bar numbers, beam mode 3), and a grid
    // that does not fit is taken as it is.
    MidiImportOptions opts{7, 4, 1, 0, 0, 0, 120, 180, 4, 4, 4, 4, 0, 0, 1, 3};
    if (options)
        opts = *options;
    ImportSource source;
    source.path = sourcePath;
    source.trackBodies = trackBodies;
    source.trackBodySizes = trackBodySizes;
    source.header = headerBlock;
    source.headerSize = headerSize;
    std::vector<uint8_t> score;
    const ConvertResult result = ConvertMidiFileToScore(source, opts, formatSwitch == 0, progress,
                                                        progressContext, score);
    if (result != MIDLANE_SUCCESS)
        return result;

    if (destinationPath)
        return WriteFileReplacing(destinationPath, score);

    unsigned char* block = static_cast<unsigned char*>(std::malloc(score.size()));
    if (!block)
        return MIDLANE_NO_MEMORY;
    std::memcpy(block, score.data(), score.size());
    *destinationBlock = block;
    if (destinationSize)
        *destinationSize = score.size();
    return MIDLANE_SUCCESS;
}

}  // namespace

}  // namespace midlane

extern "C" {

MIDLANE_API ConvertResult ConvertQNDToMID(const char* sourcePath, const void* sourceBlock,
                                          size_t sourceSize, const char* destinationPath,
                                          unsigned char** destinationBlock,
                                          size_t* destinationSize,
                                          const MidiExportOptions* options,
                                          MidlaneProgressFn progress, void* progressContext,
                                          int progressFrom, int progressTo)
{
    if (!destinationPath && destinationBlock) {
        *destinationBlock = nullptr;
        if (destinationSize)
            *destinationSize = 0;
    }
    try {
        const midlane::ProgressSink sink{progress, progressContext, progressFrom, progressTo};
        return midlane::ConvertScoreFileToMidi(sourcePath, sourceBlock, sourceSize,
                                               destinationPath, destinationBlock,
                                               destinationSize, options, sink);
    } catch (...) {
        // std::bad_alloc and anything else: no exception leaves the library.
        return MIDLANE_NO_MEMORY;
    }
}

MIDLANE_API ConvertResult ConvertMIDToQND(const char* sourcePath,
                                          const unsigned char* const* trackBodies,
                                          const size_t* trackBodySizes,
                                          const unsigned char* headerBlock, size_t headerSize,
                                          const char* destinationPath,
                                          unsigned char** destinationBlock,
                                          size_t* destinationSize,
                                          const MidiImportOptions* options,
                                          MidlaneProgressFn progress, void* progressContext,
                                          int formatSwitch)
{
    if (!destinationPath && destinationBlock) {
        *destinationBlock = nullptr;
        if (destinationSize)
            *destinationSize = 0;
    }
    try {
        return midlane::ConvertMidiToScoreFile(sourcePath, trackBodies, trackBodySizes,
                                               headerBlock, headerSize, destinationPath,
                                               destinationBlock, destinationSize, options,
                                               progress, progressContext, formatSwitch);
    } catch (...) {
        return MIDLANE_NO_MEMORY;
    }
}

MIDLANE_API void MidlaneFree(void* block)
{
    std::free(block);
}

}  // extern "C"

// The binding types of the header must match the functions.
static_assert(std::is_same_v<decltype(&ConvertQNDToMID), MidlaneConvertQNDToMIDFn>);
static_assert(std::is_same_v<decltype(&ConvertMIDToQND), MidlaneConvertMIDToQNDFn>);
static_assert(std::is_same_v<decltype(&MidlaneFree), MidlaneFreeFn>);
