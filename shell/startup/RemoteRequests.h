#pragma once
// The requests other programs of the user send the running program over
// its remote-control socket, and their replies: open, save and close
// scores, the document list, the active document's path and title, scroll
// position and zoom, the selection, the cursor, client registration, and
// the sequencer's files. Requests that return data write an answer file
// whose path the request carries: created anew (or truncated), exactly the
// answer's bytes. An answer file must be an absolute path naming a plain
// file (the last name no link, never a device or pipe) in a real folder
// (its links resolved) outside /proc, /sys and /dev; anything else cannot
// be created.
#include <cstdint>
#include <string>

namespace remote {
constexpr uint32_t Version = 0x0E710000;
constexpr uint32_t OpenFile = 0x0E710001;
constexpr uint32_t ActivePath = 0x0E710002;
constexpr uint32_t RegisterClient = 0x0E710003;
constexpr uint32_t UnregisterClient = 0x0E710004;
constexpr uint32_t DocumentList = 0x0E710005;
constexpr uint32_t SaveActive = 0x0E710006;
constexpr uint32_t CloseActive = 0x0E710007;
constexpr uint32_t GetViewState = 0x0E710008;
constexpr uint32_t SetViewState = 0x0E710009;
constexpr uint32_t ActivateByTitle = 0x0E71000A;
constexpr uint32_t ActiveTitle = 0x0E71000B;
constexpr uint32_t GetSelection = 0x0E71000C;
constexpr uint32_t SetSelection = 0x0E71000D;
constexpr uint32_t AdvanceCursor = 0x0012D68B;
constexpr int32_t ProtocolVersion = 13;
constexpr size_t ViewStateSize = 12;
constexpr size_t SelectionSize = 36;
}  // namespace remote

// One request of the table; the reply.
int32_t HandleRemoteRequest(uint32_t code, const std::string& payload);
// The document list as 0x0E710005 writes it.
std::string RemoteDocumentList();
// Creates (or truncates) an answer file; -1 when it cannot be made.
int CreateAnswerFile(const std::string& path);
