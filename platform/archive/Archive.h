#pragma once
// The byte stream that every record of the score format, the clipboard
// formats and the gallery file goes through: raw little-endian bytes, words
// and double words over a memory block or a file, in one direction.
//
// End of data is defined: a read that asks for more bytes than are left
// fills the missing bytes with zeros, leaves the stream at its end and raises
// CArchiveException(endOfFile). A failed write to a file raises
// CFileException(writeFailed).
#include "platform/archive/ArchiveContext.h"
#include "platform/archive/ArchiveException.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

class CArchive {
public:
    enum Mode { load, store };

    // Reading from a block the caller keeps alive while the archive reads.
    static CArchive ForReading(std::span<const uint8_t> data);
    // Reading from a block the archive keeps.
    static CArchive ForReading(std::vector<uint8_t> data);
    // Writing into a growing block; TakeData hands it over.
    static CArchive ForWriting();
    // Reading the file at path (CFileException when it cannot be read).
    static CArchive OpenFileForReading(const std::string& path);
    // Writing the file at path, created or truncated (CFileException when it
    // cannot be opened).
    static CArchive OpenFileForWriting(const std::string& path);
    // An open file, read from its current position or written there. The
    // archive does not close it; Close flushes what is buffered.
    static CArchive OverFile(std::FILE* file, Mode mode, std::string name = {});

    CArchive(CArchive&& other) noexcept;
    CArchive& operator=(CArchive&& other) noexcept;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Flushes a storing file archive without reporting; call Close to know.
    ~CArchive();

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    ArchiveContext& Context() { return m_context; }
    const ArchiveContext& Context() const { return m_context; }

    // Bytes still to read (loading); bounds every count read from the stream.
    size_t BytesLeft() const { return size_t(m_readEnd - m_readPos); }
    // Bytes read so far (loading) or written so far (storing).
    size_t GetPosition() const;

    void Read(void* buffer, size_t count)
    {
        if (m_mode != load)
            ThrowWrongDirection(false);
        if (count <= BytesLeft()) {
            if (count)
                std::memcpy(buffer, m_readPos, count);
            m_readPos += count;
        } else {
            ReadPastEnd(buffer, count);
        }
    }
    uint8_t ReadByte()
    {
        if (m_mode == load && m_readPos != m_readEnd)
            return *m_readPos++;
        uint8_t b;
        Read(&b, 1);
        return b;
    }
    uint16_t ReadWord()
    {
        uint8_t b[2];
        Read(b, 2);
        return uint16_t(b[0] | (b[1] << 8));
    }
    uint32_t ReadDword()
    {
        uint8_t b[4];
        Read(b, 4);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    // Skips count bytes; past the end it raises end-of-data like a read.
    void Skip(size_t count);

    void Write(const void* buffer, size_t count)
    {
        if (m_mode != store || m_closed)
            ThrowWrongDirection(true);
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        m_out.insert(m_out.end(), p, p + count);
        if (m_file && m_out.size() >= kFileBufferSize)
            FlushBuffer();
    }
    void WriteByte(uint8_t b)
    {
        if (m_mode != store || m_closed)
            ThrowWrongDirection(true);
        m_out.push_back(b);
        if (m_file && m_out.size() >= kFileBufferSize)
            FlushBuffer();
    }
    void WriteWord(uint16_t w)
    {
        const uint8_t b[2] = {uint8_t(w), uint8_t(w >> 8)};
        Write(b, 2);
    }
    void WriteDword(uint32_t d)
    {
        const uint8_t b[4] = {uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16), uint8_t(d >> 24)};
        Write(b, 4);
    }

    // Writes what a file archive has buffered (CFileException on failure).
    void Flush();
    // Flushes and, for a file the archive opened, closes it. Further reads
    // and writes are errors.
    void Close();

    // The bytes written into a memory archive; the archive is empty after.
    std::vector<uint8_t> TakeData();
    // The bytes written so far into a memory archive.
    std::span<const uint8_t> Data() const { return m_out; }

    // The name of the file beneath, for messages (empty for memory).
    const std::string& GetFileName() const { return m_fileName; }

private:
    static constexpr size_t kFileBufferSize = 64 * 1024;

    explicit CArchive(Mode mode);
    void SetReadBlock(std::span<const uint8_t> data);
    [[noreturn]] void ThrowWrongDirection(bool writing) const;
    [[noreturn]] void ReadPastEnd(void* buffer, size_t count);
    void FlushBuffer();
    void ReleaseFile() noexcept;

    Mode m_mode;
    ArchiveContext m_context;

    // Loading: the bytes still to read lie between these.
    const uint8_t* m_readBegin = nullptr;
    const uint8_t* m_readPos = nullptr;
    const uint8_t* m_readEnd = nullptr;
    std::vector<uint8_t> m_ownedInput;

    // Storing: the memory block, or the buffer of a file archive.
    std::vector<uint8_t> m_out;
    size_t m_flushed = 0;

    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
    bool m_closed = false;
    std::string m_fileName;
};
