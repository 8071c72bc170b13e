// Edit/Search (Ctrl+F), Edit/Find next (Shift+F3) and View/Refresh screen
// (F9). The melody and the options live in the settings (Find/Melody,
// Find/Options); Find next reads them there, not from any open sheet.
#include "views/score/ScoreView.h"

#include "dialogs/search/SearchPages.h"
#include "model/containers/System.h"
#include "model/layout/WaitCursor.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "sound/core/MidiOutPort.h"
#include "views/score/MelodySearch.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// The search melody's playback: the melodic channel with the program and
// velocity of audible entry, at the main volume, through the port of
// entry. It blocks; the built-in synthesizer renders on its own thread.
void PlaySearchMelody(std::span<const MelodyNote> notes)
{
    CMidiOutPort* port = ScoreView::GetEntryMidiPort();
    if (!port || notes.empty())
        return;
    const CMainApp& app = GetMainApp();
    port->ProgramChange(app.m_nMelodicChannel, app.m_nEntrySound);
    port->SetVolume(app.m_nMelodicChannel, app.m_nMainVolume);
    CWaitCursor wait;
    port->PlayMelodyPattern(app.m_nMelodicChannel, app.m_nEntryVolume, notes);
}

}  // namespace

void ScoreView::OnEditSearch()
{
    const CMainApp& app = GetMainApp();
    CDlgPageMelody melody;
    CDlgPageFind find;
    melody.m_strPitchLetters = std::string(app.m_pszPitchLetters ? app.m_pszPitchLetters : "CDEFGAH").substr(0, 7);
    if (app.m_pszDurationKeys)
        melody.m_strDurationKeys = app.m_pszDurationKeys;
    melody.m_pattern.FromText(ReadSettingString("Find", "Melody", ""));
    const MelodySearchOptions options = MelodySearchOptions::FromSettings();
    find.m_nPitch = options.pitch;
    find.m_nRhythm = options.rhythm;
    find.m_bIgnoreRests = options.ignoreRests;
    find.m_bCursorVoiceOnly = options.cursorVoiceOnly;

    CSearchSheet sheet(melody, find, this);
    const CMelodyPattern::Player previous = CMelodyPattern::SetPlayer(PlaySearchMelody);
    const int result = sheet.DoModal();
    CMelodyPattern::SetPlayer(previous);
    if (result != IDOK)
        return;
    WriteSettingString("Find", "Melody", melody.m_pattern.ToText());
    MelodySearchOptions chosen;
    chosen.pitch = std::clamp(find.m_nPitch, 0, 2);
    chosen.rhythm = std::clamp(find.m_nRhythm, 0, 2);
    chosen.ignoreRests = find.m_bIgnoreRests != 0;
    chosen.cursorVoiceOnly = find.m_bCursorVoiceOnly != 0;
    chosen.ToSettings();
    OnFindNext();
}

void ScoreView::OnFindNext()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0) {
        QApplication::beep();
        return;
    }
    CWaitCursor wait;
    CMelodyPattern melody;
    melody.FromText(ReadSettingString("Find", "Melody", ""));
    const MelodySearchOptions options = MelodySearchOptions::FromSettings();
    const std::vector<MelodyEntry> pattern = MakeMelodySearchPattern(melody.Notes(), options);
    const std::optional<MelodyMatch> match = FindMelody(*score, m_selection.GetEnd(), pattern, options);
    if (!match) {
        QApplication::beep();
        return;
    }
    UpdateCaret(false);
    InvertSelection();
    m_selection.SetEnd(match->end);
    m_selection.SetAnchor(match->anchor);
    m_prevSelection = m_selection;
    UpdateCaret(true);
    ScrollCursorIntoView();
    Invalidate(true);
}

void ScoreView::OnRefreshScreen()
{
    Score* score = GetScore();
    if (score && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) {
        CWaitCursor wait;
        for (CSystem* system : score->GetSystems())
            system->Format();
        score->LayoutPages(true);
    }
    RefreshScreen();
}
