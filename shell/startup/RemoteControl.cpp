#include "shell/startup/RemoteControl.h"

#include "platform/settings/SettingsPaths.h"

#include "shell/startup/ProgramModule.h"
#include "shell/startup/RemoteSocketModule.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStandardPaths>

#include <unistd.h>

#include <cstdio>

namespace {

QString RuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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
    const QString folder = RuntimeFolder();
    if (folder.isEmpty())
        return "Melvora-remote-" + std::to_string(getuid()) + "-" + tag;
    return (folder + "/Melvora-remote-").toLocal8Bit().toStdString() + tag;
}

std::string PeerSocketPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const QString folder = RuntimeFolder();
    if (folder.isEmpty())
        return name;
    return (folder + "/").toLocal8Bit().toStdString() + name;
}

std::string ClientSocketName(uint32_t handle)
{
    char name[32];
    std::snprintf(name, sizeof name, "Melvora-client-%08X", handle);
    return PeerSocketPath(name);
}

namespace {

struct LoadedModule {
    const RemoteSocketFunctions* functions = nullptr;
    std::string error;
};

LoadedModule LoadModule()
{
    LoadedModule loaded;
    loaded.functions =
        LoadProgramModule<RemoteSocketFunctions>("libmelvora_remote.so", MELVORA_REMOTE_ENTRY, &loaded.error);
    // Said once, where whoever started the program can see why a second
    // start opens a program of its own.
    if (!loaded.functions)
        std::fprintf(stderr, "Melvora: no remote control: %s\n", loaded.error.c_str());
    return loaded;
}

}  // namespace

const RemoteSocketFunctions* LoadRemoteSocketModule(std::string* error)
{
    static const LoadedModule loaded = LoadModule();
    if (!loaded.functions && error)
        *error = loaded.error;
    return loaded.functions;
}

CRemoteControlServer::CRemoteControlServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_uid(getuid())
{
}

CRemoteControlServer::~CRemoteControlServer() = default;

bool CRemoteControlServer::Listen(const std::string& name)
{
    if (!m_socket) {
        const RemoteSocketFunctions* module = LoadRemoteSocketModule();
        if (!module)
            return false;
        m_socket.reset(module->makeServer(std::move(m_handler)));
        m_socket->SetServedUid(m_uid);
    }
    return m_socket->Listen(name);
}

void CRemoteControlServer::SetServedUid(unsigned uid)
{
    m_uid = uid;
    if (m_socket)
        m_socket->SetServedUid(uid);
}

int CRemoteControlServer::RefusedConnections() const
{
    return m_socket ? m_socket->RefusedConnections() : 0;
}

int CRemoteControlServer::OpenConnections() const
{
    return m_socket ? m_socket->OpenConnections() : 0;
}

namespace {

bool Exchange(uint32_t id, const std::string& payload, const std::string& name, int timeoutMs, int replyTimeoutMs,
              std::optional<int32_t>* reply, const RemotePatience* patience = nullptr, bool* silent = nullptr)
{
    const RemoteSocketFunctions* module = LoadRemoteSocketModule();
    return module && module->exchange(id, payload, name, timeoutMs, replyTimeoutMs, reply, patience, silent);
}

}  // namespace

std::optional<int32_t> SendRemoteRequest(uint32_t id, const std::string& payload, const std::string& name,
                                         int timeoutMs)
{
    std::optional<int32_t> reply;
    Exchange(id, payload, name, timeoutMs, timeoutMs, &reply);
    return reply;
}

CRemoteHandOver HandOverRemoteRequest(uint32_t id, const std::string& payload, const std::string& name,
                                      const RemotePatience& patience)
{
    CRemoteHandOver result;
    // A program that listens accepts at once; its reply may wait for a
    // box the user has not closed yet, or for the requests before it. One
    // that takes nothing at all (stopped, or stuck) is not waited for.
    result.sent = Exchange(id, payload, name, 300, -1, &result.reply, &patience, &result.silent);
    return result;
}

bool IsPeerListening(const std::string& name, int timeoutMs)
{
    const RemoteSocketFunctions* module = LoadRemoteSocketModule();
    return module && module->isListening(name, timeoutMs);
}
