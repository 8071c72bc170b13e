#pragma once
// Walks the systems from the earlier to the later system index of a
// selection, for the commands that format whole systems.
//   CSystemIndexIterator it;
//   for (it.Init(score, selection); !it.IsAtEnd(); it.Next())
//       use(it.GetSystem());
class CScoreSystems;
class CSelection;
class CSystem;

class CSystemIndexIterator {
public:
    CSystemIndexIterator() = default;

    void Init(const CScoreSystems& score, const CSelection& selection);
    void Reset() { m_nCurrent = m_nFirst; }
    void Next() { ++m_nCurrent; }
    // Null at the end.
    CSystem* GetSystem() const;
    // Also at the end past the score's last system.
    bool IsAtEnd() const;

    int GetIndex() const { return m_nCurrent; }
    int GetFirst() const { return m_nFirst; }
    int GetLast() const { return m_nLast; }

private:
    const CScoreSystems* m_pScore = nullptr;
    int m_nFirst = 0;
    int m_nLast = -1;
    int m_nCurrent = 0;
};
