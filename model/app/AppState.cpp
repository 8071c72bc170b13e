#include "model/app/AppState.h"

#include "platform/settings/SettingsPaths.h"

COLORREF g_DisplayColors[DisplayColorCount] = {
    DefaultDisplayColors[0], DefaultDisplayColors[1], DefaultDisplayColors[2],
    DefaultDisplayColors[3], DefaultDisplayColors[4], DefaultDisplayColors[5],
    DefaultDisplayColors[6],
};

int g_bSharpSpelling[BlackKeyCount] = {1, 1, 1, 1, 1};
int g_nSmoothDark = 64;
int g_nSmoothLight = 255;

namespace {

// The innermost living state.
CAppState* g_pCurrentState = nullptr;
CAppState& (*g_fallback)() = nullptr;

}  // namespace

void SetAppStateFallback(CAppState& (*fallback)())
{
    g_fallback = fallback;
}

CAppState& GetAppState()
{
    if (!g_pCurrentState) {
        // The application object's own default instance, so that the state
        // and the application object stay one object.
        if (g_fallback)
            return g_fallback();
        // Code that runs without the program's start-up (tools, tests) still
        // finds the state with its initial values.
        static CAppState fallback;
        if (!g_pCurrentState)
            g_pCurrentState = &fallback;
    }
    return *g_pCurrentState;
}

CAppState::CAppState()
{
    m_pPreviousState = g_pCurrentState;
    g_pCurrentState = this;
    m_strProgramDir = GetProgramFolder();
    if (m_strProgramDir.empty() || m_strProgramDir.back() != '/')
        m_strProgramDir.push_back('/');
    LoadMusicStyle(std::string());
}

CAppState::~CAppState()
{
    // States need not end in the reverse order of their start: one that
    // ends under a newer one is taken out of the chain, so that the newer
    // one, when it ends, hands over to a living state and not to this.
    if (g_pCurrentState == this) {
        g_pCurrentState = m_pPreviousState;
        return;
    }
    for (CAppState* s = g_pCurrentState; s; s = s->m_pPreviousState) {
        if (s->m_pPreviousState == this) {
            s->m_pPreviousState = m_pPreviousState;
            break;
        }
    }
}
