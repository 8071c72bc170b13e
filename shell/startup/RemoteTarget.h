#pragma once
// The running program as the remote requests see it: its main frame's
// active view, the score template's documents with their windows, the
// file commands and the registered clients.
#include "shell/startup/RemoteRequests.h"

#include <cstdint>
#include <string>

class CProgramRemoteTarget : public IRemoteTarget {
public:
    std::unique_ptr<IRemoteView> ActiveView() override;
    std::vector<Score*> Documents() override;
    std::vector<CRemoteWindow> WindowsOf(Score& score) override;
    void ActivateWindow(Score& score, size_t window) override;
    bool OpenFile(const std::string& path) override;
    void NewFile() override;
    void Close(Score& score) override;
    std::vector<uint32_t>* Clients() override;
    int32_t SequencerFileWritten(const std::string& payload) override;
    int32_t SequencerLinkEnded() override;
};

// One request on the running program; the reply.
int32_t HandleRemoteRequest(uint32_t code, const std::string& payload);
