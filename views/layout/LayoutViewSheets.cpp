// The template-system view's sheet (names, dimensions, stave lines, default
// clef, sound), its brackets-and-barlines dialog and the sound maps. Values
// fold over the selected stave templates: where they differ the page shows
// its mixed value, and a value still mixed after OK leaves each template as
// it was.
#include "views/layout/LayoutView.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/format/NamesPage.h"
#include "dialogs/graphics/LinesPage.h"
#include "dialogs/score/BracketsBarlinesDialog.h"
#include "dialogs/signs/ClefPage.h"
#include "document/actions/SnapshotActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "sound/pages/SoundMapDialogs.h"
#include "sound/pages/SoundServices.h"
#include "sound/pages/StaveSoundPage.h"

#include <memory>
#include <set>
#include <vector>

namespace {

template <class T>
void Fold(T& running, const T& value, const T& mixed, bool first)
{
    if (first)
        running = value;
    else if (!(running == value))
        running = mixed;
}

int MakeEven(int value) { return value - value % 2; }

}  // namespace

void CLayoutView::OnTemplateSheet(int page)
{
    Score* score = GetScore();
    int f = -1, l = -1;
    if (!score || !GetSelectedRange(f, l))
        return;
    CTemplateSystem& t = score->GetTemplate();
    std::vector<CStaveTemplate*> selected;
    for (int n = f; n <= l; ++n)
        if (t.GetTemplate(n)->m_bSelected)
            selected.push_back(t.GetTemplate(n));

    CPropertySheetX sheet(IDS_TEMPLATE_SYSTEM_SHEET, window(), page);
    CDlgPageNames names;
    CDlgPageDist dimensions;
    CDlgPageLines lines;
    CDlgPageClef clef(IDS_DEFAULT_CLEF);
    // The signature sheet's clef page serves here for the default clef.
    clef.SetHelpCommand(ID_TEMPLATE_CLEFS);
    CDlgPageSound sound;

    const std::string marker = CDlgPageNames::DifferentlyText();
    bool first = true;
    int form = -1, line = -1, octave = -1;
    int transposition = 0;
    bool transpositionMixed = false;
    for (const CStaveTemplate* s : selected) {
        Fold(names.m_strDescription, s->m_strDescription, marker, first);
        Fold(names.m_strFullName, s->m_strFullName, marker, first);
        Fold(names.m_strShortName, s->m_strShortName, marker, first);
        Fold(dimensions.m_nSpaceAbove, int(s->m_nSpaceAbove), -1, first);
        Fold(dimensions.m_nSpaceBelow, int(s->m_nSpaceBelow), -1, first);
        Fold(dimensions.m_nGroupSpacing, int(s->m_nGroupSpacing), -1, first);
        Fold(dimensions.m_small.m_nValue, s->m_bSmall ? 1 : 0, 2, first);
        std::array<uint8_t, 11> styles{};
        for (int i = 0; i < 11; ++i)
            styles[size_t(i)] = uint8_t(s->GetLines().GetLine(i - 5));
        if (first) {
            lines.m_lines = styles;
            lines.m_nBarlineFrom = s->m_nLowerBarlineEnd;
            lines.m_nBarlineTo = s->m_nUpperBarlineEnd;
        } else if (styles != lines.m_lines || lines.m_nBarlineFrom != s->m_nLowerBarlineEnd ||
                   lines.m_nBarlineTo != s->m_nUpperBarlineEnd) {
            lines.m_bMixed = true;
        }
        Fold(form, s->m_clef.GetShape(), -1, first);
        Fold(line, s->m_clef.GetLine(), -1, first);
        Fold(octave, s->m_clef.GetOctave(), -1, first);
        Fold(sound.m_nProgram, int(s->m_nProgram), -1, first);
        Fold(sound.m_nVolume, int(s->m_nVolume), -1, first);
        Fold(sound.m_percussion.m_nValue, s->m_bPercussion ? 1 : 0, 2, first);
        Fold(sound.m_nChannel, int(s->m_nMidiChannel), -1, first);
        transpositionMixed = transpositionMixed || (!first && s->m_nTransposition != transposition);
        transposition = int(s->m_nTransposition);
        first = false;
    }
    if (lines.m_bMixed) {
        lines.m_nBarlineFrom = 3;
        lines.m_nBarlineTo = 7;
    }
    if (form >= 0 && line >= 0 && octave >= 0) {
        clef.m_nForm = form;
        clef.m_nLine = line;
        clef.m_nOctave = octave;
    }
    // A transposition that differs is not shown: no direction checked.
    if (transpositionMixed)
        sound.m_nDirection = -1;
    else
        sound.SetTransposition(transposition);
    std::set<int> programs;
    t.CollectPrograms(programs);
    sound.m_instruments.RemoveAll();
    for (int program : programs)
        sound.m_instruments.Insert(program);
    // The sound maps belong to one template.
    sound.m_bSoundMapEnabled = f == l;
    sound.m_editSoundMap = [this, &sound](bool notPercussion) { EditSoundMap(notPercussion, &sound); };
    // The names between staves belong to exactly two adjacent templates.
    const bool pair = selected.size() == 2 && l == f + 1;
    names.m_bBetweenAllowed = pair;
    if (pair) {
        names.m_strFullNameBetween = t.GetTemplate(f)->m_strFullNameBetween;
        names.m_strShortNameBetween = t.GetTemplate(f)->m_strShortNameBetween;
    }
    if (const CFontRecord* record = t.m_namesFont.GetRecord())
        names.m_font = *record;
    names.m_nAlignment = t.m_nNameAlignment;
    dimensions.m_nNormalLine = t.m_nNormalLine;
    dimensions.m_nSmallLine = t.m_nSmallLine;
    dimensions.m_nTopSysSpace = t.m_nTopSysSpace;
    dimensions.m_nSysDist = t.m_nSysDist;

    sheet.AddPage(&names);
    sheet.AddPage(&dimensions);
    sheet.AddPage(&lines);
    sheet.AddPage(&clef);
    sheet.AddPage(&sound);
    if (sheet.DoModal() != IDOK)
        return;

    score->AddAction(std::make_unique<CTemplateSystemSnapshotAction>(*score));
    t.m_namesFont.SetRecord(names.m_font);
    if (names.m_nAlignment >= 0)
        t.m_nNameAlignment = uint8_t(names.m_nAlignment);
    t.m_nTopSysSpace = dimensions.m_nTopSysSpace;
    t.m_nSysDist = dimensions.m_nSysDist;
    t.m_nSmallLine = MakeEven(dimensions.m_nSmallLine);
    t.m_nNormalLine = MakeEven(dimensions.m_nNormalLine);
    if (pair) {
        t.GetTemplate(f)->m_strFullNameBetween = names.m_strFullNameBetween;
        t.GetTemplate(f)->m_strShortNameBetween = names.m_strShortNameBetween;
    }
    const bool clefChosen = clef.m_nForm >= 0 && clef.m_nForm <= CClefCode::noClef;
    const CClefCode newClef(clefChosen ? clef.m_nForm : 0, std::max(0, clef.m_nLine), std::max(0, clef.m_nOctave));
    // Direction 1 is no transposition; none checked is the mixed value.
    const bool transpositionChosen = sound.m_nDirection >= 0 && sound.m_nDirection <= 2;
    const int newTransposition = sound.GetTransposition();
    for (int n = f; n <= l; ++n) {
        CStaveTemplate* s = t.GetTemplate(n);
        if (!s->m_bSelected)
            continue;
        if (dimensions.m_nSpaceAbove >= 0)
            s->m_nSpaceAbove = dimensions.m_nSpaceAbove;
        if (dimensions.m_nSpaceBelow >= 0)
            s->m_nSpaceBelow = dimensions.m_nSpaceBelow;
        if (dimensions.m_nGroupSpacing >= 0)
            s->m_nGroupSpacing = dimensions.m_nGroupSpacing;
        if (names.m_strDescription != marker)
            s->m_strDescription = names.m_strDescription;
        if (names.m_strFullName != marker)
            s->m_strFullName = names.m_strFullName;
        if (names.m_strShortName != marker)
            s->m_strShortName = names.m_strShortName;
        if (dimensions.m_small.m_nValue != 2)
            s->m_bSmall = dimensions.m_small.m_nValue == 1;
        if (!lines.m_bMixed) {
            for (int i = 0; i < 11; ++i)
                s->SetLine(i - 5, lines.m_lines[size_t(i)]);
            s->m_nLowerBarlineEnd = uint8_t(lines.m_nBarlineFrom);
            s->m_nUpperBarlineEnd = uint8_t(lines.m_nBarlineTo);
        }
        if (sound.m_nChannel >= 0 && sound.m_nChannel <= 16)
            s->m_nMidiChannel = uint8_t(sound.m_nChannel);
        if (sound.m_nProgram >= 0 && sound.m_nProgram <= 127)
            s->m_nProgram = sound.m_nProgram;
        if (sound.m_nVolume >= 0)
            s->m_nVolume = sound.m_nVolume;
        if (sound.m_percussion.m_nValue != 2)
            s->m_bPercussion = sound.m_percussion.m_nValue == 1;
        if (transpositionChosen)
            s->m_nTransposition = newTransposition;
        if (clefChosen && newClef.GetCode() != s->m_clef.GetCode()) {
            s->m_clef = newClef;
            // Every voice of every staff made from it starts with the clef.
            for (int y = 0; y < score->GetSystemCount(); ++y) {
                const CSystem* system = score->GetSystem(y);
                for (int st = 0; st < system->GetStaffCount(); ++st) {
                    const CStaff* staff = system->GetStaff(st);
                    if (staff->GetTemplateIndex() != n)
                        continue;
                    for (int v = 0; v < staff->GetVoiceCount(); ++v) {
                        ScoreAddress at{y, st, v, 0};
                        score->SetSignaturesAt(at, newClef.GetCode(), Score::NoKeyChange, Score::NoMeterChange);
                    }
                }
            }
        }
    }
    t.MeasureNames();
    score->LayoutPages(true);
    for (CSystem* system : score->GetSystems())
        system->Format();
    score->CloseUndoStep(IDS_EDIT_TEMPLATE);
    Refresh();
}

