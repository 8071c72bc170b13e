#include "model/elements/VoiceItem.h"

#include "model/codings/ArchiveField.h"
#include "model/elements/ItemEnvironment.h"
#include "platform/archive/Archive.h"

#include <algorithm>

CVoiceItem::~CVoiceItem()
{
    DeleteAttachedChain();
}

void CVoiceItem::Serialize(CArchive& ar)
{
    ArchiveContext& context = ar.Context();
    // A page anchor stores its chord record without a head.
    if (context.skipExtensionBlock)
        return;
    if (context.fileRevision < 2)
        return;

    std::vector<uint8_t>& block = context.elementExtension;
    if (ar.IsStoring()) {
        // Only a chord builds a block before its head; anything else left
        // behind must not reach this record.
        if (!IsChord())
            block.clear();
        uint32_t length = uint32_t(block.size());
        CArchiveField(length).WriteCount(ar);
        if (length)
            ar.Write(block.data(), length);
        block.clear();
    } else {
        // The stream owns a growable block, so any length the stream holds
        // is read in full; a length past the end of the stream is damage.
        const uint32_t length = ReadBoundedCount(ar, 1);
        block.resize(length);
        if (length)
            ar.Read(block.data(), length);
        // Only a chord reads entries from the block (after its record).
        if (!IsChord())
            block.clear();
    }
}

CPoint CVoiceItem::GetAttachPoint(int /*kind*/, int /*side*/) const
{
    return CPoint(0, 0);
}

int CVoiceItem::GetX(bool /*withOffset*/) const
{
    return m_x;
}

CDuration CVoiceItem::GetDuration() const
{
    return CDuration();
}

void CVoiceItem::SetOwner(CVoice* voice)
{
    for (CVoiceItem* item = this; item; item = item->m_pAttached)
        item->m_pOwner = voice;
}

void CVoiceItem::SetAttachedItem(CVoiceItem* item)
{
    if (item == m_pAttached)
        return;
    DeleteAttachedChain();
    m_pAttached = item;
    if (item)
        item->SetOwner(m_pOwner);
}

CVoiceItem* CVoiceItem::DetachAttachedItem()
{
    CVoiceItem* item = m_pAttached;
    m_pAttached = nullptr;
    return item;
}

void CVoiceItem::DeleteAttachedChain()
{
    // The attached element deletes its own chain in its destructor.
    CVoiceItem* item = m_pAttached;
    m_pAttached = nullptr;
    delete item;
}

CPoint CVoiceItem::GetPosition() const
{
    const CPoint origin = GetStaffOrigin();
    return CPoint(GetX(false) + origin.x, origin.y);
}

CRect CVoiceItem::GetBoundingRect() const
{
    const CPoint p = GetPosition();
    const int s = GetStaffSpace();
    const int left = std::max(GetLeftSpace(), GetLeftExtent());
    const int right = std::max(GetRightSpace(), GetRightExtent());
    return CRect(p.x - left, p.y - 3 * s, p.x + right, p.y + 3 * s);
}

int CVoiceItem::GetVoiceIndex() const
{
    return GetItemEnvironment().GetVoiceIndex(m_pOwner);
}

int CVoiceItem::GetStaffSpace() const
{
    return GetItemEnvironment().GetStaffSpace(m_pOwner);
}

CPoint CVoiceItem::GetStaffOrigin() const
{
    return GetItemEnvironment().GetStaffOrigin(m_pOwner);
}

void CVoiceItem::CopyBaseTo(CVoiceItem& target) const
{
    target.m_x = m_x;
    target.m_pOwner = m_pOwner;
    target.m_start = m_start;
    target.m_clef = m_clef;
    target.m_key = m_key;
    target.m_meter = m_meter;
    target.m_color = m_color;
    target.DeleteAttachedChain();
    if (m_pAttached) {
        target.m_pAttached = m_pAttached->Clone();
        target.m_pAttached->SetOwner(m_pOwner);
    }
}
