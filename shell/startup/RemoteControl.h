#pragma once
// The remote-control socket: a running program listens on a per-user local
// socket; a second start hands its request over and ends. A message is a
// 32-bit little-endian id, a 32-bit little-endian length and that many
// bytes of payload.
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QLocalServer;

constexpr uint32_t RemoteOpenFile = 0x0E710001;  // payload: the path

// The socket's name for this user (at most 80 characters).
std::string RemoteControlName();

class CRemoteControlServer : public QObject {
public:
    using Handler = std::function<void(uint32_t id, const std::string& payload)>;
    explicit CRemoteControlServer(Handler handler, QObject* parent = nullptr);
    ~CRemoteControlServer() override;
    // Starts listening; false when another program already does.
    bool Listen(const std::string& name = RemoteControlName());

private:
    void OnConnection();
    QLocalServer* m_server;
    Handler m_handler;
};

// Sends one message to a running program; false when none answers.
bool SendRemoteMessage(uint32_t id, const std::string& payload, const std::string& name = RemoteControlName(),
                       int timeoutMs = 500);
// Parses one message from a buffer; consumed bytes, or 0 when incomplete.
// A length beyond the limit makes the whole buffer invalid (-1).
int ParseRemoteMessage(const std::string& buffer, uint32_t& id, std::string& payload);