void CLayoutView::OnBracketsBarlines()
{
    Score* score = GetScore();
    int f = -1, l = -1;
    if (!score || !GetSelectedRange(f, l))
        return;
    CTemplateSystem& t = score->GetTemplate();
    int across = -1, through = 0;
    for (int n = f; n <= l; ++n) {
        const int bit = t.GetTemplate(n)->m_nBarlineMode & CStaveTemplate::BarlineAcross ? 1 : 0;
        across = n == f ? bit : across == bit ? across : -1;
    }
    for (int n = f; n < l; ++n) {
        const int bit = t.GetTemplate(n)->m_nBarlineMode & CStaveTemplate::BarlineThrough ? 1 : 0;
        through = n == f ? bit : through == bit ? through : -1;
    }
    CBracketsBarlinesDialog dlg(window());
    if (across >= 0 && through >= 0)
        dlg.m_nBarlines = through ? (across ? 1 : 2) : (across ? 0 : -1);
    dlg.m_nBracket = t.GetJoinKind(f, l);
    if (dlg.DoModal() == IDOK) {
        score->AddAction(std::make_unique<CTemplateSystemSnapshotAction>(*score));
        const int choice = dlg.m_nBarlines;
        if (choice >= 0) {
            for (int n = f; n <= l; ++n) {
                uint8_t& mode = t.GetTemplate(n)->m_nBarlineMode;
                mode = uint8_t(choice < 2 ? (mode | CStaveTemplate::BarlineAcross)
                                          : (mode & ~CStaveTemplate::BarlineAcross));
                if (n < l)
                    mode = uint8_t(choice > 0 ? (mode | CStaveTemplate::BarlineThrough)
                                              : (mode & ~CStaveTemplate::BarlineThrough));
            }
        }
        if (dlg.m_nBracket >= 0)
            t.SetJoin(f, l, dlg.m_nBracket);
        score->CloseUndoStep(IDS_BRACKETS_BARLINES);
        score->UpdateAllViews(nullptr);
    }
    for (CSystem* system : score->GetSystems())
        system->PlaceStaves();
    Refresh();
}

void CLayoutView::EditSoundMap(bool ask, QWidget* parent)
{
    Score* score = GetScore();
    int f = -1, l = -1;
    if (!score || !GetSelectedRange(f, l))
        return;
    CStaveTemplate* s = score->GetTemplate().GetTemplate(f);
    if (ask && !s->m_bPercussion && ShowMessageBox(IDS_NOT_PERCUSSION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CSoundAssignmentsDialog dialog(parent ? parent : window());
    dialog.m_playingIn = s->GetPlayInMap();
    dialog.m_playback = s->GetPlaybackMap();
    dialog.m_nPitchLetters = GetMainApp().m_nPitchLetters;
    dialog.m_nPercussionChannel = GetSoundServices().percussionChannel;
    if (dialog.DoModal() != IDOK)
        return;
    // The snapshot also when no map was edited (the dialog's one button is
    // OK); a step that changes nothing is not recorded.
    score->AddAction(std::make_unique<CTemplateSystemSnapshotAction>(*score));
    s->SetPlayInMap(dialog.m_playingIn);
    s->SetPlaybackMap(dialog.m_playback);
    score->CloseUndoStep(IDS_SOUND_MAPS);
    Refresh();
}
