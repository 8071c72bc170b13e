#include "document/actions/SystemActions.h"

#include "document/Score.h"
#include "document/actions/SystemExchange.h"
#include "document/actions/ActionPaths.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/fonts/FontTable.h"
#include "platform/archive/Archive.h"

#include <algorithm>

namespace {

// A system came or went: after the last action of a pass the pages are laid
// out again (none re-placed) and every view repainted.
void SystemCountChanged(Score& score, bool last)
{
    if (last) {
        score.LayoutPages(false);
        RepaintAllViews(score);
    }
}

// Takes system n out into held, unless held has it already.
void TakeSystemOut(Score& score, int n, std::unique_ptr<CSystem>& held, bool last)
{
    if (!held)
        held.reset(score.RemoveSystemAt(n));
    SystemCountChanged(score, last);
}

// Puts the held system back in at n.
void PutSystemBack(Score& score, int n, std::unique_ptr<CSystem>& held, bool last)
{
    if (held)
        score.InsertSystemAt(n, held.release());
    SystemCountChanged(score, last);
}

// A system's record as a file holds it, fonts written in full.
std::vector<uint8_t> RecordOf(CSystem& system)
{
    CArchive ar = CArchive::ForWriting();
    CFontTable::ResetSaveIndexes(ar);
    system.Serialize(ar);
    return ar.TakeData();
}

}  // namespace

// Replacing a range of systems.

CReplaceSystemsAction::CReplaceSystemsAction(Score& score, const CSelection& selection)
    : m_score(score), m_selection(CSelectionRecord::From(selection))
{
    // In score order, so that a selection made upwards is covered as well.
    const int first = std::min(selection.GetAnchor().system, selection.GetEnd().system);
    const int last = std::max(selection.GetAnchor().system, selection.GetEnd().system);
    m_nFirst = std::max(0, first);
    for (int i = m_nFirst; i <= last && i < score.GetSystemCount(); ++i)
        m_clones.emplace_back(score.GetSystems()[size_t(i)]->Clone());
}

CReplaceSystemsAction::~CReplaceSystemsAction() = default;

bool CReplaceSystemsAction::Redo(ScoreAddress&, bool)
{
    for (size_t i = 0; i < m_clones.size(); ++i)
        ExchangeSystemAt(m_score, m_nFirst + int(i), m_clones[i]);
    m_score.LayoutPages(true);
    m_selection.Restore(m_score);
    return true;
}

bool CReplaceSystemsAction::ChangesNothing() const
{
    for (size_t i = 0; i < m_clones.size(); ++i) {
        CSystem* now = m_score.GetSystem(m_nFirst + int(i));
        if (!now || !m_clones[i] || RecordOf(*now) != RecordOf(*m_clones[i]))
            return false;
    }
    return true;
}

// Replacing one system.

CReplaceSystemAction::CReplaceSystemAction(Score& score, int systemIndex, const CSelection& before)
    : m_before(CSelectionRecord::From(before)), m_after(m_before), m_score(score), m_nSystem(systemIndex)
{
    if (systemIndex >= 0 && systemIndex < score.GetSystemCount())
        m_pClone.reset(score.GetSystems()[size_t(systemIndex)]->Clone());
}

CReplaceSystemAction::~CReplaceSystemAction() = default;

bool CReplaceSystemAction::Exchange()
{
    const bool done = ExchangeSystemAt(m_score, m_nSystem, m_pClone);
    // The system taken out is kept in a consistent state too, ready to go
    // back in.
    if (done && m_pClone) {
        m_pClone->PlaceStaves();
        m_pClone->Format();
    }
    m_score.LayoutPages(true);
    return done;
}

bool CReplaceSystemAction::Redo(ScoreAddress&, bool last)
{
    Exchange();
    if (last)
        m_after.Restore(m_score);
    return true;
}

bool CReplaceSystemAction::Undo(ScoreAddress&, bool last)
{
    Exchange();
    if (last)
        m_before.Restore(m_score);
    return true;
}

// Removing and inserting systems.

CRemoveSystemAction::CRemoveSystemAction(Score& score, int systemIndex)
    : m_score(score), m_nSystem(systemIndex), m_pHeld(score.RemoveSystemAt(systemIndex))
{
}

CRemoveSystemAction::~CRemoveSystemAction() = default;

bool CRemoveSystemAction::Redo(ScoreAddress&, bool last)
{
    TakeSystemOut(m_score, m_nSystem, m_pHeld, last);
    return true;
}

bool CRemoveSystemAction::Undo(ScoreAddress&, bool last)
{
    PutSystemBack(m_score, m_nSystem, m_pHeld, last);
    return true;
}

CInsertSystemAction::CInsertSystemAction(Score& score, int systemIndex) : m_score(score), m_nSystem(systemIndex) {}

CInsertSystemAction::~CInsertSystemAction() = default;

bool CInsertSystemAction::Redo(ScoreAddress&, bool last)
{
    PutSystemBack(m_score, m_nSystem, m_pHeld, last);
    return true;
}

bool CInsertSystemAction::Undo(ScoreAddress&, bool last)
{
    TakeSystemOut(m_score, m_nSystem, m_pHeld, last);
    return true;
}

// Joining systems.

