#pragma once
// What Score::RenderToMetafile hands back: the bytes of an enhanced
// metafile, or a Windows metafile picture (its size in 0.01 mm and the
// metafile bytes), with the recording both came from (for an SVG form or a
// playback). The clipboard and the export write them out.
#include "document/Score.h"
#include "platform/dc/metafile/Metafile.h"

#include <cstdint>
#include <vector>

struct Score::RenderedMetafile {
    bool enhanced = true;
    std::vector<uint8_t> emf;  // enhanced: the whole file
    CMetafilePict picture;     // Windows metafile: header values and bytes
    CMetaRecording recording;
};
