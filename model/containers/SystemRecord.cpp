// The system record of the score format.
#include "model/codings/ArchiveField.h"
#include "model/containers/RecordBlocks.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/templates/TemplateSystem.h"
#include "platform/archive/Archive.h"

#include <memory>

// Stores or loads the system through the same archive, so the order of fields in the two branches
// must stay in step. Loading gathers everything in locals first and assigns the members at the
// end. Page, y offset, line width and the bar counts are not part of the record.
void CSystem::Serialize(CArchive& ar)
{
    CArchiveField f;
    int32_t correction = m_nBarCorrection;
    if (ar.IsStoring()) {
        ar.WriteByte(LeadByte);
        f(correction).WriteSigned(ar);
        ar.WriteByte(m_nResetNumbering);
        ar.WriteByte(m_nLeftMargin);
        ar.WriteByte(uint8_t(m_nBeamGrouping));
        uint32_t tempo = uint32_t(m_nTempo);
        f(tempo).WriteCount(ar);
        f(m_color).WriteColor(ar);
        SerializeEmptyExtensionBlock(ar);
        // The mask keeps passing states, such as a pending format, out of the record.
        ar.WriteByte(uint8_t(m_nFlags & StoredFlags));
        int32_t count = GetStaffCount();
        f(count).WriteCompact(ar);
        for (CStaff* staff : m_staves)
            staff->Serialize(ar);
        return;
    }

    ar.ReadByte();  // the lead byte, not checked
    f(correction).ReadSigned(ar);
    const uint8_t reset = ar.ReadByte();
    const uint8_t margin = ar.ReadByte();
    // These three start from the present values because each revision carries only some of them;
    // what the record lacks stays as it was.
    int beamGrouping = m_nBeamGrouping;
    int tempo = m_nTempo;
    int32_t xOffset = m_nXOffset;
    if (ar.Context().fileRevision >= 1) {
        beamGrouping = ar.ReadByte();
        uint32_t t = 0;
        f(t).ReadCompact(ar);
        tempo = int(t);
    } else {
        // Revision 0 kept the indent here; grouping and tempo came with the
        // template system and are set by the file reader.
        f(xOffset).ReadSigned(ar);
    }
    COLORREF color = 0;
    f(color).ReadColor(ar);
    SerializeEmptyExtensionBlock(ar);
    const uint8_t flags = ar.ReadByte();
    const uint32_t count = ReadBoundedCount(ar, 1);

    // The unique pointers free the staves read so far if a later read throws; until the end the
    // system keeps its old staves.
    std::vector<std::unique_ptr<CStaff>> staves;
    staves.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Each staff gets its owning system before it reads its own record.
        staves.push_back(std::make_unique<CStaff>(this));
        staves.back()->Serialize(ar);
    }

    // Only a record read to its end changes the system.
    m_nBarCorrection = correction;
    m_nResetNumbering = reset;
    m_nLeftMargin = margin;
    m_nBeamGrouping = beamGrouping;
    m_nTempo = tempo;
    m_nXOffset = xOffset;
    m_color = color;
    // Bits outside StoredFlags survive loading: flags 0x51 with a stored byte 0x0A give 0x41 |
    // 0x0A = 0x4B.
    m_nFlags = (m_nFlags & ~StoredFlags) | (flags & StoredFlags);
    DeleteStaves();
    for (auto& staff : staves)
        m_staves.push_back(staff.release());
}
