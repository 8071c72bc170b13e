#include "graphics/GraphicObjectList.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"
#include "model/codings/ArchiveField.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/VoiceItem.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <memory>
#include <string>

CGraphicObjectList::~CGraphicObjectList()
{
    DeleteAll();
}

CGraphicObject* CGraphicObjectList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_objects[size_t(index)] : nullptr;
}

int CGraphicObjectList::IndexOf(const CGraphicObject* object) const
{
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? -1 : int(it - m_objects.begin());
}

int CGraphicObjectList::Add(CGraphicObject* object)
{
    m_objects.push_back(object);
    return GetCount() - 1;
}

int CGraphicObjectList::InsertAt(int index, CGraphicObject* object)
{
    if (index < 0 || index >= GetCount())
        return Add(object);
    m_objects.insert(m_objects.begin() + index, object);
    return index;
}

CGraphicObject* CGraphicObjectList::RemoveAt(int index)
{
    CGraphicObject* object = GetAt(index);
    if (object)
        m_objects.erase(m_objects.begin() + index);
    return object;
}

bool CGraphicObjectList::Remove(CGraphicObject* object)
{
    return RemoveAt(IndexOf(object)) != nullptr;
}

void CGraphicObjectList::DeleteAll()
{
    std::vector<CGraphicObject*> objects;
    objects.swap(m_objects);
    for (CGraphicObject* object : objects)
        delete object;
}

void CGraphicObjectList::SetOwner(CVoiceItem* owner)
{
    for (CGraphicObject* object : m_objects)
        object->SetOwner(owner);
}

CGraphicObjectList* CGraphicObjectList::Clone() const
{
    auto list = std::make_unique<CGraphicObjectList>();
    list->m_objects.reserve(m_objects.size());
    for (const CGraphicObject* object : m_objects)
        list->m_objects.push_back(object->Clone());
    return list.release();
}

CGraphicObjectList* CGraphicObjectList::CloneFor(CVoiceItem* owner) const
{
    CGraphicObjectList* list = Clone();
    list->SetOwner(owner);
    return list;
}

void CGraphicObjectList::Serialize(CArchive& ar, CVoiceItem* owner)
{
    Serialize(ar, owner, &CreateGraphicObject);
}

void CGraphicObjectList::Serialize(CArchive& ar, CVoiceItem* owner, GraphicObjectMaker maker)
{
    if (ar.IsStoring()) {
        uint32_t count = uint32_t(m_objects.size());
        CArchiveField(count).WriteCount(ar);
        for (CGraphicObject* object : m_objects) {
            ar.WriteByte(uint8_t(object->GetType()));
            object->Serialize(ar);
        }
        return;
    }

    // Every object takes at least its type byte and base record, so a
    // count the stream cannot hold is refused before anything is made.
    const uint32_t count = ReadBoundedCount(ar, MinStoredObjectBytes);
    CGraphicObjectList loaded;
    loaded.m_objects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t type = ar.ReadByte();
        // An object record has no length, so an object that cannot be made
        // cannot be skipped: the rest of the stream is unreadable.
        std::unique_ptr<CGraphicObject> object(type < GraphicTypeCount ? maker(type) : nullptr);
        if (!object)
            ThrowFormatError("unknown graphic object type " + std::to_string(type));
        object->Serialize(ar);
        object->SetOwner(owner);
        loaded.m_objects.push_back(object.release());
    }
    m_objects.swap(loaded.m_objects);
    // The previous objects leave with the temporary list.
}

bool CGraphicObjectList::PassesStemFilter(const CGraphicObject& object, int stemFilter)
{
    if (stemFilter == 0)
        return true;
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    if (attributes.IsVisibleEverywhere())
        return true;
    const uint8_t flags = attributes.m_bFlags;
    const bool stemOk = (stemFilter > 0 && (flags & CGraphicAttributes::VisibleStemUp)) ||
                        (stemFilter < 0 && (flags & CGraphicAttributes::VisibleStemDown));
    if (!stemOk)
        return false;
    const CVoiceItem* owner = object.GetOwner();
    const int mode = owner ? GetItemEnvironment().GetStemMode(owner->GetOwner()) : 0;
    return (mode > 0 && (flags & CGraphicAttributes::VisibleUpperVoice)) ||
           (mode == 0 && (flags & CGraphicAttributes::VisibleMainVoice)) ||
           (mode < 0 && (flags & CGraphicAttributes::VisibleLowerVoice));
}

int CGraphicObjectList::Draw(CDC& dc, const CViewMapping& mapping, int layer, const CPoint* positionOverride,
                             int page, int stemFilter) const
{
    // Drawing must not change the list, but an object's drawing may reach
    // back into it (a group's members); walk by index.
    for (int i = 0; i < GetCount(); ++i) {
        CGraphicObject* object = m_objects[size_t(i)];
        if (page != AnyPage && !object->IsVisibleOnPage(page))
            continue;
        if (object->GetLayer() != (layer ? 1 : 0))
            continue;
        if (stemFilter == 0)
            object->Draw(dc, mapping, positionOverride);
        else if (PassesStemFilter(*object, stemFilter))
            object->Draw(dc, mapping, nullptr);
    }
    return GetCount();
}

int CGraphicObjectList::FindInLayer(int index, int code) const
{
    const CGraphicObject* self = GetAt(index);
    if (!self)
        return index;
    const int layer = self->GetLayer();
    const auto sameLayer = [&](int i) { return m_objects[size_t(i)]->GetLayer() == layer; };
    switch (code) {
    case 1:
        for (int i = index + 1; i < GetCount(); ++i)
            if (sameLayer(i))
                return i;
        return index;
    case -1:
        for (int i = index - 1; i >= 0; --i)
            if (sameLayer(i))
                return i;
        return index;
    case 2:
        for (int i = GetCount() - 1; i >= 0; --i)
            if (sameLayer(i))
                return i;
        return index;
    case -2:
        for (int i = 0; i < GetCount(); ++i)
            if (sameLayer(i))
                return i;
        return index;
    default:
        return index;
    }
}

bool CGraphicObjectList::MoveInLayer(int index, int code)
{
    if (!GetAt(index))
        return false;
    const int other = FindInLayer(index, code);
    if (other == index)
        return false;
    std::swap(m_objects[size_t(index)], m_objects[size_t(other)]);
    return true;
}
