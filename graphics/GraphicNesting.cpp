#include "graphics/GraphicNesting.h"

#include "platform/archive/ArchiveException.h"

namespace {
// Per thread: a record is read on one thread from start to end.
thread_local int g_depth = 0;
}  // namespace

CGraphicNestingGuard::CGraphicNestingGuard()
{
    if (g_depth >= MaxDepth)
        ThrowFormatError("graphic objects nested too deeply");
    ++g_depth;
}

CGraphicNestingGuard::~CGraphicNestingGuard()
{
    --g_depth;
}
