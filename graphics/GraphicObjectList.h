#pragma once
// An ordered list of graphic objects: those attached to one note or rest
// element, the page-level objects of the page anchor, the gallery, and the
// members of a group. The order is the drawing order, first drawn first,
// so later objects cover earlier ones.
//
// The list owns its objects: deleting the list (or DeleteAll) deletes them,
// and Remove/RemoveAt hand an object back without deleting it. Holders
// therefore delete only the list.
#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

class CArchive;
class CDC;
class CGraphicObject;
class CViewMapping;
class CVoiceItem;

// Makes an empty object of a type code, without owner. The score's factory
// is CreateGraphicObject; readers of other collections may pass their own.
using GraphicObjectMaker = CGraphicObject* (*)(int type);

class CGraphicObjectList {
public:
    // Page number that lets every object through the page filter.
    static constexpr int32_t AnyPage = INT32_MIN;
    // Layers.
    static constexpr int LayerFront = 0;
    static constexpr int LayerBehind = 1;
    // Bytes a stored object takes at least: its type byte and base record.
    static constexpr size_t MinStoredObjectBytes = 1 + 7;

    CGraphicObjectList() = default;
    CGraphicObjectList(const CGraphicObjectList&) = delete;
    CGraphicObjectList& operator=(const CGraphicObjectList&) = delete;
    ~CGraphicObjectList();

    int GetCount() const { return int(m_objects.size()); }
    bool IsEmpty() const { return m_objects.empty(); }
    // Null outside 0 ... count - 1.
    CGraphicObject* GetAt(int index) const;
    const std::vector<CGraphicObject*>& GetObjects() const { return m_objects; }
    int IndexOf(const CGraphicObject* object) const;

    // Appends; answers the index.
    int Add(CGraphicObject* object);
    // Inserts before index (negative or past the end appends); answers the
    // index used.
    int InsertAt(int index, CGraphicObject* object);
    // Takes the object out without deleting it; null outside the list.
    CGraphicObject* RemoveAt(int index);
    bool Remove(CGraphicObject* object);
    // Deletes every object and empties the list.
    void DeleteAll();
    // Gives every object the owner.
    void SetOwner(CVoiceItem* owner);

    // A new list of the clones of the objects, in order; the clones keep
    // the originals' owner.
    CGraphicObjectList* Clone() const;
    // The same, the clones hanging on the given owner (an element's copy).
    CGraphicObjectList* CloneFor(CVoiceItem* owner) const;

    // The list record: the count, compact unsigned; then per object its
    // type byte and record. Loaded objects get the owner. A type code the
    // factory cannot make, a count the rest of the stream cannot hold, or a
    // damaged object record raises the archive's error; the list is then
    // unchanged. A successful load replaces (and deletes) the objects the
    // list held.
    void Serialize(CArchive& ar, CVoiceItem* owner);
    void Serialize(CArchive& ar, CVoiceItem* owner, GraphicObjectMaker maker);

    // Draws the objects of one layer (LayerBehind or LayerFront) in list
    // order. Page (1-based, or AnyPage) filters by the objects' page bits.
    // A stem filter of 0 draws every object with the override; +1 (stem
    // up) or -1 (stem down) draws, with no override, the objects visible
    // in that stem direction and in the stem mode of the owner's voice.
    // Answers the number of objects in the list.
    int Draw(CDC& dc, const CViewMapping& mapping, int layer, const CPoint* positionOverride, int page,
             int stemFilter) const;
    // Whether the object passes the stem and voice filter.
    static bool PassesStemFilter(const CGraphicObject& object, int stemFilter);

    // Stacking within the layer of the object at index: code 1 the next
    // object of that layer, 2 the last, -1 the previous, -2 the first, any
    // other code the index itself. Where no next or previous one exists,
    // the index itself.
    int FindInLayer(int index, int code) const;
    // Swaps the object at index with the one FindInLayer(index, code)
    // finds; false when that is its own place.
    bool MoveInLayer(int index, int code);

private:
    std::vector<CGraphicObject*> m_objects;
};
