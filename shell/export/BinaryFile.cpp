#include "shell/export/BinaryFile.h"

#include "platform/files/ReplacingFile.h"

#include <cerrno>
#include <cstring>

CFileError::CFileError(const std::string& p, int e)
    : std::runtime_error(p + ": " + (e ? std::strerror(e) : "unexpected end of file")), path(p), error(e)
{
}

CBinaryFile::CBinaryFile(const std::string& path, Mode mode) : m_path(path)
{
    std::string opened = path;
    if (mode == Mode::Replace) {
        m_replacing = std::make_unique<CReplacingFile>();
        std::string error;
        if (!m_replacing->Open(path, nullptr, error))
            Fail(m_replacing->LastError());
        // The TIFF writer seeks back to fill in its strip table: the
        // temporary is written as a stream of its own.
        opened = m_replacing->TemporaryPath();
    }
    m_file = std::fopen(opened.c_str(), mode == Mode::Read ? "rb" : "w+b");
    if (!m_file)
        Fail(errno);
}

CBinaryFile::~CBinaryFile()
{
    if (m_file)
        std::fclose(m_file);
}

void CBinaryFile::Fail(int error) const { throw CFileError(m_path, error); }

void CBinaryFile::Write(const void* data, size_t size)
{
    if (m_replacing && size && FileFaultInjected(FileWriteStep::write))
        Fail(errno);
    if (size && std::fwrite(data, 1, size, m_file) != size)
        Fail(errno ? errno : EIO);
}

void CBinaryFile::WriteU16(uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    Write(b, 2);
}

void CBinaryFile::WriteU32(uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    Write(b, 4);
}

void CBinaryFile::Read(void* data, size_t size)
{
    if (size && std::fread(data, 1, size, m_file) != size)
        Fail(std::ferror(m_file) ? (errno ? errno : EIO) : 0);
}

uint32_t CBinaryFile::ReadU32At(uint64_t offset)
{
    Seek(offset);
    uint8_t b[4];
    Read(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint16_t CBinaryFile::ReadU16At(uint64_t offset)
{
    Seek(offset);
    uint8_t b[2];
    Read(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

void CBinaryFile::Seek(uint64_t offset)
{
    if (fseeko(m_file, off_t(offset), SEEK_SET) != 0)
        Fail(errno);
}

uint64_t CBinaryFile::Tell()
{
    const off_t at = ftello(m_file);
    if (at < 0)
        Fail(errno);
    return uint64_t(at);
}

uint64_t CBinaryFile::Length()
{
    const uint64_t at = Tell();
    if (fseeko(m_file, 0, SEEK_END) != 0)
        Fail(errno);
    const uint64_t length = Tell();
    Seek(at);
    return length;
}

void CBinaryFile::Close()
{
    if (!m_file)
        return;
    std::FILE* f = m_file;
    m_file = nullptr;
    const bool flushed = std::fflush(f) == 0;
    const int error = errno;
    if (std::fclose(f) != 0 || !flushed)
        Fail(flushed ? errno : error);
    if (m_replacing) {
        std::string message;
        const bool committed = m_replacing->Commit(message);
        const int err = m_replacing->LastError();
        m_replacing.reset();
        if (!committed)
            Fail(err ? err : EIO);
    }
}
