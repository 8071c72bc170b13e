#pragma once
// The values that the records of one stream share while it is read or
// written. Each archive (a file, a clipboard block, an undo snapshot) has its
// own, so streams in progress at the same time never disturb each other.
#include <cstdint>
#include <unordered_map>
#include <vector>

struct ArchiveContext {
    static constexpr int CurrentRevision = 2;

    // The revision of the stream: 2, except while an older file is read.
    int fileRevision = CurrentRevision;

    // The extension block of the one element record being read or written,
    // and the flag that makes the next element record go without one.
    std::vector<uint8_t> elementExtension;
    bool skipExtensionBlock = false;

    // Font references by save index. Writing: the save index given in this
    // stream to a font-table id. Reading: the font-table id of each save index
    // in the order the records were read.
    std::unordered_map<uint32_t, uint32_t> fontSaveIndexById;
    std::vector<uint32_t> fontIdBySaveIndex;

    // Numbers the fonts afresh, as at the start of every stream.
    void ResetFontIndexes()
    {
        fontSaveIndexById.clear();
        fontIdBySaveIndex.clear();
    }

    void Reset()
    {
        fileRevision = CurrentRevision;
        elementExtension.clear();
        skipExtensionBlock = false;
        ResetFontIndexes();
    }
};
