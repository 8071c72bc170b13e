#include "platform/archive/Archive.h"

#include "platform/files/RegularFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

std::string Describe(const char* what, const std::string& path, int osError)
{
    std::string text = what;
    if (!path.empty())
        text += " " + path;
    if (osError)
        text += std::string(": ") + std::strerror(osError);
    return text;
}

const char* CauseText(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::endOfFile: return "unexpected end of data";
    case CArchiveException::badFormat: return "invalid format";
    case CArchiveException::readOnly: return "write on a loading archive";
    case CArchiveException::writeOnly: return "read on a storing archive";
    }
    return "archive error";
}

const char* CauseText(CFileException::Cause cause)
{
    switch (cause) {
    case CFileException::openFailed: return "cannot open";
    case CFileException::readFailed: return "cannot read";
    case CFileException::writeFailed: return "cannot write";
    }
    return "file error";
}

}  // namespace

CArchiveException::CArchiveException(Cause cause, std::string detail)
    : CException(detail.empty() ? std::string(CauseText(cause))
                                : std::string(CauseText(cause)) + ": " + detail),
      m_cause(cause)
{
}

CFileException::CFileException(Cause cause, std::string path, int osError)
    : CException(Describe(CauseText(cause), path, osError)),
      m_cause(cause), m_path(std::move(path)), m_osError(osError)
{
}

void ThrowFormatError(const std::string& detail)
{
    throw CArchiveException(CArchiveException::badFormat, detail);
}

CArchive::CArchive(Mode mode) : m_mode(mode) {}

CArchive::CArchive(CArchive&& other) noexcept
    : m_mode(other.m_mode),
      m_context(std::move(other.m_context)),
      m_readBegin(other.m_readBegin),
      m_readPos(other.m_readPos),
      m_readEnd(other.m_readEnd),
      m_ownedInput(std::move(other.m_ownedInput)),  // keeps its buffer, so the pointers stay valid
      m_out(std::move(other.m_out)),
      m_flushed(other.m_flushed),
      m_file(std::exchange(other.m_file, nullptr)),
      m_ownsFile(std::exchange(other.m_ownsFile, false)),
      m_closed(other.m_closed),
      m_fileName(std::move(other.m_fileName))
{
    other.m_readBegin = other.m_readPos = other.m_readEnd = nullptr;
    other.m_closed = true;
}

CArchive& CArchive::operator=(CArchive&& other) noexcept
{
    if (this != &other) {
        ReleaseFile();
        m_mode = other.m_mode;
        m_context = std::move(other.m_context);
        m_readBegin = std::exchange(other.m_readBegin, nullptr);
        m_readPos = std::exchange(other.m_readPos, nullptr);
        m_readEnd = std::exchange(other.m_readEnd, nullptr);
        m_ownedInput = std::move(other.m_ownedInput);
        m_out = std::move(other.m_out);
        m_flushed = other.m_flushed;
        m_file = std::exchange(other.m_file, nullptr);
        m_ownsFile = std::exchange(other.m_ownsFile, false);
        m_closed = std::exchange(other.m_closed, true);
        m_fileName = std::move(other.m_fileName);
    }
    return *this;
}

CArchive::~CArchive()
{
    ReleaseFile();
}

void CArchive::ReleaseFile() noexcept
{
    if (!m_file)
        return;
    if (m_mode == store && !m_out.empty()) {
        // Errors here cannot be reported; Close is the way to learn of them.
        std::fwrite(m_out.data(), 1, m_out.size(), m_file);
        m_out.clear();
    }
    if (m_ownsFile)
        std::fclose(m_file);
    else if (m_mode == store)
        std::fflush(m_file);
    m_file = nullptr;
}

void CArchive::SetReadBlock(std::span<const uint8_t> data)
{
    m_readBegin = m_readPos = data.data();
    m_readEnd = data.data() + data.size();
}

CArchive CArchive::ForReading(std::span<const uint8_t> data)
{
    CArchive ar(load);
    ar.SetReadBlock(data);
    return ar;
}

CArchive CArchive::ForReading(std::vector<uint8_t> data)
{
    CArchive ar(load);
    ar.m_ownedInput = std::move(data);
    ar.SetReadBlock(ar.m_ownedInput);
    return ar;
}

