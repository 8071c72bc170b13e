#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/GraphicKindEditors.h"
#include "dialogs/graphics/GraphicObjectSheet.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"

// A picture has no page of its own: only the common pages.
bool EditMetafileObject(CGraphicObject& object)
{
    CPropertySheetX sheet(GetGraphicTypeNameId(graphicMetafile), nullptr, 0);
    return RunGraphicObjectSheet(object, sheet);
}
