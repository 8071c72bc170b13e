#pragma once
// The options of a MIDI export: lyrics, repeats, invisible notes and the
// sounding length, shown with the target file they are for. A value holder:
// the export command fills the members from the settings, runs the dialog
// and writes them back after OK.
#include "dialogs/DialogX.h"

#include <string>

constexpr int IDD_MIDI_EXPORT = 405;

class CMidiExportDialog : public CDialogX {
public:
    // The accepted sounding lengths, in percent of the note value.
    static constexpr int MinHoldNotes = 80;
    static constexpr int MaxHoldNotes = 100;

    explicit CMidiExportDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int lyrics = 0;
    int repeats = 0;
    int invisible = 0;
    int holdNotes = 0;
    // Shown only.
    std::string m_strFileName;
};