CArchive CArchive::ForWriting()
{
    return CArchive(store);
}

CArchive CArchive::OpenFileForReading(const std::string& path)
{
    // Only a regular file: a pipe in a score's place must not hold the
    // program in open() or read().
    int err = 0;
    const int fd = OpenRegularFileForReading(path, err);
    if (fd < 0)
        throw CFileException(CFileException::openFailed, path, err);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        err = errno;
        ::close(fd);
        throw CFileException(CFileException::openFailed, path, err);
    }
    try {
        CArchive ar = OverFile(f, load, path);
        std::fclose(f);
        return ar;
    } catch (...) {
        std::fclose(f);
        throw;
    }
}

CArchive CArchive::OpenFileForWriting(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw CFileException(CFileException::openFailed, path, errno);
    CArchive ar = OverFile(f, store, path);
    ar.m_ownsFile = true;
    return ar;
}

CArchive CArchive::OverFile(std::FILE* file, Mode mode, std::string name)
{
    CArchive ar(mode);
    ar.m_fileName = std::move(name);
    if (mode == load) {
        // Score files, clipboard blocks and gallery files are small: reading
        // the rest of the file at once makes the bytes left exact, which
        // bounds every count in the records.
        std::vector<uint8_t> bytes;
        uint8_t chunk[64 * 1024];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        if (std::ferror(file))
            throw CFileException(CFileException::readFailed, ar.m_fileName, errno);
        ar.m_ownedInput = std::move(bytes);
        ar.SetReadBlock(ar.m_ownedInput);
    } else {
        ar.m_file = file;
        ar.m_out.reserve(kFileBufferSize);
    }
    return ar;
}

size_t CArchive::GetPosition() const
{
    if (m_mode == load)
        return size_t(m_readPos - m_readBegin);
    return m_flushed + m_out.size();
}

void CArchive::ThrowWrongDirection(bool writing) const
{
    if (writing)
        throw CArchiveException(CArchiveException::readOnly,
                                m_mode == store ? "the archive is closed" : "");
    throw CArchiveException(CArchiveException::writeOnly);
}

void CArchive::ReadPastEnd(void* buffer, size_t count)
{
    size_t have = BytesLeft();
    uint8_t* p = static_cast<uint8_t*>(buffer);
    if (have)
        std::memcpy(p, m_readPos, have);
    std::memset(p + have, 0, count - have);
    m_readPos = m_readEnd;
    throw CArchiveException(CArchiveException::endOfFile, m_fileName);
}

void CArchive::Skip(size_t count)
{
    if (m_mode != load)
        ThrowWrongDirection(false);
    if (count > BytesLeft()) {
        m_readPos = m_readEnd;
        throw CArchiveException(CArchiveException::endOfFile, m_fileName);
    }
    m_readPos += count;
}

void CArchive::FlushBuffer()
{
    if (!m_file || m_out.empty())
        return;
    size_t put = std::fwrite(m_out.data(), 1, m_out.size(), m_file);
    if (put != m_out.size()) {
        int err = errno;
        m_out.clear();
        throw CFileException(CFileException::writeFailed, m_fileName, err);
    }
    m_flushed += put;
    m_out.clear();
}

void CArchive::Flush()
{
    if (m_mode != store || !m_file)
        return;
    FlushBuffer();
    if (std::fflush(m_file) != 0)
        throw CFileException(CFileException::writeFailed, m_fileName, errno);
}

void CArchive::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_mode == load) {
        m_readPos = m_readEnd;
        return;
    }
    if (!m_file)
        return;
    std::FILE* f = m_file;
    bool owns = m_ownsFile;
    m_file = nullptr;
    m_ownsFile = false;
    int err = 0;
    size_t size = m_out.size();
    if (size && std::fwrite(m_out.data(), 1, size, f) != size)
        err = errno ? errno : EIO;
    m_flushed += size;
    m_out.clear();
    if (owns) {
        if (std::fclose(f) != 0 && !err)
            err = errno ? errno : EIO;
    } else if (std::fflush(f) != 0 && !err) {
        err = errno ? errno : EIO;
    }
    if (err)
        throw CFileException(CFileException::writeFailed, m_fileName, err);
}

std::vector<uint8_t> CArchive::TakeData()
{
    return std::exchange(m_out, {});
}
