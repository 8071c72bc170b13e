/*
 * Writes numbered PDF objects to a temporary file and closes it with the cross-reference table.
 * Every object, whether ready at once or compressed on a worker, enters one queue as a future, and
 * WriteFront takes them from its front, notes the offset and appends the bytes to a buffer that
 * Flush writes out. The first failure is kept in m_failure and turns later appends into no-ops, so
 * callers may check it late. Open comes first, and Finish or Abandon ends the document.
 */
#include "platform/dc/pdf/PdfObjectFile.h"

#include "platform/dc/PrintStepFailures.h"
#include "platform/dc/pdf/PdfDeflate.h"

#include <QFile>

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>

namespace {

// Objects waiting for their turn (mostly pages on worker threads); the
// drawing waits for the oldest beyond this.
constexpr size_t kMaxPending = 8;
// Bytes gathered before one write to the file.
constexpr size_t kFlushSize = 512 * 1024;

std::string Number(uint64_t v)
{
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string StreamObject(int n, const std::string& entries, std::string_view data)
{
    std::string compressed;
    PdfDeflate(data, compressed);
    std::string out;
    // The 80 spare bytes cover the fixed text and the two numbers, so the appends below need no
    // further allocation.
    out.reserve(compressed.size() + entries.size() + 80);
    out += Number(uint64_t(n));
    out += " 0 obj\n<<";
    out += entries;
    out += " /Filter /FlateDecode /Length ";
    out += Number(compressed.size());
    out += " >>\nstream\n";
    out += compressed;
    out += "\nendstream\nendobj\n";
    return out;
}

}  // namespace

CPdfObjectFile::CPdfObjectFile()
{
    // One core is left for the drawing thread: two cores give one worker, and eight are held to
    // four.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
    // Slot 0 stands for object 0, the head of the free list, so that the first Reserve returns 1.
    m_offsets.push_back(0);
}

CPdfObjectFile::~CPdfObjectFile() { Abandon(); }

bool CPdfObjectFile::Open(const std::string& path)
{
    Abandon();
    m_path = path;
    m_failure.clear();
    std::string error;
    if (!m_file.Open(path, nullptr, error)) {
        m_failure = error;
        return false;
    }
    m_open = true;
    // The second line's high bytes mark the file as binary for transfers.
    Append("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    return true;
}

int CPdfObjectFile::Reserve()
{
    m_offsets.push_back(0);
    return int(m_offsets.size() - 1);
}

void CPdfObjectFile::Queue(int n, std::future<std::string> object)
{
    // Objects that are ready still wait behind a slower one ahead of them. Beyond kMaxPending the
    // front is taken even if unfinished, and its get() blocks the caller until the worker is done.
    m_pending.push_back({n, std::move(object)});
    while (!m_pending.empty() &&
           (m_pending.size() > kMaxPending ||
            m_pending.front().object.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
        WriteFront();
}

void CPdfObjectFile::WriteFront()
{
    Pending front = std::move(m_pending.front());
    m_pending.pop_front();
    std::string object;
    try {
        object = front.object.get();
    } catch (const std::bad_alloc&) {
        if (m_failure.empty())
            m_failure = "Cannot write \"" + m_path + "\": out of memory";
        return;
    }
    // The offset must be taken before Append, which moves m_written past the object. Buffered
    // bytes count in m_written, so the offset holds although nothing may have reached the file
    // yet.
    if (front.number > 0 && size_t(front.number) < m_offsets.size())
        m_offsets[size_t(front.number)] = m_written;
    Append(object);
}

void CPdfObjectFile::Put(int n, std::string body)
{
    std::string object = Number(uint64_t(n));
    object += " 0 obj\n";
    object += body;
    object += "\nendobj\n";
    std::promise<std::string> ready;
    ready.set_value(std::move(object));
    Queue(n, ready.get_future());
}

void CPdfObjectFile::PutStream(int n, const std::string& entries, std::string_view data)
{
    std::promise<std::string> ready;
    try {
        ready.set_value(StreamObject(n, entries, data));
    } catch (...) {
        // The exception travels in the future and comes out in WriteFront, so running out of
        // memory is reported the same way here as on a worker.
        ready.set_exception(std::current_exception());
    }
    Queue(n, ready.get_future());
}

void CPdfObjectFile::PutStreamLater(int n, std::string entries, std::string data)
{
    // The pool's callable has to be copyable and a packaged_task can only be moved, hence the
    // shared pointer. The task owns its strings, so the caller's may go at once.
    auto task = std::make_shared<std::packaged_task<std::string()>>(
        [n, entries = std::move(entries), data = std::move(data)] { return StreamObject(n, entries, data); });
    std::future<std::string> object = task->get_future();
    m_pool.start([task] { (*task)(); });
    Queue(n, std::move(object));
}

void CPdfObjectFile::Append(const std::string& bytes)
{
    if (!m_open || Failed())
        return;
    m_buffer += bytes;
    m_written += bytes.size();
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void CPdfObjectFile::Flush()
{
    if (!m_open || Failed() || m_buffer.empty())
        return;
    std::string error;
    const auto* data = reinterpret_cast<const uint8_t*>(m_buffer.data());
    if (!m_file.Write(std::span<const uint8_t>(data, m_buffer.size()), error)) {
        m_failure = error;
        return;
    }
    // The checksum and m_flushed take in a block only after its write succeeded; CheckOnDisk
    // compares the file with both.
    m_crc = libdeflate_crc32(m_crc, data, m_buffer.size());
    m_flushed += m_buffer.size();
    m_buffer.clear();
}

bool CPdfObjectFile::CheckOnDisk()
{
    // A disk that filled while the file was written may have cut it short
    // or left holes; only the file read back shows it.
    QFile file(QString::fromLocal8Bit(m_file.TemporaryPath()));
    if (!file.open(QIODevice::ReadOnly) || uint64_t(file.size()) != m_flushed)
        return false;
    uint32_t crc = 0;
    std::vector<char> chunk(256 * 1024);
    for (;;) {
        const qint64 n = file.read(chunk.data(), qint64(chunk.size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        crc = libdeflate_crc32(crc, chunk.data(), size_t(n));
    }
    return crc == m_crc;
}

bool CPdfObjectFile::Finish(int root, int info)
{
    if (!m_open) {
        if (m_failure.empty())
            m_failure = NoDocumentToEnd;
        return false;
    }
    // All objects must be written before the table, since this fills in the last offsets and
    // leaves m_written at the place where the table starts.
    while (!m_pending.empty())
        WriteFront();
    const uint64_t xref = m_written;
    std::string table = "xref\n0 " + Number(m_offsets.size()) + "\n0000000000 65535 f \n";
    char entry[32];
    for (size_t n = 1; n < m_offsets.size(); ++n) {
        // The header comes before every object, so a written one cannot have offset 0. A number
        // reserved but never put is caught here.
        if (m_offsets[n] == 0 && m_failure.empty())
            m_failure = "Cannot write \"" + m_path + "\": an object of the file is missing";
        // A table entry has to be exactly 20 bytes, as readers reach it by multiplying: 10 digits,
        // 5 digits, the letter, and the blanks and line feed around them.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(m_offsets[n]));
        table += entry;
    }
    table += "trailer\n<< /Size " + Number(m_offsets.size()) + " /Root " + Number(uint64_t(root)) + " 0 R";
    if (info > 0)
        table += " /Info " + Number(uint64_t(info)) + " 0 R";
    table += " >>\nstartxref\n" + Number(xref) + "\n%%EOF\n";
    Append(table);
    Flush();
    if (!Failed()) {
        std::string error;
        if (FileFaultInjected(FileWriteStep::write))
            m_failure = DescribeFileError("Cannot write", m_path, errno);
        else if (!CheckOnDisk())
            m_failure = "Cannot write \"" + m_path + "\": the file came out incomplete";
        else if (m_file.Commit(error)) {
            m_open = false;
            return true;
        } else
            m_failure = error;
    }
    const std::string failure = m_failure;
    Abandon();
    m_failure = failure;
    return false;
}

void CPdfObjectFile::Abandon()
{
    // The workers finish first, so no task of this document is still running when the next one
    // starts.
    m_pool.waitForDone();
    m_pending.clear();
    m_buffer.clear();
    m_file.Discard();
    m_open = false;
    m_written = m_flushed = 0;
    m_crc = 0;
    m_offsets.assign(1, 0);
}

std::string PdfTextString(const std::string& utf8)
{
    // Works on UTF-16 units, so a character beyond the basic plane comes out as its two
    // surrogates. An e with an acute accent, U+00E9, gives <FEFF00E9>, and an empty text gives ().
    const QString text = QString::fromUtf8(utf8);
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    std::string out;
    if (plain) {
        out += '(';
        for (const QChar c : text) {
            const char a = char(c.unicode());
            if (a == '(' || a == ')' || a == '\\')
                out += '\\';
            out += a;
        }
        out += ')';
        return out;
    }
    static const char digits[] = "0123456789ABCDEF";
    out += "<FEFF";
    for (const QChar c : text) {
        const ushort u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(u >> shift) & 15];
    }
    out += '>';
    return out;
}
