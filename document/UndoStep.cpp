#include "document/UndoStep.h"

CUndoStep::~CUndoStep()
{
    // Actions may hold parts of the score that later actions refer to, so
    // they go in the order they were made, not in whatever order the vector
    // would pick.
    for (auto& action : m_actions)
        action.reset();
}

void CUndoStep::AddAction(std::unique_ptr<CUndoAction> action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

void CUndoStep::Undo(ScoreAddress& cursor)
{
    for (size_t i = m_actions.size(); i-- > 0;)
        m_actions[i]->Undo(cursor, i == 0);
}

void CUndoStep::Redo(ScoreAddress& cursor)
{
    const size_t count = m_actions.size();
    for (size_t i = 0; i < count; ++i)
        m_actions[i]->Redo(cursor, i + 1 == count);
}

bool CUndoStep::ChangesNothing() const
{
    for (const auto& action : m_actions)
        if (!action->ChangesNothing())
            return false;
    return true;
}
