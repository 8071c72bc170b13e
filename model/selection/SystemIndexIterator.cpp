/*
 * Counts a system index from the selection's earlier address to its later one, both included. The
 * end test also reads the current system count, so the walk stops where the score does.
 */
#include "model/selection/SystemIndexIterator.h"

#include "model/selection/ScoreSystems.h"
#include "model/selection/Selection.h"

#include <algorithm>

void CSystemIndexIterator::Init(const CScoreSystems& score, const CSelection& selection)
{
    m_pScore = &score;
    m_nFirst = std::max(selection.GetFirst().system, 0);
    m_nLast = selection.GetLast().system;
    Reset();
}

bool CSystemIndexIterator::IsAtEnd() const
{
    return !m_pScore || m_nCurrent > m_nLast || m_nCurrent >= m_pScore->GetSystemCount();
}

CSystem* CSystemIndexIterator::GetSystem() const
{
    return IsAtEnd() ? nullptr : m_pScore->GetSystem(m_nCurrent);
}
