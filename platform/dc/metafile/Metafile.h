#pragma once
// Enhanced and Windows metafiles written from a recording, and the SVG form
// of the same recording. Typical use:
//
//   CMetafileDC dc(picturePx, screen.dpiX, screen.dpiY);
//   ... draw ...
//   std::vector<uint8_t> emf = WriteEmf(dc.Recording(), frame, "Melvora 3.0", screen);
//   std::optional<CMetafilePict> wmf = MakeMetafilePict(dc.Recording(), screen);
//
// Every writer checks its sizes: a picture whose records would not fit the
// format's counters (or exceed the byte limit, kMaxMetafileBytes unless
// given) gives no bytes at all.
#include "platform/Geometry.h"
#include "platform/dc/metafile/MetaRecording.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// The reference device of a metafile: the screen.
struct CScreenReference {
    int widthPx = 1920;
    int heightPx = 1080;
    int dpiX = 96;  // logical pixels per inch
    int dpiY = 96;
    int WidthMm() const;   // the screen's size in millimetres at that dpi
    int HeightMm() const;
};
// The primary screen when there is one, otherwise a 1920 x 1080 screen at
// 96 dpi (also under the offscreen platform, so output does not depend on
// the machine).
CScreenReference ScreenReference();

constexpr size_t kMaxMetafileBytes = size_t(1) << 28;

// An enhanced metafile. frame: the picture in 0.01 mm, stored in the header
// as given; description: Windows-1252. The records keep the recording's
// pixels; when those are not the frame's pixels on the screen (another
// zoom, another origin) a mapping puts the bounds onto the frame.
// Empty when the recording does not fit.
std::vector<uint8_t> WriteEmf(const CMetaRecording& recording, const CRect& frame, std::string_view description,
                              const CScreenReference& screen, size_t limit = kMaxMetafileBytes);

// A Windows metafile (no placeable header): SaveDC, the window origin and
// extent set to the recording's bounds in pixels, the records, RestoreDC.
// Empty when the recording does not fit (16-bit coordinates are clamped).
std::vector<uint8_t> WriteWmf(const CMetaRecording& recording, size_t limit = kMaxMetafileBytes);

// A Windows metafile picture: mapping mode 8 (anisotropic), the size in
// 0.01 mm, the metafile bytes.
struct CMetafilePict {
    int32_t mm = 8;
    int32_t xExt = 0;
    int32_t yExt = 0;
    std::vector<uint8_t> bits;
};
constexpr int32_t MM_ANISOTROPIC = 8;
// xExt, yExt = MulDiv(|bounds size in px|, 2540, screen dpi).
std::optional<CMetafilePict> MakeMetafilePict(const CMetaRecording& recording, const CScreenReference& screen);

// The recording as an SVG picture of the bounds' size, the bounds' top-left
// at 0, 0. False when the device cannot be written.
// title: Windows-1252.
bool WriteSvg(const CMetaRecording& recording, QIODevice& out, const std::string& title = std::string());
