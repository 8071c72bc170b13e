#pragma once
// Other programs on the remote-control socket, for tests: a client that
// sends frames over a real local socket and reads the replies, and a
// stand-in peer (a registered client, the sequencer) that listens on a
// socket of its own and records what the program sends it. Both run their
// blocking socket work on a thread of their own while the test's thread
// keeps the program's event loop going.
#include <QCoreApplication>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace remotepeers {

inline std::string Frame(uint32_t code, const std::string& payload)
{
    std::string out;
    for (uint32_t v : {code, uint32_t(payload.size())})
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    return out + payload;
}

inline std::string Int(int32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return out;
}

inline int32_t IntAt(const std::string& b, size_t at)
{
    return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                   uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24);
}

inline int Connect(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // No receive timeout: a reply counts as missing only when the program
    // ends the connection, never because a busy machine answered late.
    return fd;
}

inline bool ReadExactly(int fd, char* out, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// Runs work on a thread while the program's events are handled here, for
// as long as the work takes.
template <class T> T WhilePumping(std::function<T()> work)
{
    std::future<T> result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

// One connection: each frame sent after the reply to the one before; the
// replies, none for a frame that got no reply (the connection ended).
inline std::vector<std::optional<int32_t>> Exchange(const std::string& socket, const std::vector<std::string>& frames)
{
    return WhilePumping<std::vector<std::optional<int32_t>>>([socket, frames] {
        std::vector<std::optional<int32_t>> replies;
        const int fd = Connect(socket);
        for (const std::string& f : frames) {
            char reply[4];
            if (fd < 0 || ::send(fd, f.data(), f.size(), MSG_NOSIGNAL) != ssize_t(f.size()) ||
                !ReadExactly(fd, reply, 4)) {
                replies.emplace_back();
                continue;
            }
            replies.emplace_back(IntAt(std::string(reply, 4), 0));
        }
        if (fd >= 0)
            ::close(fd);
        return replies;
    });
}

inline std::optional<int32_t> Request(const std::string& socket, uint32_t code, const std::string& payload = {})
{
    return Exchange(socket, {Frame(code, payload)})[0];
}

// A program listening on its own socket; every frame it gets is recorded
// and answered with 0, or as the answer function says (none: it hangs up).
class StandInPeer {
public:
    struct Received {
        uint32_t code;
        std::string payload;
    };
    using Answer = std::function<std::optional<int32_t>(const Received&)>;

    explicit StandInPeer(std::string path, Answer answer = {}) : m_path(std::move(path)), m_answer(std::move(answer))
    {
        ::unlink(m_path.c_str());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, m_path.c_str(), sizeof addr.sun_path - 1);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 8) != 0)
            return;
        m_thread = std::thread([this] { Serve(); });
    }
    ~StandInPeer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        if (m_thread.joinable())
            m_thread.join();
        ::unlink(m_path.c_str());
    }
    StandInPeer(const StandInPeer&) = delete;
    StandInPeer& operator=(const StandInPeer&) = delete;

    std::vector<Received> Frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    const std::string& Path() const { return m_path; }

private:
    void Serve()
    {
        while (!m_stop) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            // The connection is served for as long as the program keeps
            // it; short receive timeouts only let the peer see its own end.
            timeval tv{0, 50000};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            char head[8];
            while (ReadUntilStopped(c, head, 8)) {
                const std::string h(head, 8);
                const uint32_t code = uint32_t(IntAt(h, 0));
                const uint32_t length = uint32_t(IntAt(h, 4));
                std::string payload(length, '\0');
                if (length > 1 << 20 || !ReadUntilStopped(c, payload.data(), length))
                    break;
                const Received got{code, payload};
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_frames.push_back(got);
                }
                const std::optional<int32_t> answer = m_answer ? m_answer(got) : std::optional<int32_t>(0);
                if (!answer)
                    break;
                const std::string reply = Int(*answer);
                ::send(c, reply.data(), 4, MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }

    // ReadExactly, going on through the receive timeouts until the peer
    // stops; false when the connection ends.
    bool ReadUntilStopped(int fd, char* out, size_t n)
    {
        size_t got = 0;
        while (got < n) {
            const ssize_t r = ::recv(fd, out + got, n - got, 0);
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && !m_stop)
                continue;
            if (r <= 0)
                return false;
            got += size_t(r);
        }
        return true;
    }

    std::string m_path;
    Answer m_answer;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Received> m_frames;
};

}  // namespace remotepeers
