// libmelvora_remote.so: the remote-control socket on Qt Network's local
// sockets, behind IRemoteSocketServer.
#include "shell/startup/RemoteSocketModule.h"

#include "shell/startup/RemoteControl.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <memory>

namespace {

// What may wait: frames of one connection, and payload bytes in all. A
// frame beyond either is refused (answered RemoteRefused in its turn); the
// other connections are served as before.
constexpr size_t MaxQueuedPerConnection = 256;
constexpr size_t MaxQueuedBytes = 16 * (8 + MaxRemotePayload);
// Replies a client has left unread before it is cut off.
constexpr qint64 MaxUnreadReplies = 1 << 20;
// How often the program looks whether it still listens.
constexpr int ListenWatchMs = 500;

void WriteLE(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A peer that hangs up before its reply must not end the program: writes
// to it fail instead of raising SIGPIPE.
void IgnoreBrokenPipes()
{
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// The user at the other end of a local socket, or -1 when it cannot be told.
long PeerUid(QLocalSocket* socket)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return -1;
    return long(cred.uid);
}

class CRemoteSocketServer : public QObject, public IRemoteSocketServer {
public:
    explicit CRemoteSocketServer(Handler handler)
        : m_server(new QLocalServer(this)), m_handler(std::move(handler)), m_uid(getuid())
    {
        IgnoreBrokenPipes();
        // Only the user may connect to the socket file.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(m_server, &QLocalServer::newConnection, this, [this] { OnConnection(); });
        // Qt closes the listener and removes its socket file when it cannot
        // take a connection (no file descriptor left), without a word: the
        // program looks for that and listens again once it can.
        m_watch.setInterval(ListenWatchMs);
        QObject::connect(&m_watch, &QTimer::timeout, this, [this] { ListenAgain(); });
    }

    bool Listen(const std::string& name) override
    {
        m_watch.stop();
        if (ListenOn(name) != Listening::yes)
            return false;
        m_name = name;
        m_watch.start();
        return true;
    }
    void SetServedUid(unsigned uid) override { m_uid = uid; }
    int RefusedConnections() const override { return m_nRefused; }
    int OpenConnections() const override { return m_nOpen; }

private:
    enum class Listening { yes, taken, failed };

    Listening ListenOn(const std::string& name)
    {
        const QString qname = QString::fromStdString(name);
        // A program that answers owns the name; a socket left behind by one
        // that died answers nobody and is cleared.
        QLocalSocket probe;
        probe.connectToServer(qname);
        if (probe.waitForConnected(200))
            return Listening::taken;
        QLocalServer::removeServer(qname);
        return m_server->listen(qname) ? Listening::yes : Listening::failed;
    }

    // A listener Qt has closed is opened again; when another program has
    // taken the name meanwhile, that one answers from now on.
    void ListenAgain()
    {
        if (m_server->isListening())
            return;
        if (ListenOn(m_name) == Listening::taken)
            m_watch.stop();
    }

    // One client's connection. It outlives its socket while a frame of it
    // waits: the request of a client that has gone is still carried out,
    // only its reply is dropped.
    struct Connection {
        struct Frame {
            uint32_t id;
            std::string payload;
            // Frames refused after this one, answered right after it.
            uint64_t refusedAfter = 0;
        };
        QPointer<QLocalSocket> socket;
        std::string buffer;  // the start of a frame still coming
        // A header beyond the limit came: nothing after it is read, and the
        // connection closes once the frames before it are answered.
        bool closing = false;
        // In arrival order; the first stays here while it is handled, so
        // that whatever comes meanwhile is answered after it.
        std::deque<Frame> waiting;
    };
    using ConnectionPtr = std::shared_ptr<Connection>;

    void OnConnection()
    {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The file's rights keep others out; the peer's credentials make
            // sure of it.
            // Beyond the bound a connection is let go at once, so that no
            // client can use up the program's file descriptors.
            if (PeerUid(socket) != long(m_uid) || m_nOpen >= MaxRemoteConnections) {
                ++m_nRefused;
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++m_nOpen;
            QObject::connect(socket, &QObject::destroyed, this, [this] { --m_nOpen; });
            auto connection = std::make_shared<Connection>();
            connection->socket = socket;
            QObject::connect(socket, &QLocalSocket::readyRead, this, [this, connection] { OnReadyRead(connection); });
        }
    }

    // Only reads and queues: the requests are handled from the event loop,
    // never below the socket's own signal, since a handler's box runs an
    // event loop in which the socket may go away.
    void OnReadyRead(const ConnectionPtr& connection)
    {
        QLocalSocket* socket = connection->socket;
        if (!socket)
            return;
        const QByteArray data = socket->readAll();
        if (connection->closing)
            return;
        std::string& buffer = connection->buffer;
        buffer.append(data.constData(), std::size_t(data.size()));
        std::size_t at = 0;
        for (;;) {
            uint32_t id = 0;
            std::string payload;
            const int used = ParseRemoteMessage(std::string_view(buffer).substr(at), id, payload);
            if (used < 0) {
                // A length beyond the limit: nothing after it can be framed.
                buffer.clear();
                connection->closing = true;
                CloseWhenAnswered(*connection);
                break;
            }
            if (used == 0) {
                buffer.erase(0, at);
                break;
            }
            at += std::size_t(used);
            Queue(connection, id, std::move(payload));
        }
        SchedulePump();
    }

    void Queue(const ConnectionPtr& connection, uint32_t id, std::string payload)
    {
        std::deque<Connection::Frame>& waiting = connection->waiting;
        if (waiting.size() >= MaxQueuedPerConnection || m_queuedBytes + payload.size() > MaxQueuedBytes) {
            if (waiting.empty())
                Reply(*connection, RemoteRefused);
            else
                ++waiting.back().refusedAfter;
            return;
        }
        m_queuedBytes += payload.size();
        waiting.push_back({id, std::move(payload)});
        m_turns.push_back(connection);
    }

    void SchedulePump()
    {
        if (m_bPumpPosted || m_turns.empty())
            return;
        m_bPumpPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bPumpPosted = false;
                Pump();
            },
            Qt::QueuedConnection);
    }

