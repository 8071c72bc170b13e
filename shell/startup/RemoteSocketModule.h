#pragma once
// The remote-control socket's side that needs Qt Network. It sits in the
// program's own module libmelvora_remote.so, loaded when a socket is first
// wanted, so that runs that take no requests (printing) never load Qt
// Network. The framing and the socket names stay in RemoteControl.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Connections of the served user kept open at once; one beyond is closed
// as soon as it is taken (and counted as refused).
constexpr int MaxRemoteConnections = 64;

class IRemoteSocketServer {
public:
    using Handler = std::function<int32_t(uint32_t id, const std::string& payload)>;
    virtual ~IRemoteSocketServer() = default;
    virtual bool Listen(const std::string& name) = 0;
    virtual void SetServedUid(unsigned uid) = 0;
    virtual int RefusedConnections() const = 0;
    // Connections of the served user that are still open.
    virtual int OpenConnections() const = 0;
};

struct RemoteSocketFunctions {
    IRemoteSocketServer* (*makeServer)(IRemoteSocketServer::Handler handler);
    // Connects (within timeoutMs), writes one frame and, with reply, waits
    // for the answer: replyTimeoutMs, or as long as the connection stays
    // open when it is negative. False when the frame could not be sent.
    // With patience the frame's header goes first, and the rest only once
    // the peer has read it; while it has not, patience is asked with the
    // time waited, and when it says no the frame stays incomplete (silent
    // set, false answered).
    bool (*exchange)(uint32_t id, const std::string& payload, const std::string& name, int timeoutMs,
                     int replyTimeoutMs, std::optional<int32_t>* reply,
                     const std::function<bool(int64_t)>* patience, bool* silent);
    bool (*isListening)(const std::string& name, int timeoutMs);
};

// The module's one entry: extern "C" const RemoteSocketFunctions* MelvoraRemoteSocketFunctions().
#define MELVORA_REMOTE_ENTRY "MelvoraRemoteSocketFunctions"

// The module's functions (loaded once; null when it cannot be loaded, and
// why in error).
const RemoteSocketFunctions* LoadRemoteSocketModule(std::string* error = nullptr);
