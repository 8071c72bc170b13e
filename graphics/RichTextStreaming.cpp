/*
 * Carries RTF as plain bytes between a rich-edit control and the disk. Saving takes the text out
 * of the control before it touches the file, and loading reads the whole file before it touches
 * the control, so a file that cannot be read leaves the control unchanged. RichEditGetRtf joins
 * the two halves through a temporary file.
 */
#include "graphics/RichTextStreaming.h"

#include "platform/archive/ArchiveException.h"
#include "platform/richedit/RtfTempFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const std::string& path, const char* mode)
{
    File f(std::fopen(path.c_str(), mode));
    if (!f)
        throw CFileException(CFileException::openFailed, path, errno);
    return f;
}

// The whole file; raises when it cannot be read completely.
std::string ReadWhole(const std::string& path)
{
    File f = Open(path, "rb");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, n);
        // A short read means the end or an error, and only ferror tells which. A file of exactly
        // 65536 bytes takes a second read of 0 bytes to end.
        if (n < sizeof buffer) {
            if (std::ferror(f.get()))
                throw CFileException(CFileException::readFailed, path, errno);
            break;
        }
    }
    return bytes;
}

}  // namespace

bool RichEditSaveRtfFile(const CRichEditCtrl& control, const std::string& path)
{
    const std::string rtf = control.StreamOutRtf();
    File f = Open(path, "wb");
    if (std::fwrite(rtf.data(), 1, rtf.size(), f.get()) != rtf.size())
        throw CFileException(CFileException::writeFailed, path, errno);
    // Closing flushes the last buffered bytes, so a full disk may show only here. The pointer is
    // released first, or the closer would close the file a second time.
    std::FILE* raw = f.release();
    if (std::fclose(raw) != 0)
        throw CFileException(CFileException::writeFailed, path, errno);
    return true;
}

bool RichEditLoadRtfFile(CRichEditCtrl& control, const std::string& path)
{
    const std::string rtf = ReadWhole(path);
    if (rtf.empty())
        return false;
    control.StreamInRtf(rtf);
    return true;
}

std::string RichEditGetRtf(const CRichEditCtrl& control)
{
    const std::unique_ptr<QTemporaryFile> temp = CreateRtfTempFile();
    const std::string path = TempFilePath(*temp);
    RichEditSaveRtfFile(control, path);
    return ReadWhole(path);
}

bool RichEditSetRtf(CRichEditCtrl& control, const char* rtf)
{
    control.StreamInRtf(rtf ? std::string_view(rtf) : std::string_view());
    return true;
}

int RichEditMeasureHeight(const CRichEditCtrl& control, CDC* /*dc*/, int widthTwips)
{
    return control.MeasureHeight(widthTwips);
}
