#include "model/elements/LyricSyllable.h"

#include "model/codings/ArchiveField.h"
#include "platform/archive/Archive.h"

void CLyricSyllable::Write(CArchive& ar) const
{
    const uint8_t flags = uint8_t((m_bAlignLeft ? 0x01 : 0) | (m_bExtender ? 0x02 : 0) | (m_bHyphen ? 0x04 : 0)
                                  | (m_strLabel.empty() ? 0 : 0x08) | (m_strSyllable.empty() ? 0 : 0x10));
    ar.WriteByte(flags);
    CArchiveField f;
    if (!m_strLabel.empty())
        f(const_cast<std::string&>(m_strLabel)).WriteString(ar);
    if (!m_strSyllable.empty())
        f(const_cast<std::string&>(m_strSyllable)).WriteString(ar);
}

void CLyricSyllable::Read(CArchive& ar)
{
    const uint8_t flags = ar.ReadByte();
    m_bAlignLeft = flags & 0x01 ? 1 : 0;
    m_bExtender = flags & 0x02 ? 1 : 0;
    m_bHyphen = flags & 0x04 ? 1 : 0;
    m_strLabel.clear();
    m_strSyllable.clear();
    CArchiveField f;
    if (flags & 0x08)
        f(m_strLabel).ReadString(ar);
    if (flags & 0x10)
        f(m_strSyllable).ReadString(ar);
}
