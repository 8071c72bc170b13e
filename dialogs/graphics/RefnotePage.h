#pragma once
// "Reference note": the note whose variant a transposing object shows, one
// of 21 note names in the order of fifths from F flat to B sharp (chromatic
// objects offer only the twelve from A flat to C sharp). The names stand
// around a picture of one piano octave; a click on a key chooses its note.
// A value holder: the opener sets the members, runs the sheet and reads the
// note back after OK.
#include "dialogs/PropertyPageX.h"

#include <cstdint>

class CDC;
struct CRect;

inline constexpr int IDD_PAGE_REFNOTE = 206;

class CDlgPageRefnote : public CPropertyPageX {
public:
    static constexpr int NoteCount = 21;
    // Radio 1401 + value stands for each value.
    static constexpr int IDC_FIRST_NOTE = 1401;
    // The keys: white 1804 (F) ... 1810 (B), black 1801 (Ab) ... 1803, 1811,
    // 1812.
    static constexpr int IDC_FIRST_KEY = 1801;
    static constexpr int IDC_LAST_KEY = 1812;
    // The notes by their place in the radio group, left to right.
    static constexpr int ValueByPosition[NoteCount] = {8, 20, 15, 3, 10, 5, 17, 12, 0, 7, 19,
                                                       14, 2, 9, 4, 16, 11, 6, 18, 13, 1};

    CDlgPageRefnote();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A press at a point of the page: the key under it checks its note.
    void HitKeys(QPoint point);

    int m_nNote = 8;           // 0 F flat ... 8 C ... 20 B sharp
    uint8_t m_bChromatic = 0;  // only notes 4 (A flat) to 15 (C sharp)

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DrawKeys(CDC& dc, const CRect& rect);
};
