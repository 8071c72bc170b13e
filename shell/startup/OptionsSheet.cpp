#include "shell/startup/OptionsSheet.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/options/GeneralOptionsPage.h"
#include "dialogs/options/NoteEntryOptionsPage.h"
#include "dialogs/options/ViewColoursPage.h"
#include "dialogs/options/ZoomOptionsPage.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/frame/MainFrame.h"

#include <algorithm>

namespace {

OptionsSoundPageFactory& SoundFactory()
{
    static OptionsSoundPageFactory factory;
    return factory;
}

}  // namespace

OptionsSoundPageFactory SetOptionsSoundPageFactory(OptionsSoundPageFactory factory)
{
    OptionsSoundPageFactory old = std::move(SoundFactory());
    SoundFactory() = std::move(factory);
    return old;
}

bool RunOptionsSheet(COptionsValues& v, int& page, int& soundPage)
{
    CPropertySheetX sheet(IDS_OPTIONS, CMainFrame::Instance());

    CDlgPageGeneral general;
    general.m_nStyle = v.style;
    general.m_bRenameToBackup = v.backup;
    general.m_bAutoBackup = v.autoBackup;
    general.m_nBackupMinutes = v.autoBackupMinutes;
    general.m_nUndoDepth = v.undoDepth;
    general.m_nMoveIncrement = v.draw;

    CDlgPageNoteInput noteEntry;
    noteEntry.m_nPitchNames = v.pitchLetters;
    noteEntry.m_nValueKeys = v.durationKeysAlt ? 1 : 0;
    noteEntry.m_nShiftKey = v.leftShift ? 1 : 0;

    CDlgPageOptionsColor colours;
    colours.m_bBrightLines = v.brightLines;
    colours.m_bSmoothBeams = v.smoothBeams;
    colours.m_bSmoothSlurs = v.smoothSlurs;
    colours.m_bAutoRefresh = v.autoRefresh;
    colours.m_nRefreshInterval = v.autoRefresh10;
    std::copy(v.colors.begin(), v.colors.end(), colours.m_colors);
    colours.m_nScreenBitsPerPixel = g_nScreenBitsPerPixel;

    CDlgPageZoom zoom;
    std::copy(v.zoomPresets.begin(), v.zoomPresets.end(), zoom.m_nValue);
    std::copy(v.zoomShortcuts.begin(), v.zoomShortcuts.end(), zoom.m_nValue + CDlgPageZoom::PresetCount);

    std::unique_ptr<COptionsSoundPage> sound = SoundFactory() ? SoundFactory()(v, soundPage) : nullptr;

    sheet.AddPage(&general);
    sheet.AddPage(&noteEntry);
    sheet.AddPage(&colours);
    sheet.AddPage(&zoom);
    if (sound && sound->Page())
        sheet.AddPage(sound->Page());

    g_CardSheet = &sheet;
    g_CardIndex = page;
    g_NestedCardIndex = soundPage;
    sheet.SetActivePage(page);
    const bool ok = sheet.DoModal() == IDOK;
    page = g_CardIndex;
    soundPage = g_NestedCardIndex;
    g_CardSheet = nullptr;
    if (!ok)
        return false;

    // A list left without a choice keeps what was set.
    if (general.m_nStyle >= 0)
        v.style = general.m_nStyle;
    v.backup = general.m_bRenameToBackup != 0;
    v.autoBackup = general.m_bAutoBackup != 0;
    v.autoBackupMinutes = general.m_nBackupMinutes;
    v.undoDepth = general.m_nUndoDepth;
    v.draw = general.m_nMoveIncrement;
    if (noteEntry.m_nPitchNames >= 0)
        v.pitchLetters = noteEntry.m_nPitchNames;
    if (noteEntry.m_nValueKeys >= 0)
        v.durationKeysAlt = noteEntry.m_nValueKeys == 1;
    if (noteEntry.m_nShiftKey >= 0)
        v.leftShift = noteEntry.m_nShiftKey == 1;
    v.brightLines = colours.m_bBrightLines != 0;
    v.smoothBeams = colours.m_bSmoothBeams != 0;
    v.smoothSlurs = colours.m_bSmoothSlurs != 0;
    v.autoRefresh = colours.m_bAutoRefresh != 0;
    v.autoRefresh10 = colours.m_nRefreshInterval;
    std::copy(colours.m_colors, colours.m_colors + CDlgPageOptionsColor::ColorCount, v.colors.begin());
    std::copy(zoom.m_nValue, zoom.m_nValue + CDlgPageZoom::PresetCount, v.zoomPresets.begin());
    std::copy(zoom.m_nValue + CDlgPageZoom::PresetCount, zoom.m_nValue + CDlgPageZoom::ValueCount,
              v.zoomShortcuts.begin());
    if (sound)
        sound->Save(v);
    return true;
}
