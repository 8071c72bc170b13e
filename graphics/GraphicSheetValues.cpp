#include "graphics/GraphicSheetValues.h"

#include "graphics/GraphicObject.h"

CGraphicSheetValues CGraphicSheetValues::FromObject(const CGraphicObject& object)
{
    CGraphicSheetValues values;
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    values.horzRef = attributes.m_nHorzRef;
    values.vertRef = attributes.m_nVertRef;
    values.minDistance = attributes.m_nMinDistance;
    values.anchorToLine = (attributes.m_bFlags & CGraphicAttributes::AnchorToLine) != 0;
    for (int i = 0; i < 5; ++i)
        values.visible[i] = (attributes.m_bFlags & (CGraphicAttributes::VisibleStemUp << i)) != 0;
    values.behindNotes = values.pageBehindNotes = object.IsBehindNotes();
    const uint16_t flags = object.GetFlags();
    for (int i = 0; i < 3; ++i)
        values.pages[i] = (flags & (CGraphicObject::FlagFirstPage << i)) != 0;
    values.pagesOnly = object.IsPageLevel();
    return values;
}

void CGraphicSheetValues::ApplyTo(CGraphicObject& object) const
{
    if (pagesOnly) {
        uint16_t flags = uint16_t(object.GetFlags() & ~CGraphicObject::PageMask);
        for (int i = 0; i < 3; ++i)
            if (pages[i])
                flags = uint16_t(flags | (CGraphicObject::FlagFirstPage << i));
        object.SetFlags(flags);
        object.SetBehindNotes(pageBehindNotes);
        return;
    }
    uint8_t attributeFlags = anchorToLine ? CGraphicAttributes::AnchorToLine : 0;
    for (int i = 0; i < 5; ++i)
        if (visible[i])
            attributeFlags = uint8_t(attributeFlags | (CGraphicAttributes::VisibleStemUp << i));
    object.SetAttributes(CGraphicAttributes(uint8_t(horzRef), uint8_t(vertRef), uint8_t(minDistance), attributeFlags));
    object.SetBehindNotes(behindNotes);
}

std::string GraphicSheetKey(int type)
{
    return "Graphics" + std::to_string(type);
}
