#include "document/Score.h"

#include "document/PageLayout.h"
#include "document/ScoreFile.h"
#include "document/actions/SelectionRecord.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/PageAnchor.h"
#include "model/selection/UpdateHint.h"
#include "model/signs/TimeSig.h"
#include "platform/MulDiv.h"
#include "platform/dc/TextInkBox.h"
#include "platform/settings/Settings.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {
Score::PageLayoutHook& LayoutHook()
{
    static Score::PageLayoutHook hook;
    return hook;
}
Score::RenumberHook& Renumber()
{
    static Score::RenumberHook hook;
    return hook;
}

// Whether the file lies in the user's temporary folder, the only place a
// link file of ours can be.
bool IsInTemporaryFolder(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::weakly_canonical(fs::temp_directory_path(ec), ec);
    if (ec)
        return false;
    const fs::path file = fs::weakly_canonical(fs::path(path), ec);
    if (ec)
        return false;
    const fs::path parent = file.parent_path();
    return !temp.empty() && parent == temp;
}
}  // namespace

Score::Score()
    : m_pTemplate(std::make_unique<CTemplateSystem>(1)),
      m_pGallery(std::make_unique<CGraphicObjectList>())
{
    m_nLastBackupTime = ScoreTickCount();
    m_nLastRefreshTime = m_nLastBackupTime;
    m_nDocWidth = DefaultWidth;
    m_nDocHeight = DefaultHeight;
    BuildSpacingTable();
    m_pPageSystem = std::make_unique<CSystem>(this, CSystem::modeStaffWithoutClef);
    if (CVoice* voice = m_pPageSystem->GetStaff(0) ? m_pPageSystem->GetStaff(0)->GetVoice(0) : nullptr)
        voice->InsertElement(new CPageAnchor, 0);
}

CPageAnchor* Score::GetPageAnchor() const
{
    const CStaff* staff = m_pPageSystem ? m_pPageSystem->GetStaff(0) : nullptr;
    const CVoice* voice = staff ? staff->GetVoice(0) : nullptr;
    return voice ? dynamic_cast<CPageAnchor*>(voice->GetAt(0)) : nullptr;
}

Score::~Score()
{
    DeleteContents();
    ClearUndo();
    m_pGallery.reset();
    m_pPageSystem.reset();
    // A link file named by the sequencer outside our temporary folder is
    // the user's; only ours is deleted.
    if (!m_strLinkedFile.empty() && IsInTemporaryFolder(m_strLinkedFile)) {
        std::error_code ec;
        std::filesystem::remove(m_strLinkedFile, ec);
    }
}

std::unique_ptr<CDocument> Score::CreateObject()
{
    return std::make_unique<Score>();
}

bool Score::OnNewDocument()
{
    if (!CMapDocument::OnNewDocument())
        return false;
    auto* system = new CSystem(this, CSystem::modeOneStaff);
    InsertSystemAt(0, system);
    if (CStaff* staff = system->GetStaff(0))
        if (CVoice* voice = staff->GetVoice(0))
            voice->InsertElement(new CTimeSig(NewScoreMeter), 1);
    system->Format();
    LayoutPages(false);
    m_strAuthor = ReadSettingString("General", "Author", "");
    return true;
}

void Score::DeleteContents()
{
    DeleteSystems();
    CMapDocument::DeleteContents();
}

void Score::SetModifiedFlag(bool modified)
{
    const bool changed = IsModified() != modified;
    if (modified)
        m_bFormatOfOpenHolds = false;
    CMapDocument::SetModifiedFlag(modified);
    if (changed)
        UpdateFrameTitles();
}

