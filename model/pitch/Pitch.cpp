#include "model/pitch/Pitch.h"

#include <cstdlib>

void CPitch::MoveByFifths(int n)
{
    for (; n > 0; --n) {
        if (FloorMod(m_step, 7) == 6)  // B: its fifth is F sharp
            ++m_alteration;
        m_step += 4;
    }
    for (; n < 0; ++n) {
        if (FloorMod(m_step, 7) == 3)  // F: its fifth below is B flat
            --m_alteration;
        m_step -= 4;
    }
}

void CPitch::SetFromFifths(int n)
{
    int a = std::abs(n);
    m_step = (4 * a) % 7;
    m_alteration = a >= 6 ? 1 : 0;
    if (n < 0) {
        m_step = -m_step;
        m_alteration = -m_alteration;
    }
}
