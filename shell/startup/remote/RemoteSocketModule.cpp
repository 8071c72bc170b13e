// libmelvora_remote.so: the remote-control socket on Qt Network's local
// sockets, behind IRemoteSocketServer.
#include "shell/startup/RemoteSocketModule.h"

#include "shell/startup/RemoteControl.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <memory>

namespace {

// What one connection may have buffered (a frame and the start of the
// next), and how many frames may wait in all.
constexpr size_t MaxBuffered = 2 * (8 + MaxRemotePayload);
constexpr size_t MaxQueued = 256;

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
    }

    bool Listen(const std::string& name) override
    {
        const QString qname = QString::fromStdString(name);
        // A program that answers owns the name; a socket left behind by one
        // that died answers nobody and is cleared.
        QLocalSocket probe;
        probe.connectToServer(qname);
        if (probe.waitForConnected(200))
            return false;
        QLocalServer::removeServer(qname);
        return m_server->listen(qname);
    }
    void SetServedUid(unsigned uid) override { m_uid = uid; }
    int RefusedConnections() const override { return m_nRefused; }

private:
    struct Pending {
        QPointer<QLocalSocket> socket;
        uint32_t id;
        std::string payload;
    };

    void OnConnection()
    {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The file's rights keep others out; the peer's credentials make
            // sure of it.
            if (PeerUid(socket) != long(m_uid)) {
                ++m_nRefused;
                socket->abort();
                socket->deleteLater();
                continue;
            }
            auto buffer = std::make_shared<std::string>();
            QObject::connect(socket, &QLocalSocket::readyRead, this,
                             [this, socket, buffer] { OnReadyRead(socket, *buffer); });
        }
    }

    void OnReadyRead(QLocalSocket* socket, std::string& buffer)
    {
        const QByteArray data = socket->readAll();
        buffer.append(data.constData(), std::size_t(data.size()));
        for (;;) {
            uint32_t id = 0;
            std::string payload;
            const int used = ParseRemoteMessage(buffer, id, payload);
            if (used < 0 || buffer.size() > MaxBuffered || m_queue.size() >= MaxQueued) {
                buffer.clear();
                socket->abort();
                return;
            }
            if (used == 0)
                break;
            buffer.erase(0, std::size_t(used));
            m_queue.push_back({socket, id, std::move(payload)});
        }
        Pump();
    }

    void Pump()
    {
        // A handler's box runs an event loop: frames that come meanwhile
        // wait here until the handler has returned.
        if (m_bBusy)
            return;
        m_bBusy = true;
        while (!m_queue.empty()) {
            Pending next = std::move(m_queue.front());
            m_queue.pop_front();
            // A sender that has gone still gets its request carried out.
            const int32_t reply = m_handler ? m_handler(next.id, next.payload) : 1;
            if (next.socket && next.socket->state() == QLocalSocket::ConnectedState) {
                QByteArray out;
                WriteLE(out, uint32_t(reply));
                next.socket->write(out);
                next.socket->flush();
            }
        }
        m_bBusy = false;
    }

    QLocalServer* m_server;
    Handler m_handler;
    std::deque<Pending> m_queue;
    bool m_bBusy = false;
    unsigned m_uid;
    int m_nRefused = 0;
};

IRemoteSocketServer* MakeServer(IRemoteSocketServer::Handler handler)
{
    return new CRemoteSocketServer(std::move(handler));
}

bool Exchange(uint32_t id, const std::string& payload, const std::string& name, int timeoutMs,
              std::optional<int32_t>* reply)
{
    if (payload.size() > MaxRemotePayload)
        return false;
    IgnoreBrokenPipes();
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray out;
    WriteLE(out, id);
    WriteLE(out, uint32_t(payload.size()));
    out.append(payload.data(), qsizetype(payload.size()));
    socket.write(out);
    if (!socket.waitForBytesWritten(timeoutMs) && socket.bytesToWrite() > 0)
        return false;
    if (reply) {
        QByteArray in;
        while (in.size() < 4 && socket.state() == QLocalSocket::ConnectedState) {
            if (!socket.waitForReadyRead(timeoutMs))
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
