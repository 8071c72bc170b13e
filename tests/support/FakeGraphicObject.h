#pragma once
// A graphic object for tests and benchmarks: a fixed rectangle of document
// units of the kind a test names (common/GraphicKinds.h), on the pages its
// page flags give. It draws nothing, has no edit handles and stores only
// the base record; hit tests, cursor moves and page filters find it by its
// rectangle alone.
#include "common/GraphicKinds.h"
#include "graphics/GraphicObject.h"
#include "model/draw/ViewMapping.h"

#include <cstdint>
#include <string>
#include <utility>

class CFakeGraphicObject : public CGraphicObject {
public:
    // name: what undo steps and sheets call the object.
    explicit CFakeGraphicObject(const CRect& rect, GraphicType kind = graphicLine,
                                uint16_t pageFlags = DefaultFlags, std::string name = "box")
        : m_rect(rect), m_kind(kind), m_name(std::move(name))
    {
        SetFlags(uint16_t((GetFlags() & ~PageMask) | pageFlags));
    }
    void Serialize(CArchive& ar) override { CGraphicObject::Serialize(ar); }
    CGraphicObject* Clone() const override
    {
        return new CFakeGraphicObject(m_rect, m_kind, uint16_t(GetFlags() & PageMask), m_name);
    }
    int GetType() const override { return m_kind; }
    std::string GetTypeName() const override { return m_name; }
    bool Draw(CDC&, const CViewMapping&, const CPoint*) override { return true; }
    CGraphicTracker* CreateTracker() override { return nullptr; }
    CRect GetRect() const override { return m_rect; }
    CRect GetBoundsRect(const CViewMapping&) const override { return m_rect; }
    bool ApplyTracker(CGraphicTracker&) override { return false; }
    void Offset(int dx, int dy) override { m_rect.OffsetRect(dx, dy); }
    // The icon of a line, whatever the kind.
    int GetIconIndex() const override { return 6; }

private:
    CRect m_rect;
    GraphicType m_kind;
    std::string m_name;
};
