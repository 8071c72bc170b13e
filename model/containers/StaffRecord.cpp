// The staff record of the score format.
#include "model/codings/ArchiveField.h"
#include "model/containers/RecordBlocks.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/templates/TemplateSystem.h"
#include "platform/archive/Archive.h"

#include <memory>

void CStaff::Serialize(CArchive& ar)
{
    CArchiveField f;
    if (ar.IsStoring()) {
        ar.WriteByte(LeadByte);
        ar.WriteByte(uint8_t(m_meter.GetNumerator()));
        ar.WriteByte(uint8_t(m_meter.GetLog2() + 1));
        ar.WriteByte(m_nTemplateIndex);
        int32_t above = m_nExtraAbove, below = m_nExtraBelow;
        f(above).WriteSigned(ar);
        f(below).WriteSigned(ar);
        f(m_color).WriteColor(ar);
        SerializeEmptyExtensionBlock(ar);
        int32_t count = GetVoiceCount();
        f(count).WriteCompact(ar);
        for (CVoice* voice : m_voices)
            voice->Serialize(ar);
        return;
    }

    ar.ReadByte();  // the lead byte, not checked
    const uint8_t numerator = ar.ReadByte();
    const uint8_t log2 = ar.ReadByte();
    const uint8_t templateIndex = ar.ReadByte();
    // The index names a stave template of the score; past the count it
    // would name none.
    if (templateIndex >= GetTemplateSystem().GetCount())
        ThrowFormatError("stave template index out of range");
    int32_t above = 0, below = 0;
    f(above).ReadSigned(ar);
    f(below).ReadSigned(ar);
    COLORREF color = 0;
    f(color).ReadColor(ar);
    SerializeEmptyExtensionBlock(ar);
    const uint32_t count = ReadBoundedCount(ar, 1);

    // The settings first: the voices may read their context from the staff.
    // A voice that fails to read puts them back.
    const CMeter oldMeter = m_meter;
    const uint8_t oldIndex = m_nTemplateIndex;
    const int oldAbove = m_nExtraAbove, oldBelow = m_nExtraBelow;
    const COLORREF oldColor = m_color;
    m_meter = CMeter(numerator, int(log2) - 1);
    m_nTemplateIndex = templateIndex;
    m_nExtraAbove = above;
    m_nExtraBelow = below;
    m_color = color;

    std::vector<std::unique_ptr<CVoice>> voices;
    voices.reserve(count);
    try {
        for (uint32_t i = 0; i < count; ++i) {
            voices.push_back(std::make_unique<CVoice>(this));
            voices.back()->Serialize(ar);
        }
    } catch (...) {
        m_meter = oldMeter;
        m_nTemplateIndex = oldIndex;
        m_nExtraAbove = oldAbove;
        m_nExtraBelow = oldBelow;
        m_color = oldColor;
        throw;
    }
    // Editing, hit testing and drawing all expect a first voice.
    if (voices.empty())
        voices.push_back(std::make_unique<CVoice>(this));
    DeleteVoices();
    for (auto& voice : voices)
        m_voices.push_back(voice.release());
    if (m_nCurrentVoice >= GetVoiceCount())
        m_nCurrentVoice = 0;
}
