#pragma once
// The two own pages of the MIDI import sheet: the basic adjustments (lyrics,
// irregular notes, shortest note, bars per system, with the source file
// shown) and the further options (orientation, margins, bar numbering,
// automatic beams). Value holders: the import command fills them from the
// settings and reads them back after OK.
#include "dialogs/PropertyPageX.h"

#include <string>

constexpr int IDD_MIDI_IMPORT = 404;
constexpr int IDD_MIDI_IMPORT_OPTIONS = 408;

class CDlgMidiImport : public CPropertyPageX {
public:
    // The last entries of the two lists.
    static constexpr int AutomaticShortestNote = 7;
    static constexpr int AllBarsInOneSystem = 10;

    CDlgMidiImport();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The note about the automatic grid is enabled exactly while the
    // shortest-note list shows "determine automatically".
    void UpdateAutomaticNote();

    int lyrics = 0;
    int triplets = 0;
    int m_nShortestNote = -1;    // 0 semibreve .. 6 1/64, 7 automatic
    int m_nBarsPerSystem = -1;   // 0..9 for 1..10 bars, 10 everything in a system
    std::string m_strSource;
};

class CDlgPageMidiImportOptions : public CPropertyPageX {
public:
    CDlgPageMidiImportOptions();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bLandscape = 0;
    int m_bMargins = 0;
    int m_bBarNumbering = 0;
    int m_nBeamMode = -1;
};