void Score::BuildSpacingTable()
{
    // The stored values come from files; only the computation is kept to
    // the ranges the note-spacing page offers.
    const int32_t step = std::clamp(m_nSpacingStep, 0, 32);
    const int32_t relative = std::clamp(m_nRelativeSpacing, 50, 100);
    int32_t n = 480000;
    for (int i = 0; i < step; ++i)
        n = MulDiv(n, 10905, 10000);
    n /= 1000;
    m_spacing[0] = MulDiv(n, 100, relative);
    m_spacing[1] = n;
    for (int i = 2; i < SpacingTableSize; ++i)
        m_spacing[size_t(i)] = MulDiv(m_spacing[size_t(i - 1)], relative, 100);
}

void Score::CountTemplateUse()
{
    for (int t = 0; t < m_pTemplate->GetCount(); ++t)
        m_pTemplate->GetTemplate(t)->m_nUsageCount = 0;
    for (CSystem* system : m_systems)
        for (int s = 0; s < system->GetStaffCount(); ++s)
            if (CStaveTemplate* t = m_pTemplate->GetTemplate(system->GetStaff(s)->GetTemplateIndex()))
                ++t->m_nUsageCount;
}

// Systems.

void Score::JustifySystems()
{
    for (CSystem* system : m_systems)
        system->SetFlags(system->GetFlags() | CSystem::FlagJustify);
    FormatSystems(0, GetSystemCount() - 1);
    LayoutPages(false);
}

void Score::InsertSystemAt(int index, CSystem* system)
{
    index = std::clamp(index, 0, GetSystemCount());
    system->SetOwner(this);
    m_systems.insert(m_systems.begin() + index, system);
    m_bNumberingStale = true;
    if (m_nActiveSystem >= index)
        ++m_nActiveSystem;
}

CSystem* Score::RemoveSystemAt(int index)
{
    if (index < 0 || index >= GetSystemCount())
        return nullptr;
    CSystem* system = m_systems[size_t(index)];
    if (system == m_pRepaintRound)
        EndRepaintRound();
    m_systems.erase(m_systems.begin() + index);
    m_bNumberingStale = true;
    OnSystemRemoved(index);
    return system;
}

void Score::DeleteSystems()
{
    while (!m_systems.empty())
        delete RemoveSystemAt(GetSystemCount() - 1);
}

void Score::OnSystemRemoved(int index)
{
    if (m_nActiveSystem == index) {
        m_nActiveSystem = -1;
        m_nIdleState = 0;
    } else if (m_nActiveSystem > index) {
        --m_nActiveSystem;
    }
}

// The system owner.

CPoint Score::GetPagePosition(int page) const
{
    if (page >= 0 && size_t(page) < m_pageX.size() && size_t(page) < m_pageY.size())
        return CPoint(int(m_pageX[size_t(page)]), int(m_pageY[size_t(page)]));
    return CPoint(0, 0);
}

CRect Score::GetPageContentRect(int page) const
{
    const CPoint p = GetPagePosition(page);
    const int width = std::max(0, CMapDocument::GetPaperWidth() - GetLeftMargin() - GetRightMargin());
    const int height = std::max(0, GetPaperHeight() - GetTopMargin() - GetBottomMargin());
    return CRect(p.x, p.y, p.x + width, p.y + height);
}

bool Score::IsFirstSystem(const CSystem* system) const
{
    return !m_systems.empty() && m_systems.front() == system;
}

int Score::GetNoteSpacing(int noteValue) const
{
    return m_spacing[size_t(std::clamp(noteValue, -1, 7) + 1)];
}

void Score::GetBeamSlopes(int slopes[4]) const
{
    for (int i = 0; i < 4; ++i)
        slopes[i] = m_nBeamSlope[i];
}

void Score::GetInkReach(const CSystem& system, int& above, int& below) const
{
    const SystemReach reach = PageLayout::ReachOfSystem(system);
    above = reach.above;
    below = reach.below;
}

void Score::RenumberBars()
{
    if (m_nRenumberDeferred > 0) {
        m_bRenumberPending = true;
        return;
    }
    m_bNumberingStale = false;
    if (Renumber())
        Renumber()(*this);
    else
        PageLayout::RenumberBars(*this);
}

