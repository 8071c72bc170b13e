#include "graphics/GraphicEditors.h"

#include "graphics/GraphicObject.h"

#include <array>
#include <utility>

namespace {

constexpr int TypeCount = 16;

std::array<GraphicEditor, TypeCount>& Editors()
{
    static std::array<GraphicEditor, TypeCount> editors;
    return editors;
}

bool IsTypeCode(int type)
{
    return type >= 0 && type < TypeCount;
}

}  // namespace

void SetGraphicEditor(int type, GraphicEditor editor)
{
    if (IsTypeCode(type))
        Editors()[size_t(type)] = std::move(editor);
}

bool HasGraphicEditor(int type)
{
    return IsTypeCode(type) && Editors()[size_t(type)] != nullptr;
}

bool RunGraphicEditor(CGraphicObject& object)
{
    const int type = object.GetType();
    if (!HasGraphicEditor(type))
        return false;
    // A copy: the editor may replace itself while it runs.
    const GraphicEditor editor = Editors()[size_t(type)];
    return editor(object);
}