CJoinSystemsAction::CJoinSystemsAction(Score& score, int n) : m_score(score), m_nSystem(n)
{
    if (n >= 1 && n < score.GetSystemCount()) {
        m_pAbove.reset(score.GetSystems()[size_t(n - 1)]->Clone());
        m_pBelow.reset(score.GetSystems()[size_t(n)]->Clone());
    }
}

CJoinSystemsAction::~CJoinSystemsAction() = default;

bool CJoinSystemsAction::Redo(ScoreAddress&, bool last)
{
    if (!m_pAbove)
        return true;
    // The joined system goes back in; the one taken out is kept formatted.
    if (ExchangeSystemAt(m_score, m_nSystem - 1, m_pAbove) && m_pAbove)
        m_pAbove->Format();
    if (!m_bOwnsBelow) {
        m_pBelow.reset(m_score.RemoveSystemAt(m_nSystem));
        m_bOwnsBelow = m_pBelow != nullptr;
    }
    m_score.LayoutPages(false);
    if (last)
        RepaintAllViews(m_score);
    return true;
}

bool CJoinSystemsAction::Undo(ScoreAddress&, bool last)
{
    if (!m_pAbove)
        return true;
    ExchangeSystemAt(m_score, m_nSystem - 1, m_pAbove);
    if (m_bOwnsBelow && m_pBelow) {
        CSystem* below = m_pBelow.release();
        m_score.InsertSystemAt(m_nSystem, below);
        below->PlaceStaves();
        below->Format();
        m_bOwnsBelow = false;
    }
    m_score.LayoutPages(false);
    if (last)
        RepaintAllViews(m_score);
    return true;
}

// The first system of an empty score.

CFirstSystemAction::CFirstSystemAction(Score& score) : m_score(score) {}

bool CFirstSystemAction::Redo(ScoreAddress& cursor, bool)
{
    cursor = ScoreAddress();
    m_score.SplitSystem(cursor);
    m_score.MoveInVoice(cursor, 1, 2);
    SetAllScoreViewCursors(m_score, cursor);
    return true;
}

bool CFirstSystemAction::Undo(ScoreAddress& cursor, bool)
{
    cursor = ScoreAddress();
    delete m_score.RemoveSystemAt(0);
    // The pages must not name the system that went, or the repaint would
    // draw it.
    m_score.LayoutPages(false);
    m_score.SetActiveSystem(-1, 0);
    SetAllScoreViewCursors(m_score, cursor);
    RepaintAllViews(m_score);
    return true;
}

// Splitting and joining.

CSplitJoinSystemAction::CSplitJoinSystemAction(Score& score, bool join) : m_score(score), m_bJoin(join) {}

CSplitJoinSystemAction::CSplitJoinSystemAction(Score& score, bool join, const CSelection& before)
    : m_before(CSelectionRecord::From(before)), m_after(m_before), m_score(score), m_bJoin(join)
{
    const int n = before.GetEnd().system;
    const int first = join ? n - 1 : n;
    const int count = join ? 2 : 1;
    if (first < 0 || first + count > score.GetSystemCount())
        return;
    for (int i = 0; i < count; ++i)
        m_original.emplace_back(score.GetSystems()[size_t(first + i)]->Clone());
}

CSplitJoinSystemAction::~CSplitJoinSystemAction() = default;

bool CSplitJoinSystemAction::Run(bool join, const ScoreAddress& at)
{
    ScoreAddress address = at;
    return join ? m_score.JoinSystems(address) : m_score.SplitSystem(address);
}

bool CSplitJoinSystemAction::Redo(ScoreAddress&, bool last)
{
    if (!m_changed.empty()) {
        // Put the systems as the change left them back in.
        const int first = m_bJoin ? m_before.end.system - 1 : m_before.end.system;
        for (size_t i = 0; i < m_original.size(); ++i)
            delete m_score.RemoveSystemAt(first);
        for (size_t i = 0; i < m_changed.size(); ++i) {
            CSystem* system = m_changed[i].release();
            m_score.InsertSystemAt(first + int(i), system);
            system->PlaceStaves();
            system->Format();
        }
        m_changed.clear();
        m_score.LayoutPages(false);
        RepaintAllViews(m_score);
    } else {
        Run(m_bJoin, m_before.end);
    }
    if (last)
        m_after.Restore(m_score);
    return true;
}

bool CSplitJoinSystemAction::Undo(ScoreAddress&, bool last)
{
    if (!m_original.empty()) {
        // The change made one system of two (join) or two of one (split);
        // those go out as they are, for the redo, and the clones go in.
        const int first = m_bJoin ? m_before.end.system - 1 : m_before.end.system;
        const int count = m_bJoin ? 1 : 2;
        m_changed.clear();
        for (int i = 0; i < count; ++i)
            if (CSystem* system = m_score.RemoveSystemAt(first))
                m_changed.emplace_back(system);
        for (size_t i = 0; i < m_original.size(); ++i) {
            CSystem* clone = m_original[i]->Clone();
            m_score.InsertSystemAt(first + int(i), clone);
            clone->PlaceStaves();
            clone->Format();
        }
        m_score.LayoutPages(false);
        RepaintAllViews(m_score);
    } else {
        Run(!m_bJoin, m_after.end);
    }
    if (last)
        m_before.Restore(m_score);
    return true;
}
