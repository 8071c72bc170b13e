#include "shell/startup/RemoteControl.h"

#include "platform/settings/SettingsPaths.h"

#include <QHashFunctions>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr uint32_t MaxPayload = 64 * 1024;

uint32_t ReadLE(const std::string& b, std::size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

void WriteLE(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string RemoteControlName()
{
    // The user's runtime folder is private to the user; the temporary
    // folder with the user id stands in where there is none.
    // One program per settings profile: a start with other settings is a
    // program of its own.
    const std::string tag =
        std::to_string(qHash(QByteArray::fromStdString(GetProfilePath()), size_t(0)) % 100000000u);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return "Melvora-remote-" + std::to_string(getuid()) + "-" + tag;
    return (folder + "/Melvora-remote-").toLocal8Bit().toStdString() + tag;
}

int ParseRemoteMessage(const std::string& buffer, uint32_t& id, std::string& payload)
{
    if (buffer.size() < 8)
        return 0;
    const uint32_t length = ReadLE(buffer, 4);
    if (length > MaxPayload)
        return -1;
    if (buffer.size() < 8 + std::size_t(length))
        return 0;
    id = ReadLE(buffer, 0);
    payload = buffer.substr(8, length);
    return int(8 + length);
}

CRemoteControlServer::CRemoteControlServer(Handler handler, QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_handler(std::move(handler))
{
    QObject::connect(m_server, &QLocalServer::newConnection, this, [this] { OnConnection(); });
}

CRemoteControlServer::~CRemoteControlServer() = default;

bool CRemoteControlServer::Listen(const std::string& name)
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

void CRemoteControlServer::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<std::string>();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            const QByteArray data = socket->readAll();
            buffer->append(data.constData(), std::size_t(data.size()));
            for (;;) {
                uint32_t id = 0;
                std::string payload;
                const int used = ParseRemoteMessage(*buffer, id, payload);
                if (used < 0) {
                    socket->abort();
                    return;
                }
                if (used == 0)
                    break;
                buffer->erase(0, std::size_t(used));
                if (m_handler)
                    m_handler(id, payload);
            }
        });
    }
}

bool SendRemoteMessage(uint32_t id, const std::string& payload, const std::string& name, int timeoutMs)
{
    if (payload.size() > MaxPayload)
        return false;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray out;
    WriteLE(out, id);
    WriteLE(out, uint32_t(payload.size()));
    out.append(payload.data(), qsizetype(payload.size()));
    socket.write(out);
    const bool ok = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return ok;
}
