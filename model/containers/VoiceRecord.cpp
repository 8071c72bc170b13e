// The voice record and the element list of the score format, also used by
// the clipboard and the undo snapshots for ranges of elements.
#include "model/containers/Voice.h"

#include "model/codings/ArchiveField.h"
#include "model/containers/RecordBlocks.h"
#include "model/elements/VoiceItem.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <memory>

void CVoice::SerializeHeader(CArchive& ar)
{
    CArchiveField f;
    uint8_t lead = LeadByte;
    f(lead).SerializeByte(ar);  // not checked: older writers put anything here
    f(m_nLyricBaseline).SerializeByte(ar);
    f(m_nVerseDistance).SerializeByte(ar);
    m_lyricsFont.Serialize(ar);
    f(m_nStemMode).SerializeByte(ar);
    SerializeEmptyExtensionBlock(ar);
}

void CVoice::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring())
        WriteElements(ar, 0, -1);
    else
        ReadElements(ar, 0);
}

void CVoice::WriteElements(CArchive& ar, int first, int end) const
{
    const int count = GetCount();
    if (end < 0 || end > count)
        end = count;
    first = std::clamp(first, 0, end);
    uint32_t n = uint32_t(end - first);
    CArchiveField(n).WriteCount(ar);
    for (int i = first; i < end; ++i) {
        CVoiceItem* element = m_elements[size_t(i)];
        ar.WriteByte(uint8_t(element->GetType()));
        element->Serialize(ar);
    }
}

int CVoice::ReadElements(CArchive& ar, int index)
{
    // Every element takes at least its type byte.
    const uint32_t n = ReadBoundedCount(ar, 1);
    std::vector<std::unique_ptr<CVoiceItem>> read;
    read.reserve(n);
    for (uint32_t k = 0; k < n; ++k) {
        const uint8_t type = ar.ReadByte();
        // Bar markers are computed, never stored: a type the factory does
        // not make means the bytes are not an element list.
        std::unique_ptr<CVoiceItem> element(CreateVoiceItem(type));
        if (!element)
            ThrowFormatError("unknown element type");
        Adopt(element.get());
        element->Serialize(ar);
        // The record may have hung a computed item on the element.
        Adopt(element.get());
        read.push_back(std::move(element));
    }
    index = std::clamp(index, 0, GetCount());
    m_elements.reserve(m_elements.size() + read.size());
    m_elements.insert(m_elements.begin() + index, read.size(), nullptr);
    for (size_t k = 0; k < read.size(); ++k)
        m_elements[size_t(index) + k] = read[k].release();
    return int(n);
}
