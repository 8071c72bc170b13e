#pragma once
// The three pages inside the Notes page: stems, articulation signs and
// cross-stave beaming of the marked chords. Value holders like the sheet's
// other pages; their key-help blocks are dark blue.
//
// The outer sheet's OK never reaches the pages of an inner sheet, so each
// takes its controls over when it loses its tab and, at the latest, when
// the Notes page ends (CDlgPageNotesFrame). A page never shown keeps the
// opener's values.
#include "dialogs/PropertyPageX.h"

class CDlgPageNotesStem : public CPropertyPageX {
public:
    static constexpr int MinLengthChange = -128;
    static constexpr int MaxLengthChange = 127;
    static constexpr int MaxTremoloBars = 5;

    CDlgPageNotesStem();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    COLORREF OnCtlColor(int id, QLabel* label) override;

    int m_nDirection = -1;     // 0 automatic, 1 up, 2 down, 3 none; -1 mixed
    int m_nTremoloBars = -1;   // 0-5; -1 mixed
    int m_nLengthChange = 0;   // half stave line gaps; MixedSigned mixed
};

class CDlgPageNotesArticulation : public CPropertyPageX {
public:
    CDlgPageNotesArticulation();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    COLORREF OnCtlColor(int id, QLabel* label) override;

    int m_nArticulation = -1;          // 0-8; -1 mixed
    int m_nShortcutArticulation = -1;  // what Shift+Ctrl+A enters
};

class CDlgPageNotesNotation : public CPropertyPageX {
public:
    CDlgPageNotesNotation();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    COLORREF OnCtlColor(int id, QLabel* label) override;

    int m_nStaveMove = -1;  // 0 normal, 1 to the stave above, 2 below; -1 mixed
};
