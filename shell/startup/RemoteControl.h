#pragma once
// The remote-control socket. A running program listens on a local socket
// of its user; programs of the same user send it requests, and a second
// start hands its request over and ends. Every frame is a 32-bit
// little-endian code, a 32-bit little-endian length and that many bytes of
// payload (at most MaxPayload); the server answers each frame on its
// connection with a 32-bit little-endian reply, in order, handling one
// request at a time (one that arrives while a handler shows a box waits).
// Connections of other users are closed unanswered.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IRemoteSocketServer;

constexpr uint32_t RemoteOpenFile = 0x0E710001;  // payload: the path
// The program's own second start without a file: File/New in the running
// one. A code of its own, so that the table's codes keep their meaning.
constexpr uint32_t RemoteSecondStartNew = 0x0E7100F0;
constexpr uint32_t MaxRemotePayload = 64 * 1024;
// The reply to a frame the program had no room to queue (a client sent
// too many at once); it was not carried out.
constexpr int32_t RemoteRefused = -1;

// The socket's name for this user (at most 80 characters).
std::string RemoteControlName();
// A peer's socket: a name with a slash is a path; any other lies in the
// user's runtime folder (a client "Melvora-client-%08X", the sequencer's
// WndClass).
std::string PeerSocketPath(const std::string& name);
// The socket a client registered by its 32-bit handle receives its
// notices on.
std::string ClientSocketName(uint32_t handle);

class CRemoteControlServer : public QObject {
public:
    // Answers the reply of a request.
    using Handler = std::function<int32_t(uint32_t id, const std::string& payload)>;
    explicit CRemoteControlServer(Handler handler, QObject* parent = nullptr);
    ~CRemoteControlServer() override;
    // Starts listening; false when another program already does (or the
    // socket module cannot be loaded).
    bool Listen(const std::string& name = RemoteControlName());
    // The user whose connections are served (tests set another to see a
    // stranger refused).
    void SetServedUid(unsigned uid);
    int RefusedConnections() const;
    // Connections of the served user still open (tests watch a client go).
    int OpenConnections() const;

private:
    // The socket itself, made by the socket module on the first Listen.
    std::unique_ptr<IRemoteSocketServer> m_socket;
    Handler m_handler;
    unsigned m_uid;
};

// Sends one frame and waits for its reply; none when no program answers
// within the time (connecting and the reply each get timeoutMs).
std::optional<int32_t> SendRemoteRequest(uint32_t id, const std::string& payload,
                                         const std::string& name = RemoteControlName(), int timeoutMs = 500);
// Whether a second start goes on waiting for a program that has not yet
// taken the start of its request, after silentMs of silence.
using RemotePatience = std::function<bool(int64_t silentMs)>;
// How long a second start waits for a running program that takes nothing
// (stopped, or busy without its event loop).
constexpr int64_t RemoteSilenceLimitMs = 5000;
inline bool WithinRemoteSilenceLimit(int64_t silentMs)
{
    return silentMs < RemoteSilenceLimitMs;
}
// A request that only counts when it was carried out: the program's own
// second start. sent: a program took the frame; reply: its answer, none
// when the connection ended before one came. Once the program has taken
// the start of the frame (its event loop runs, even under a box) the reply
// is awaited as long as the connection stays open; a program that takes
// nothing while patience lasts gets only an incomplete frame, which it
// never carries out (silent).
struct CRemoteHandOver {
    bool sent = false;
    bool silent = false;
    std::optional<int32_t> reply;
};
CRemoteHandOver HandOverRemoteRequest(uint32_t id, const std::string& payload,
                                      const std::string& name = RemoteControlName(),
                                      const RemotePatience& patience = WithinRemoteSilenceLimit);
// Whether a program listens on the socket (the sequencer's "window").
bool IsPeerListening(const std::string& name, int timeoutMs = 200);
// A 32-bit little-endian word of a buffer (at + 4 <= size).
uint32_t ReadRemoteWord(std::string_view buffer, std::size_t at);
// Parses one frame from a buffer; consumed bytes, or 0 when incomplete. A
// length beyond the limit makes the whole buffer invalid (-1).
int ParseRemoteMessage(std::string_view buffer, uint32_t& id, std::string& payload);
// The text a payload carries: up to its first zero, or all of it.
std::string PayloadText(const std::string& payload);
