#include "graphics/TransposingObject.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicNesting.h"
#include "graphics/GraphicObjectList.h"
#include "model/codings/ArchiveField.h"
#include "platform/archive/Archive.h"

#include <string>

void CTransposingObject::Serialize(CArchive& ar)
{
    CGraphicObject::Serialize(ar);
    CArchiveField f;
    f(m_point).SerializePoint(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(uint8_t(StoredCount()));
        // The list record of the stored slots, written from the slots
        // themselves (a list would own them).
        uint32_t n = uint32_t(StoredCount());
        CArchiveField(n).WriteCount(ar);
        CGroupObject placeholder;
        for (int i = 0; i < StoredCount(); ++i) {
            CGraphicObject* variant = m_variants[size_t(FirstStoredSlot() + i)].get();
            if (!variant)
                variant = &placeholder;
            ar.WriteByte(uint8_t(variant->GetType()));
            variant->Serialize(ar);
        }
        f(m_nStep).SerializeSigned(ar);
        return;
    }

    const uint8_t count = ar.ReadByte();
    const bool chromatic = count == ChromaticCount;
    CGraphicObjectList list;
    {
        const CGraphicNestingGuard nesting;
        list.Serialize(ar, nullptr);
    }
    const int expected = chromatic ? ChromaticCount : SlotCount;
    if (list.GetCount() != expected)
        ThrowFormatError("transposing object with " + std::to_string(list.GetCount()) + " variants");
    f(m_nStep).SerializeSigned(ar);

    m_bChromatic = chromatic ? 1 : 0;
    for (auto& variant : m_variants)
        variant.reset();
    const int first = FirstStoredSlot();
    for (int i = expected - 1; i >= 0; --i)
        m_variants[size_t(first + i)].reset(list.RemoveAt(i));
    m_pOwner = nullptr;
}

CGraphicObject* CTransposingObject::Clone() const
{
    auto* copy = new CTransposingObject(m_pOwner);
    copy->m_attributes = m_attributes;
    copy->m_nStep = m_nStep;
    copy->m_wFlags = m_wFlags;
    copy->m_bChromatic = m_bChromatic;
    copy->m_point = m_point;
    for (size_t i = 0; i < m_variants.size(); ++i)
        if (m_variants[i])
            copy->m_variants[i].reset(m_variants[i]->Clone());
    return copy;
}

int CTransposingObject::GetType() const
{
    return graphicTransposing;
}

void CTransposingObject::SetOwner(CVoiceItem* owner)
{
    CGraphicObject::SetOwner(owner);
    for (auto& variant : m_variants)
        if (variant)
            variant->SetOwner(owner);
}

CGraphicObject* CTransposingObject::GetVariant(int slot) const
{
    return slot >= 0 && slot < SlotCount ? m_variants[size_t(slot)].get() : nullptr;
}

void CTransposingObject::SetVariant(int slot, CGraphicObject* object)
{
    std::unique_ptr<CGraphicObject> taken(object);
    if (slot < 0 || slot >= SlotCount)
        return;
    if (taken)
        taken->SetOwner(m_pOwner);
    m_variants[size_t(slot)] = std::move(taken);
}

bool CTransposingObject::Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride)
{
    if (CGraphicObject* variant = GetCurrentVariant())
        variant->Draw(dc, mapping, positionOverride);
    return true;
}

CGraphicTracker* CTransposingObject::CreateTracker()
{
    auto* tracker = new CTransposingTracker;
    tracker->Attach(this);
    return tracker;
}

CRect CTransposingObject::GetRect() const
{
    if (const CGraphicObject* variant = GetCurrentVariant())
        return variant->GetRect();
    const CPoint a = GetAnchorPoint(false);
    return CRect(a.x, a.y, a.x, a.y);
}

CRect CTransposingObject::GetBoundsRect(const CViewMapping& /*mapping*/) const
{
    return GetRect();
}

bool CTransposingObject::ApplyTracker(CGraphicTracker& tracker)
{
    const CSize d = tracker.GetDragOffset();
    Offset(d.cx, d.cy);
    return true;
}

void CTransposingObject::Offset(int dx, int dy)
{
    for (auto& variant : m_variants)
        if (variant)
            variant->Offset(dx, dy);
}
