// Picking a graphic object of a voice: the order follows what covers what
// on screen, so the object the user sees on top is found first.
#include "model/containers/Voice.h"

#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/elements/DurationItem.h"
#include "model/elements/VoiceItem.h"

namespace {

CGraphicObject* HitLayer(const CGraphicObjectList& list, int layer, CPoint devicePoint,
                         const CViewMapping& mapping, int page)
{
    const auto& objects = list.GetObjects();
    for (size_t k = objects.size(); k-- > 0;) {
        CGraphicObject* object = objects[k];
        if (!object || object->GetLayer() != layer)
            continue;
        if (page != CGraphicObjectList::AnyPage && !object->IsVisibleOnPage(page))
            continue;
        if (object->HitTest(devicePoint, mapping))
            return object;
    }
    return nullptr;
}

}  // namespace

CGraphicObject* CVoice::HitTestGraphics(CPoint devicePoint, const CViewMapping& mapping, int page) const
{
    for (const CVoiceItem* element : m_elements) {
        if (!element || !element->IsNoteOrRest())
            continue;
        const CGraphicObjectList* list = static_cast<const CDurationItem*>(element)->GetGraphics();
        if (!list || list->IsEmpty())
            continue;
        if (CGraphicObject* hit = HitLayer(*list, CGraphicObjectList::LayerFront, devicePoint, mapping, page))
            return hit;
        if (CGraphicObject* hit = HitLayer(*list, CGraphicObjectList::LayerBehind, devicePoint, mapping, page))
            return hit;
    }
    return nullptr;
}
