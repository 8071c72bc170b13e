// The main frame's side of the mouse piano: made hidden with the frame,
// View/Mouse piano (Ctrl+F11) shows and hides it, and its place, zebra
// mode and visibility are kept in the "piano" section.
#include "shell/frame/MainFrame.h"

#include "platform/settings/Settings.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/PianoWnd.h"
#include "views/score/ScoreView.h"

void CMainFrame::CreatePiano()
{
    auto* piano = new CPianoWnd(this);
    m_pPiano = piano;
    piano->SetViewLookup([this]() -> ScoreView* { return dynamic_cast<ScoreView*>(FindActiveView()); });
    // Centred on the frame, then where it was last.
    const QRect f = geometry();
    piano->move(f.center().x() - piano->width() / 2, f.center().y() - piano->height() / 2);
    piano->ReadSettings();
    piano->hide();
    m_bPianoShown = false;
    QPointer<CPianoWnd> guard(piano);
    m_commands->AddIdleClient([guard] {
        if (guard && guard->isVisible())
            guard->RunIdleUpdate();
    });
    GetMainApp().m_entryHooks.clearValueHighlight = [guard] {
        if (guard)
            guard->ClearValueHighlight();
    };
}

void CMainFrame::OnViewMousePiano()
{
    if (!m_pPiano)
        return;
    m_bPianoShown = !m_bPianoShown;
    m_pPiano->setVisible(m_bPianoShown);
    if (m_bPianoShown)
        m_pPiano->RunIdleUpdate();
}

void CMainFrame::WritePianoSettings()
{
    if (!m_pPiano)
        return;
    m_pPiano->WriteSettings();
    WriteSettingInt("piano", "active", m_bPianoShown ? 1 : 0);
}

CPianoWnd* CMainFrame::Piano() const
{
    return m_pPiano;
}
