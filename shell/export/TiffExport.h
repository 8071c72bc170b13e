#pragma once
// File/Export/TIFF file: the current page, the current system or the window
// contents of a score window as a one-bit TIFF file at a chosen resolution.
// The drawing is the document's ordinary page drawing into the one-bit
// surface, without the screen's page aids, colours and lightened lines; a
// picture of more than BandPixels pixels is drawn in horizontal bands, each
// written to a temporary file and merged into the target.
#include "platform/Geometry.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"

#include <functional>
#include <string>

class Score;
class ScoreView;

// One band holds at most this many pixels.
constexpr int BandPixels = 0x400000;

struct TiffBandPlan {
    int width = 0;     // pixels, a multiple of 16
    int height = 0;    // rows
    int bands = 1;
    int bandRows = 0;  // rows of every band but the last, which takes the rest
};
// The pixels of an area of 1/100 mm at dpi, and its bands.
TiffBandPlan PlanTiffBands(int areaWidth, int areaHeight, int dpi);

// The target a new export proposes: the document's path without its
// extension (the extension is looked for in the file name only), or for a
// document without a path folder/title; then ".tif", or "-01.tif",
// "-02.tif" ... while a file of that name exists.
std::string TiffTargetName(const std::string& path, const std::string& title, const std::string& folder,
                           const std::function<bool(const std::string&)>& exists);

// Progress of the writing: (position, range), range set before the first.
using TiffProgress = std::function<void(int position, int range)>;

// Draws the area (1/100 mm) of the score into target at dpi, as the export
// draws it. The target is replaced as a score's save replaces its file.
// Throws CFileError; on every failure the band files and the partial new
// contents are gone and an existing target is as it was. Also the timing
// of the parts for the benchmark.
struct TiffWriteTimes {
    double drawing = 0, writing = 0, merging = 0;  // seconds
};
void WriteScoreTiff(Score& score, const CRect& area, int dpi, bool packBits, const std::string& target,
                    const TiffProgress& progress = {}, TiffWriteTimes* times = nullptr);

// The command on a score view.
void OnExportTiff(ScoreView& view);

// The text of the message for a file error of an export.
std::string FileErrorText(const std::string& path, int error);
