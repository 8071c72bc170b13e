#include "model/templates/InstrumentSet.h"

bool CInstrumentSet::Insert(int program)
{
    if (m_nCount >= Capacity)
        return false;
    int at = 0;
    while (at < m_nCount && m_nValues[at] < program)
        ++at;
    if (at < m_nCount && m_nValues[at] == program)
        return true;
    for (int i = m_nCount; i > at; --i)
        m_nValues[i] = m_nValues[i - 1];
    m_nValues[at] = program;
    ++m_nCount;
    return true;
}
