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
//
// The requests act on an IRemoteTarget: the running program's windows
// (RemoteTarget.h), or a score document without any window.
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSelection;
class Score;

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

// A view as the requests see it.
class IRemoteView {
public:
    virtual ~IRemoteView() = default;
    // The view's document; none when it has none.
    virtual Score* GetScore() = 0;
    // The text of the window that holds the view.
    virtual std::string WindowText() = 0;
    virtual CPoint GetScrollPosition() = 0;
    virtual int32_t GetZoom() = 0;
    virtual void SetZoom(int32_t zoom) = 0;
    // Scrolls by the distance, inside the view's range, with redraw.
    virtual void ScrollBy(CSize distance) = 0;
    // The selection of a score view; none for any other view.
    virtual const CSelection* GetSelection() = 0;
    // Stores the selection as the view's (and as the one shown before),
    // shows it and repaints the whole view.
    virtual void SetSelection(const CSelection& selection) = 0;
};

// One window of a document, for the document list and the activation.
struct CRemoteWindow {
    std::string text;
    bool active = false;
};

// What the requests act on.
class IRemoteTarget {
public:
    virtual ~IRemoteTarget() = default;
    // The active view of the active document window, or none.
    virtual std::unique_ptr<IRemoteView> ActiveView() = 0;
    // The open scores in document order, and the windows of each one's
    // views in the document's order.
    virtual std::vector<Score*> Documents() = 0;
    virtual std::vector<CRemoteWindow> WindowsOf(Score& score) = 0;
    virtual void ActivateWindow(Score& score, size_t window) = 0;
    // Opens a score file (one open already counts); false when none opened.
    virtual bool OpenFile(const std::string& path) = 0;
    // File/New, for the program's own second start.
    virtual void NewFile() = 0;
    // Closes the score with all its windows, without asking.
    virtual void Close(Score& score) = 0;
    // The registered clients; none while there is no main window.
    virtual std::vector<uint32_t>* Clients() = 0;
    // The sequencer's two requests (0xE7B20001, 0xE7B200FF); the replies.
    virtual int32_t SequencerFileWritten(const std::string& payload) = 0;
    virtual int32_t SequencerLinkEnded() = 0;
    // Creates (or truncates) an answer file: CreateAnswerFile.
    virtual int CreateAnswer(const std::string& path);
};

// One request of the table; the reply.
int32_t HandleRemoteRequest(IRemoteTarget& target, uint32_t code, const std::string& payload);
// The document list as 0x0E710005 writes it.
std::string RemoteDocumentList(IRemoteTarget& target);
// Creates (or truncates) an answer file; -1 when it cannot be made.
int CreateAnswerFile(const std::string& path);
