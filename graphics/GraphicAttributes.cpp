#include "graphics/GraphicAttributes.h"

#include "platform/archive/Archive.h"

void CGraphicAttributes::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const uint8_t bytes[4] = {m_nHorzRef, m_nVertRef, m_nMinDistance, m_bFlags};
        ar.Write(bytes, sizeof bytes);
    } else {
        uint8_t bytes[4];
        ar.Read(bytes, sizeof bytes);
        m_nHorzRef = bytes[0];
        m_nVertRef = bytes[1];
        m_nMinDistance = bytes[2];
        m_bFlags = bytes[3];
    }
}
