#pragma once
// The errors of archive reading and writing. The loading and saving code of
// the document catches CException and reports by the kind it finds.
#include <exception>
#include <string>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return m_message.c_str(); }

protected:
    explicit CException(std::string message) : m_message(std::move(message)) {}

private:
    std::string m_message;
};

// Errors of the byte stream itself.
class CArchiveException : public CException {
public:
    enum Cause {
        endOfFile,   // a read asked for more bytes than the stream holds
        badFormat,   // the bytes are not a valid record ("Invalid file format!")
        readOnly,    // a write on a loading archive
        writeOnly,   // a read on a storing archive
    };

    explicit CArchiveException(Cause cause, std::string detail = {});
    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

// Errors of the file beneath an archive.
class CFileException : public CException {
public:
    enum Cause {
        openFailed,
        readFailed,
        writeFailed,  // includes a full disk
    };

    // osError is the errno value of the failed call (0 when there is none).
    CFileException(Cause cause, std::string path, int osError);
    Cause GetCause() const { return m_cause; }
    const std::string& GetPath() const { return m_path; }
    int GetOsError() const { return m_osError; }

private:
    Cause m_cause;
    std::string m_path;
    int m_osError;
};

// Raises the bad-format error: the record being read cannot be right.
[[noreturn]] void ThrowFormatError(const std::string& detail = {});
