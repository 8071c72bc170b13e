#include "document/UndoManager.h"

#include "model/app/AppState.h"

#include <algorithm>
#include <utility>

// Marks an undo or redo pass, and ends it also when an action throws.
class CUndoManager::PassScope {
public:
    explicit PassScope(CUndoManager& history) : m_history(history) { m_history.m_bInPass = true; }
    ~PassScope() { m_history.EndPass(); }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    CUndoManager& m_history;
};

CUndoManager::CUndoManager() : CUndoManager(GetAppState().m_nUndoDepth) {}

CUndoManager::CUndoManager(int limit) : m_nLimit(std::max(limit, 0)) {}

CUndoManager::~CUndoManager()
{
    m_bInPass = false;
    Clear();
}

bool CUndoManager::AddAction(std::unique_ptr<CUndoAction> action)
{
    if (!action || m_bInPass)
        return false;
    if (m_bNoStepOpen) {
        // A new command: what was undone is set aside, to go when the step
        // is recorded.
        while (int(m_steps.size()) > m_nCurrent) {
            m_setAside.push_front(std::move(m_steps.back()));
            m_steps.pop_back();
        }
        m_steps.push_back(std::make_unique<CUndoStep>());
        m_bNoStepOpen = false;
    }
    m_steps[size_t(m_nCurrent)]->AddAction(std::move(action));
    return true;
}

bool CUndoManager::CloseStep(const std::string& name)
{
    if (m_bNoStepOpen || m_bInPass)
        return false;
    CUndoStep& step = *m_steps[size_t(m_nCurrent)];
    if (step.IsEmpty())
        return false;
    if (step.ChangesNothing()) {
        // The document is as the step found it: what was redoable still
        // follows from it.
        m_steps.pop_back();
        while (!m_setAside.empty()) {
            m_steps.push_back(std::move(m_setAside.front()));
            m_setAside.pop_front();
        }
        m_bNoStepOpen = true;
        ApplyLimit();
        return false;
    }
    DropSetAside();
    step.SetName(name);
    ++m_nCurrent;
    if (m_nCurrent > m_nLimit)
        DropOldest(1);
    m_bNoStepOpen = true;
    return true;
}

bool CUndoManager::Undo(ScoreAddress& cursor)
{
    if (!m_bNoStepOpen || m_bInPass || m_nCurrent <= 0)
        return false;
    --m_nCurrent;
    const PassScope pass(*this);
    m_steps[size_t(m_nCurrent)]->Undo(cursor);
    return true;
}

bool CUndoManager::Redo(ScoreAddress& cursor)
{
    if (!m_bNoStepOpen || m_bInPass || m_nCurrent >= int(m_steps.size()))
        return false;
    const PassScope pass(*this);
    m_steps[size_t(m_nCurrent)]->Redo(cursor);
    ++m_nCurrent;
    return true;
}

void CUndoManager::EndPass()
{
    m_bInPass = false;
    if (std::exchange(m_bClearPending, false))
        Clear();
    if (std::exchange(m_bLimitPending, false))
        ApplyLimit();
}

void CUndoManager::Clear()
{
    if (m_bInPass) {
        m_bClearPending = true;
        return;
    }
    // Newest first: a later step may hold what an earlier one refers to.
    DropSetAside();
    while (!m_steps.empty())
        m_steps.pop_back();
    m_nCurrent = 0;
    m_bNoStepOpen = true;
    m_nDropped = 0;
}

void CUndoManager::SetLimit(int limit)
{
    m_nLimit = std::max(limit, 0);
    if (m_bInPass)
        m_bLimitPending = true;
    else
        ApplyLimit();
}

void CUndoManager::ApplyLimit()
{
    // The open step is not counted: the limit applies when it is closed.
    const int closed = int(m_steps.size()) - (m_bNoStepOpen ? 0 : 1);
    int surplus = closed - m_nLimit;
    if (surplus <= 0)
        return;
    const int fromFront = std::min(surplus, int(m_nCurrent));
    DropOldest(fromFront);
    surplus -= fromFront;
    // Only redoable steps are left to go, and none of them while a step is
    // open (they are set aside until it closes). The newest go first, so every remaining
    // redo step still follows the state it was made from.
    while (m_bNoStepOpen && surplus-- > 0 && int(m_steps.size()) > m_nCurrent)
        m_steps.pop_back();
}

void CUndoManager::DropSetAside()
{
    // Newest first, as in Clear.
    while (!m_setAside.empty())
        m_setAside.pop_back();
}

void CUndoManager::DropOldest(int count)
{
    for (int i = 0; i < count && !m_steps.empty(); ++i) {
        m_steps.pop_front();
        --m_nCurrent;
        ++m_nDropped;
    }
}

int CUndoManager::GetUndoCount() const
{
    return std::max(int(m_nCurrent), 0);
}

int CUndoManager::GetRedoCount() const
{
    if (!m_bNoStepOpen)
        return 0;
    return int(m_steps.size()) - std::max(int(m_nCurrent), 0);
}

bool CUndoManager::GetUndoName(std::string& name) const
{
    return GetUndoNameAt(0, name);
}

bool CUndoManager::GetUndoNameAt(int i, std::string& name) const
{
    name.clear();
    if (i < 0)
        return false;
    return NameOf(m_nCurrent - i - 1, name);
}

bool CUndoManager::GetRedoName(std::string& name) const
{
    return GetRedoNameAt(0, name);
}

bool CUndoManager::GetRedoNameAt(int i, std::string& name) const
{
    name.clear();
    if (i < 0 || !m_bNoStepOpen)
        return false;
    return NameOf(m_nCurrent + i, name);
}

bool CUndoManager::NameOf(int index, std::string& name) const
{
    if (index < 0 || index >= int(m_steps.size()))
        return false;
    name = m_steps[size_t(index)]->GetName();
    return true;
}
