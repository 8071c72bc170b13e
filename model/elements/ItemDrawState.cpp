// The process-wide drawing state that staff and system drawing set and every
// element's drawing reads. User-interface thread only.
#include "model/elements/VoiceItem.h"

namespace {
bool g_bBackgroundPass = false;
bool g_bMusicPass = true;
bool g_bForegroundPass = true;
bool g_bColorDisplay = false;
bool g_bCurrentVoice = false;
}  // namespace

void SetItemDrawPasses(bool background, bool music, bool foreground)
{
    g_bBackgroundPass = background;
    g_bMusicPass = music;
    g_bForegroundPass = foreground;
}

bool IsBackgroundPass() { return g_bBackgroundPass; }
bool IsMusicPass() { return g_bMusicPass; }
bool IsForegroundPass() { return g_bForegroundPass; }

void SetItemColorDisplay(bool on) { g_bColorDisplay = on; }
bool IsItemColorDisplay() { return g_bColorDisplay; }
void SetItemCurrentVoice(bool on) { g_bCurrentVoice = on; }
bool IsItemCurrentVoice() { return g_bCurrentVoice; }
