// Arbitrary bytes as a picture. The first byte chooses the reader: bit 0
// clear, the rest are enhanced-metafile bits; set, the next five bytes are a
// mapping mode and the x and y extents (16-bit, signed) and the rest a
// Windows metafile to convert.
//
// Every input must make a picture or none (no crash, hang or unbounded
// allocation). A picture must play into a raster surface and a recording,
// mirrored and distorted too, leaving the context's state as it was; a
// converted picture's bits must read back as a picture.
#include "FuzzStart.h"
#include "platform/dc/metafile/EnhMetaFile.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

// The font lookups of arbitrary face names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const CScreenReference screen{1920, 1080, 96, 96};
    CEnhMetaFile picture;
    if ((data[0] & 1) == 0) {
        picture = CEnhMetaFile::FromBits(std::span(data + 1, size - 1));
    } else {
        if (size < 6)
            return 0;
        const int mm = data[1] % 9;
        const int16_t x = int16_t(data[2] | (data[3] << 8));
        const int16_t y = int16_t(data[4] | (data[5] << 8));
        picture = CEnhMetaFile::FromWinMetaFile(std::span(data + 6, size - 6), mm, x, y, screen);
        if (picture.IsValid() && !CEnhMetaFile::FromBits(picture.GetBits()).IsValid())
            std::abort();
    }
    if (!picture.IsValid())
        return 0;

    static QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CImageDC dc(image);
        dc.IntersectClipRect(2, 2, 62, 46);
        picture.Play(dc, CRect(0, 0, 64, 48));
        picture.Play(dc, CRect(60, 4, 10, 44));
        CRect box;
        dc.GetClipBox(box);
        if (box != CRect(2, 2, 62, 46) || !(dc.GetCurrentPen() == CPen()))
            std::abort();
    }
    CMetafileDC recording(QRect(0, 0, 64, 48));
    picture.Play(recording, CRect(0, 0, 64, 48));
    return 0;
}
