// Arbitrary bytes on a remote-control connection: cut into frames as the
// socket cuts them, and each frame handled as a request on a score document
// without a window (a score view and a template-system view of it, stand-ins
// that keep a selection, a scroll position and a zoom). Answer files are
// kept in memory; nothing is opened, saved or written on the disk. Every
// input must end in replies of the table, answers of their fixed sizes and
// a selection inside the score; never a crash, hang or leak.
#include "FuzzStart.h"
#include "document/Score.h"
#include "model/selection/Selection.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"
#include "shell/startup/RemoteControl.h"
#include "shell/startup/RemoteRequests.h"


#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The score every input starts from: a seed score of the tests with three
// systems, or a new score when it cannot be read.
std::vector<uint8_t>& SeedScore()
{
    static std::vector<uint8_t> bytes;
    return bytes;
}

std::unique_ptr<Score> FreshScore()
{
    auto score = std::make_unique<Score>();
    try {
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(SeedScore()));
        score->Serialize(ar);
        return score;
    } catch (const CException&) {
    }
    score = std::make_unique<Score>();
    score->OnNewDocument();
    return score;
}

bool Inside(const Score& score, const ScoreAddress& a)
{
    ScoreAddress clamped = a;
    score.ClampCursor(clamped);
    return clamped == a;
}

class CWindowlessTarget;

class CWindowlessView : public IRemoteView {
public:
    CWindowlessView(CWindowlessTarget& target, bool scoreView) : m_target(target), m_scoreView(scoreView) {}
    Score* GetScore() override;
    std::string WindowText() override { return m_scoreView ? "song" : "song:2"; }
    CPoint GetScrollPosition() override;
    int32_t GetZoom() override;
    void SetZoom(int32_t zoom) override;
    void ScrollBy(CSize distance) override;
    const CSelection* GetSelection() override;
    void SetSelection(const CSelection& selection) override;

private:
    CWindowlessTarget& m_target;
    bool m_scoreView;
};

class CWindowlessTarget : public IRemoteTarget {
public:
    CWindowlessTarget() : score(FreshScore())
    {
        answer = ::memfd_create("answer", MFD_CLOEXEC);
        if (answer < 0)
            std::abort();
    }
    ~CWindowlessTarget() override { ::close(answer); }

    std::unique_ptr<IRemoteView> ActiveView() override
    {
        return score ? std::make_unique<CWindowlessView>(*this, activeWindow == 0) : nullptr;
    }
    std::vector<Score*> Documents() override
    {
        return score ? std::vector<Score*>{score.get()} : std::vector<Score*>{};
    }
    std::vector<CRemoteWindow> WindowsOf(Score&) override
    {
        return {{"song", activeWindow == 0}, {"song:2", activeWindow == 1}};
    }
    void ActivateWindow(Score&, size_t window) override
    {
        if (window > 1)
            std::abort();  // only the windows listed
        activeWindow = window;
    }
    bool OpenFile(const std::string&) override { return false; }
    void NewFile() override {}
    void Close(Score& closing) override
    {
        if (&closing != score.get())
            std::abort();
        score.reset();
    }
    std::vector<uint32_t>* Clients() override { return &clients; }
    int32_t SequencerFileWritten(const std::string& payload) override
    {
        return payload.size() == PayloadText(payload).size() + 1 ? 0 : 1;
    }
    int32_t SequencerLinkEnded() override { return 0; }
    int CreateAnswer(const std::string& path) override
    {
        answered = false;
        if (path.empty() || path[0] != '/')
            return -1;
        // The copy shares the position: each answer starts at the front.
        if (::ftruncate(answer, 0) != 0 || ::lseek(answer, 0, SEEK_SET) != 0)
            std::abort();
        answered = true;
        return ::dup(answer);
    }
    std::string AnswerBytes() const
    {
        std::string bytes(1 << 20, '\0');
        const ssize_t n = ::pread(answer, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? size_t(n) : 0);
        return bytes;
    }

    std::unique_ptr<Score> score;
    CSelection selection;
    CPoint scroll{0, 0};
    int32_t zoom = 10000;
    size_t activeWindow = 0;
    std::vector<uint32_t> clients;
    int answer = -1;
    bool answered = false;
};

Score* CWindowlessView::GetScore() { return m_target.score.get(); }
CPoint CWindowlessView::GetScrollPosition() { return m_target.scroll; }
int32_t CWindowlessView::GetZoom() { return m_target.zoom; }
// As the view keeps them: a zoom of 5 % to 1000 %, positions inside the
// document's extent.
void CWindowlessView::SetZoom(int32_t zoom) { m_target.zoom = std::clamp(zoom, 500, 100000); }
void CWindowlessView::ScrollBy(CSize distance)
{
    const CSize extent = m_target.score->GetExtent();
    m_target.scroll.x = int32_t(std::clamp<int64_t>(int64_t(m_target.scroll.x) + distance.cx, 0, extent.cx));
    m_target.scroll.y = int32_t(std::clamp<int64_t>(int64_t(m_target.scroll.y) + distance.cy, 0, extent.cy));
}
const CSelection* CWindowlessView::GetSelection() { return m_scoreView ? &m_target.selection : nullptr; }
void CWindowlessView::SetSelection(const CSelection& selection)
{
    if (!m_scoreView)
        std::abort();  // a template-system view has no selection to set
    m_target.selection = selection;
}

// What a request may answer, by the table.
bool ReplyOfTheTable(uint32_t code, int32_t reply)
{
    switch (code) {
    case remote::Version: return reply == remote::ProtocolVersion;
    case remote::AdvanceCursor: return reply == 0 || reply == 2;
    case remote::SaveActive:
    case remote::CloseActive:
    case remote::SetViewState:
    case remote::ActivateByTitle:
    case remote::OpenFile:
    case remote::RegisterClient:
    case remote::UnregisterClient: return reply >= 0 && reply <= 2;
    default: return reply >= 0 && reply <= 3;
    }
}

}  // namespace

// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    // Save as is cancelled: nothing reaches the disk.
    Score::SetSaveDialogHook([](const std::string&) { return std::optional<std::string>(); });
    std::ifstream in(MELVORA_FUZZ_SEED_SCORE, std::ios::binary);
    SeedScore().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    FreshScore();  // the font caches fill here, not in the first input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CWindowlessTarget target;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < bytes.size();) {
        uint32_t code = 0;
        std::string payload;
        const int used = ParseRemoteMessage(bytes.substr(at), code, payload);
        if (used <= 0)
            break;
        at += size_t(used);
        const int32_t reply = HandleRemoteRequest(target, code, payload);
        if (!ReplyOfTheTable(code, reply))
            std::abort();
        if (target.score && (!Inside(*target.score, target.selection.GetAnchor()) ||
                             !Inside(*target.score, target.selection.GetEnd())))
            std::abort();
        // The records have their fixed sizes.
        const size_t expected = code == remote::GetViewState ? remote::ViewStateSize
                                : code == remote::GetSelection ? remote::SelectionSize
                                                               : 0;
        if (expected && reply == 0 && (!target.answered || target.AnswerBytes().size() != expected))
            std::abort();
    }
    return 0;
}