void Score::FormatSystems(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, GetSystemCount() - 1);
    {
        RenumberDeferral deferral(*this);
        // A read's bar moves on with the formats (it is open only then).
        ScoreIoProgress& progress = GetScoreIoProgress();
        for (int i = first; i <= last; ++i) {
            m_systems[size_t(i)]->Format();
            progress.Advance(last - i + 1);
        }
    }
    // Bar numbers are read by drawing and saving only, never by formatting,
    // so counting once after the last system equals counting after each.
    if (m_nRenumberDeferred == 0 && std::exchange(m_bRenumberPending, false))
        RenumberBars();
}

Score::FormatInputs Score::CurrentFormatInputs()
{
    return {GetAppState().GetStyleFacts(), TextMeasuresGeneration()};
}

bool Score::TakeFormatOfOpen()
{
    const bool holds = std::exchange(m_bFormatOfOpenHolds, false);
    return holds && GetViews().size() == 1 && m_formatOfOpen == CurrentFormatInputs();
}

void Score::RemapTemplateIndexes(const std::function<int(int)>& remap)
{
    for (CSystem* system : m_systems)
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            CStaff* staff = system->GetStaff(s);
            staff->SetTemplateIndex(remap(staff->GetTemplateIndex()));
        }
}

void Score::GetTemplateViewExtent(CSize& size) const
{
    const CSize extent = m_pTemplate->GetExtent();
    size = CSize(32000, extent.cy);
}

Score::PageLayoutHook Score::SetPageLayoutHook(PageLayoutHook hook)
{
    return std::exchange(LayoutHook(), std::move(hook));
}

Score::RenumberHook Score::SetRenumberHook(RenumberHook hook)
{
    return std::exchange(Renumber(), std::move(hook));
}

void Score::OnUndoRedoDone()
{
    if (ShowsBarNumbers())
        RenumberBars();
}

void Score::LayoutPages(bool replaceStaves)
{
    m_bFormatOfOpenHolds = false;
    if (LayoutHook())
        LayoutHook()(*this, replaceStaves);
    else
        PageLayout::LayoutPages(*this, replaceStaves);
    // Every change of the systems' order or count, and every undo and redo
    // of one, ends here: the numbers follow the systems now, as a load of
    // the saved score would number them.
    if (std::exchange(m_bNumberingStale, false) && ShowsBarNumbers())
        RenumberBars();
}

// Idle work.

void Score::EndRepaintRound()
{
    if (const CSystem* system = std::exchange(m_pRepaintRound, nullptr))
        system->EndRepaintRound();
}

void Score::SetActiveSystem(int system, int staff)
{
    m_bFormatOfOpenHolds = false;
    EndRepaintRound();
    if (m_nActiveSystem >= 0 && m_nActiveSystem < GetSystemCount() && m_nActiveSystem != system) {
        m_systems[size_t(m_nActiveSystem)]->Format();
        SendRepaintHint(CUpdateHint(CUpdateHint::kindSystem, m_nActiveSystem, 0));
    }
    if (system < 0 || system >= GetSystemCount()) {
        m_nActiveSystem = -1;
        m_nIdleState = 0;
        return;
    }
    m_nActiveSystem = system;
    m_nActiveStaff = staff;
    m_nIdleStaffCounter = 0;
    m_nIdleState = 1;
}

void Score::OnSystemFormatted(const CSystem& system)
{
    // As a drawing of the pages lays the active system out for its repaint.
    if (m_nIdleState == 1 && m_nActiveSystem >= 0 && m_nActiveSystem < GetSystemCount() &&
        m_systems[size_t(m_nActiveSystem)] == &system)
        m_nIdleState = 2;
}

void Score::OnHistoryStepStarts()
{
    EndRepaintRound();
    m_nViewRepaintsBeforeStep = m_nViewRepaints;
}

