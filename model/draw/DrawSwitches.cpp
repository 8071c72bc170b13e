#include "model/draw/DrawSwitches.h"

#include "model/app/AppState.h"

#include <utility>

namespace {
bool g_bGdiPathMode = true;
bool g_bRenderingForExport = false;
bool g_bMetafileClipped = false;
bool g_bPageNumberInForce = false;
int g_nCurrentPageNumber = 0;
}  // namespace

bool IsGdiPathMode() { return g_bGdiPathMode; }
bool SetGdiPathMode(bool on) { return std::exchange(g_bGdiPathMode, on); }

bool IsRenderingForExport() { return g_bRenderingForExport; }
bool SetRenderingForExport(bool on) { return std::exchange(g_bRenderingForExport, on); }

bool IsMetafileClipped() { return g_bMetafileClipped; }
bool SetMetafileClipped(bool on) { return std::exchange(g_bMetafileClipped, on); }

void SetPageNumberInForce(bool on, int number)
{
    g_bPageNumberInForce = on;
    g_nCurrentPageNumber = number;
}
bool PageNumberInForce() { return g_bPageNumberInForce; }
int CurrentPageNumber() { return g_nCurrentPageNumber; }

bool SmoothBeamsEnabled() { return GetAppState().m_bSmoothBeams; }
bool SmoothSlursEnabled() { return GetAppState().m_bSmoothSlurs; }
int SmoothDarkLevel() { return g_nSmoothDark; }
int SmoothLightLevel() { return g_nSmoothLight; }
bool MetafileClipInForce() { return GetAppState().m_bRenderingMetafile; }
bool BarLinesAsPenLines() { return GetAppState().m_bWmfLinesActive; }
