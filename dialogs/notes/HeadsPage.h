#pragma once
// "Heads": the accidental, the form and the playing of the note heads
// concerned (every head of the marked chords, or the one selected head). A
// value holder like the sheet's other pages.
#include "dialogs/PropertyPageX.h"
#include "dialogs/TriStateButton.h"
#include "dialogs/notes/NotesSheetPages.h"

#include <memory>

class CDlgPageHeads : public CPropertyPageX {
public:
    static constexpr int MaxShift = 16;  // quarter stave line gaps
    static constexpr int HeadFormCount = 7;

    CDlgPageHeads();
    ~CDlgPageHeads() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nAccidentalMode = -1;  // 0 automatic, 1 forced, 2 suppressed; -1 mixed
    int m_nHeadForm = -1;        // 0-6; -1 mixed
    CTriStateButton m_bracketed; // 1701
    CTriStateButton m_silent;    // 1702
    int m_nCount = 0;            // heads concerned
    int m_nShift = 0;            // -16 ... 16
    bool m_bShiftUndetermined = false;

private:
    std::unique_ptr<CShiftSlider> m_slider;
};
