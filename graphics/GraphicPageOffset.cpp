#include "graphics/GraphicPageOffset.h"

namespace {

CPoint g_pageOffset(0, 0);

}  // namespace

CPoint GetGraphicPageOffset()
{
    return g_pageOffset;
}

void SetGraphicPageOffset(CPoint offset)
{
    g_pageOffset = offset;
}
