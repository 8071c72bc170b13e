#include "graphics/GraphicInk.h"

#include "model/app/AppState.h"
#include "model/elements/VoiceItem.h"

COLORREF GraphicInkColor(COLORREF own)
{
    return IsItemColorDisplay() && !IsItemCurrentVoice() ? g_DisplayColors[1] : own;
}
