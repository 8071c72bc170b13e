#pragma once
// An enhanced metafile picture held as its bytes, the way the Windows
// handle of one is used: made from bits (SetEnhMetaFileBits), from a 16-bit
// Windows metafile with its mapping mode and extents (SetWinMetaFileBits),
// copied (CopyEnhMetaFile: a copy of the value), asked for its bits
// (GetEnhMetaFileBits) and header (GetEnhMetaFileHeader), and played so that
// its frame fills a rectangle (PlayEnhMetaFile).
//
// The bits are kept exactly as given; they are checked when the picture is
// made (header, and the size of every record against the bytes), and bits
// that do not form an enhanced metafile give no picture. Playing reads the
// records again, each one checked against its own size.
//
//   CEnhMetaFile picture = CEnhMetaFile::FromBits(bytes);
//   if (picture.IsValid())
//       picture.Play(dc, CRect(x, y, x + width, y + height));
#include "platform/Geometry.h"
#include "platform/dc/metafile/Metafile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CDC;

// What the header record says.
struct EnhMetaHeader {
    CRect bounds;        // the drawing in device pixels, right and bottom included
    CRect frame;         // the picture in 0.01 mm, right and bottom included
    CSize devicePx;      // the reference device in pixels ...
    CSize deviceMm;      // ... and in millimetres
    CSize deviceUm;      // ... and in micrometres (0 when the header has no such field)
    uint32_t bytes = 0;  // the metafile's size
    uint32_t records = 0;
    uint16_t handles = 0;
    QString description;
    // Frame size as the program uses it: right - left by bottom - top.
    CSize FrameSize() const { return CSize(frame.right - frame.left, frame.bottom - frame.top); }
};

class CEnhMetaFile {
public:
    // No picture.
    CEnhMetaFile() = default;

    // The picture of the bits, or no picture when they are not a valid
    // enhanced metafile (or exceed the size and record limits).
    static CEnhMetaFile FromBits(std::span<const uint8_t> bits);
    // A Windows metafile (without placeable header, or with one) turned into
    // an enhanced metafile. With mapping mode MM_ISOTROPIC (7) or
    // MM_ANISOTROPIC (8) and positive extents, xExt by yExt 0.01 mm is the
    // frame and the metafile's window is fitted into it; with other modes
    // the picture keeps the size its mapping mode gives it. screen is the
    // reference device. No picture when the bits are not a valid metafile.
    static CEnhMetaFile FromWinMetaFile(std::span<const uint8_t> bits, int32_t mm, int32_t xExt, int32_t yExt,
                                        const CScreenReference& screen = ScreenReference());

    bool IsValid() const { return m_data != nullptr; }
    // The bits exactly as they were given (empty without a picture).
    const std::vector<uint8_t>& GetBits() const;
    const EnhMetaHeader& GetHeader() const;

    // Draws the picture so that its frame fills target (the context's
    // logical pixels; a reversed edge mirrors), the picture's own mapping
    // and transforms composed onto it. The context's state is the same
    // afterwards, and the picture's clipping stays inside the context's
    // clip. False without a picture.
    bool Play(CDC& dc, const CRect& target) const;

private:
    struct Data {
        std::vector<uint8_t> bits;
        EnhMetaHeader header;
    };
    std::shared_ptr<const Data> m_data;  // shared: copies are cheap and never change
};