    void Pump()
    {
        // A handler's box runs an event loop: frames that come meanwhile
        // wait until the handler has returned.
        if (m_bBusy)
            return;
        m_bBusy = true;
        while (!m_turns.empty()) {
            const ConnectionPtr connection = std::move(m_turns.front());
            m_turns.pop_front();
            Connection::Frame& frame = connection->waiting.front();
            const std::string payload = std::move(frame.payload);
            m_queuedBytes -= payload.size();
            const int32_t reply = m_handler ? m_handler(frame.id, payload) : 1;
            // Read again: the deque may have grown meanwhile.
            const uint64_t refused = connection->waiting.front().refusedAfter;
            connection->waiting.pop_front();
            Reply(*connection, reply);
            for (uint64_t i = 0; i < refused; ++i)
                Reply(*connection, RemoteRefused);
            CloseWhenAnswered(*connection);
        }
        m_bBusy = false;
    }

    // A client that has gone gets nothing; one that leaves its replies
    // unread is cut off.
    static void Reply(Connection& connection, int32_t reply)
    {
        QLocalSocket* socket = connection.socket;
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            return;
        QByteArray out;
        WriteLE(out, uint32_t(reply));
        socket->write(out);
        socket->flush();
        if (socket->bytesToWrite() > MaxUnreadReplies)
            socket->abort();
    }

    // A closing connection ends once nothing of it waits: its replies are
    // written out first.
    static void CloseWhenAnswered(Connection& connection)
    {
        QLocalSocket* socket = connection.socket;
        if (connection.closing && connection.waiting.empty() && socket)
            socket->disconnectFromServer();
    }

    QLocalServer* m_server;
    QTimer m_watch;
    std::string m_name;
    Handler m_handler;
    // One entry per frame to handle, in arrival order over all connections.
    std::deque<ConnectionPtr> m_turns;
    std::size_t m_queuedBytes = 0;
    bool m_bBusy = false;
    bool m_bPumpPosted = false;
    unsigned m_uid;
    int m_nRefused = 0;
    int m_nOpen = 0;
};

IRemoteSocketServer* MakeServer(IRemoteSocketServer::Handler handler)
{
    return new CRemoteSocketServer(std::move(handler));
}

// Whether the peer has read all that was written to a local socket. Where
// the system cannot tell, it counts as read: the wait is then as long as
// the connection stays open, as it always was.
bool PeerHasReadAll(QLocalSocket& socket)
{
    int unread = 0;
    if (::ioctl(int(socket.socketDescriptor()), SIOCOUTQ, &unread) != 0)
        return true;
    return unread == 0;
}

// Waits until the peer has read what was written, as long as patience
// lasts; false when it has not.
bool WaitUntilRead(QLocalSocket& socket, const std::function<bool(int64_t)>& patience)
{
    QElapsedTimer waited;
    waited.start();
    while (!PeerHasReadAll(socket)) {
        if (socket.state() != QLocalSocket::ConnectedState || !patience(waited.elapsed()))
            return false;
        socket.waitForReadyRead(10);
    }
    return true;
}

bool Write(QLocalSocket& socket, const QByteArray& bytes, int timeoutMs)
{
    socket.write(bytes);
    return socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
}

bool Exchange(uint32_t id, const std::string& payload, const std::string& name, int timeoutMs, int replyTimeoutMs,
              std::optional<int32_t>* reply, const std::function<bool(int64_t)>* patience, bool* silent)
{
    if (payload.size() > MaxRemotePayload)
        return false;
    IgnoreBrokenPipes();
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray header;
    WriteLE(header, id);
    WriteLE(header, uint32_t(payload.size()));
    const QByteArray body(payload.data(), qsizetype(payload.size()));
    if (patience) {
        // A program whose event loop runs reads the header at once, even
        // under a box; one that does not is left a frame it can never
        // complete, so it carries out nothing when it wakes.
        if (!Write(socket, header, timeoutMs))
            return false;
        if (!WaitUntilRead(socket, *patience)) {
            if (silent)
                *silent = socket.state() == QLocalSocket::ConnectedState;
            socket.abort();
            return false;
        }
        if (!Write(socket, body, timeoutMs))
            return false;
    } else if (!Write(socket, header + body, timeoutMs)) {
        return false;
    }
    if (reply) {
        // A frame without payload may have been answered while its header
        // was being watched: the reply may already wait in the buffer.
        QByteArray in = socket.readAll();
        while (in.size() < 4 && socket.state() == QLocalSocket::ConnectedState) {
            if (!socket.waitForReadyRead(replyTimeoutMs < 0 ? -1 : replyTimeoutMs))
                break;
            in.append(socket.readAll());
        }
        in.append(socket.readAll());
        if (in.size() >= 4)
            *reply = int32_t(ReadRemoteWord(in.toStdString(), 0));
    }
    socket.disconnectFromServer();
    return true;
}

bool IsListening(const std::string& name, int timeoutMs)
{
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(name));
    const bool there = probe.waitForConnected(timeoutMs);
    probe.abort();
    return there;
}

const RemoteSocketFunctions Functions = {&MakeServer, &Exchange, &IsListening};

}  // namespace

extern "C" __attribute__((visibility("default"))) const RemoteSocketFunctions* MelvoraRemoteSocketFunctions()
{
    return &Functions;
}