void Score::OnHistoryStepApplied()
{
    // A repaint the step's actions asked for may have been drawn already
    // (another system's repaint draws what is pending): a layout made now
    // is repainted again.
    bool laidOut = false;
    if (m_nActiveSystem >= 0 && m_nActiveSystem < GetSystemCount() && m_nIdleState > 0) {
        m_systems[size_t(m_nActiveSystem)]->Format();
        laidOut = true;
    }
    m_nActiveSystem = -1;
    m_nIdleState = 0;
    // The step may have changed how far any system it formatted reaches
    // above or below it (high or low notes, objects over or under them).
    bool moved = false;
    if (PageLayout::AnySystemReachChanged(*this)) {
        LayoutPages(false);
        moved = true;
    }
    moved = PageLayout::ArrangeWhenFirstPageReachChanged(*this) || moved;
    if (laidOut || moved || m_nViewRepaints == m_nViewRepaintsBeforeStep)
        RepaintAllViews(*this);
}

bool Score::SendIdleHint(int kind, int staff)
{
    SendRepaintHint(CUpdateHint(kind, m_nActiveSystem, staff));
    return true;
}

void Score::SendRepaintHint(const CUpdateHint& hint)
{
    // Every view repaints the part; afterwards it shows only what they drew.
    const CSystem* system = GetSystem(hint.GetValue());
    if (system)
        system->BeginHintRepaint(hint);
    UpdateAllViews(nullptr, CUpdateHint::HintCode, hint.GetWord());
    if (system && system == GetSystem(hint.GetValue()))
        system->EndHintRepaint(hint);
}

bool Score::OnIdle()
{
    BackupIfDue(ScoreTickCount());

    if (m_nActiveSystem < 0 || m_nActiveSystem >= GetSystemCount() || m_nIdleState < 1 || m_nIdleState > 6)
        return false;
    CSystem* system = m_systems[size_t(m_nActiveSystem)];
    const int staves = system->GetStaffCount();
    // The staff edited may have gone with the edit.
    m_nActiveStaff = std::clamp(m_nActiveStaff, 0, std::max(0, staves - 1));
    // Before the first staff's repaint (the system laid out by now, here or
    // by a drawing): objects above the first page that came or went move
    // the pages, and every view is drawn anew.
    if (m_nIdleState == 2 && m_nIdleStaffCounter == 0 && system->GetPage() == 0 &&
        PageLayout::ArrangeWhenFirstPageReachChanged(*this)) {
        m_nIdleState = 0;
        RepaintAllViews(*this);
        return false;
    }
    // The same for any system whose ink reaches farther above or below it
    // than the pages were laid out for: they are laid out again.
    if (m_nIdleState == 2 && m_nIdleStaffCounter == 0 && PageLayout::SystemReachChanged(*this, *system)) {
        m_nIdleState = 0;
        LayoutPages(false);
        RepaintAllViews(*this);
        return false;
    }
    // The staves' and the joins' hints repaint the system once in each view.
    if (m_nIdleState == 2 && m_nIdleStaffCounter == 0) {
        EndRepaintRound();
        system->BeginRepaintRound();
        m_pRepaintRound = system;
    }
    switch (m_nIdleState) {
    case 1:
        system->Format();
        m_nIdleState = 2;
        return true;
    case 3:
        SendIdleHint(CUpdateHint::kindJoins, 0);
        EndRepaintRound();
        m_nIdleState = 4;
        return true;
    default: break;
    }
    const int k = m_nIdleStaffCounter;
    const int staff = k == 0 ? m_nActiveStaff : (k <= m_nActiveStaff ? k - 1 : k);
    SendIdleHint(m_nIdleState, staff);
    if (k >= staves - 1) {
        m_nIdleStaffCounter = 0;
        m_nIdleState = m_nIdleState + 1 == 7 ? 0 : m_nIdleState + 1;
        return m_nIdleState > 0;
    }
    m_nIdleStaffCounter = k + 1;
    return true;
}
