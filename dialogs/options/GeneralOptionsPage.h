#pragma once
// "General" of the Options sheet: the music symbol style, backups, the undo
// depth and the step by which the arrow keys move marked objects. A value
// holder; the style names come from Melvora.dat.
#include "dialogs/PropertyPageX.h"

inline constexpr int IDD_OPTIONS_GENERAL = 303;

class CDlgPageGeneral : public CPropertyPageX {
public:
    CDlgPageGeneral();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Check 1703: the interval and its note follow it.
    void OnAutoBackupClicked();

    int m_nStyle = -1;           // combo 1602
    int m_bRenameToBackup = 0;   // check 1702
    int m_bAutoBackup = 0;       // check 1703
    int m_nBackupMinutes = 0;    // edit 1303, 1..60
    int m_nUndoDepth = 0;        // edit 1304, 1..1000
    int m_nMoveIncrement = 0;    // edit 1301, 1..64 (1/32 stave line gap)

private:
    void EnableBackupInterval(bool on);
};
