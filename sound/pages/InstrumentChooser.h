#pragma once
// "Sound": any of the 128 MIDI programs from a tree of 16 instrument
// groups, with the MIDI number (1-128) beside it and the listen buttons.
#include "dialogs/DialogX.h"

#include <string>

inline constexpr int IDD_INSTRUMENT_CHOOSER = 155;
inline constexpr int IDD_MELODY_CHOICE = 169;

class QTreeWidgetItem;

class CInstrumentChooser : public CDialogX {
public:
    explicit CInstrumentChooser(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Expands the group of MIDI number n (1 outside 1-128), collapses the
    // others and selects its program.
    void ShowMidiNumber(int n);
    void UpdateListenButtons();
    // The program the tree shows selected (-1 none).
    int SelectedProgram() const;

    int m_nMidiNumber = 1;

private:
    void OnItemSelected(QTreeWidgetItem* item, QTreeWidgetItem* previous);
    bool m_bSelecting = false;
};

// Runs the chooser with MIDI number program + 1; OK sets program and
// answers true.
bool RunInstrumentChooser(int& program, QWidget* parent = nullptr);

// "Melody choice": the test melody from the list of the settings file or
// typed; a comma is refused.
class CMelodyChoiceDialog : public CDialogX {
public:
    explicit CMelodyChoiceDialog(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strMelody;
};

// Runs the melody choice with the current test melody; OK makes its text
// the test melody.
bool RunMelodyChoice(QWidget* parent = nullptr);
