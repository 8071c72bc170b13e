#pragma once
// The objects of a PDF file as they go to disk: numbered, written in the
// order they are given, each one's offset kept for the cross-reference
// table. Streams that take long to compress (page contents) are handed to
// worker threads and still come out in order; at most a few wait at a time,
// so memory stays small however many pages a document has.
//
// The file is a CReplacingFile: nothing takes the target's name until
// Finish has checked that the file on disk is the one written.
#include "platform/files/ReplacingFile.h"

#include <QThreadPool>

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <vector>

class CPdfObjectFile {
public:
    CPdfObjectFile();
    // Unfinished: the target stays as it was.
    ~CPdfObjectFile();

    // Opens the temporary and writes the header. False with the reason.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_open; }

    // A new object number (the first is 1).
    int Reserve();
    // Object n with its whole body (what stands between "n 0 obj" and
    // "endobj").
    void Put(int n, std::string body);
    // Object n as a stream: the dictionary entries besides Length and
    // Filter, and the data, compressed here.
    void PutStream(int n, const std::string& entries, std::string_view data);
    // The same, compressed on a worker thread; the object keeps its place
    // in the file's order.
    void PutStreamLater(int n, std::string entries, std::string data);

    // Writes the cross-reference table and trailer, checks the file and
    // renames it over the target. False with the reason.
    bool Finish(int root, int info);
    // Drops everything written.
    void Abandon();

    bool Failed() const { return !m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }

private:
    struct Pending {
        int number;
        std::future<std::string> object;  // "n 0 obj ... endobj\n"
    };
    void Queue(int n, std::future<std::string> object);
    void WriteFront();
    void Append(const std::string& bytes);
    void Flush();
    bool CheckOnDisk();

    std::string m_path;
    CReplacingFile m_file;
    bool m_open = false;
    std::string m_failure;
    std::string m_buffer;
    uint64_t m_written = 0;  // bytes given to the file, buffer included
    uint32_t m_crc = 0;      // of the bytes flushed
    uint64_t m_flushed = 0;
    std::vector<uint64_t> m_offsets;  // by object number; 0: not yet written
    std::deque<Pending> m_pending;
    QThreadPool m_pool;
};

// A PDF text string: a literal for printable ASCII, else UTF-16BE in hex.
std::string PdfTextString(const std::string& utf8);
