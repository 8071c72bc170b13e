#pragma once
// "General": the size, duration and visibility of the marked rests and
// chords, their grace kind and horizontal shift. A value holder: the
// opener fills the members (the mixed values where the objects differ)
// and applies those that are not mixed after OK.
#include "dialogs/PropertyPageX.h"
#include "dialogs/TriStateButton.h"
#include "dialogs/notes/NotesSheetPages.h"

#include <memory>

class CDlgPageChordsGeneral : public CPropertyPageX {
public:
    static constexpr int MaxShift = 8;  // quarter stave line gaps

    CDlgPageChordsGeneral();
    ~CDlgPageChordsGeneral() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The presets: cue note, grace note, place holder.
    void OnCueNote();
    void OnGraceNote();
    void OnPlaceHolder();
    // The grace combo is offered while "no value" is checked or mixed.
    void UpdateGraceCombo();

    CTriStateButton m_small;      // 1701
    CTriStateButton m_noValue;    // 1702
    CTriStateButton m_invisible;  // 1703
    int m_nGraceKind = -1;        // 0 acciaccatura, 1 turn; -1 mixed
    int m_nShift = 0;             // -8 ... 8
    bool m_bShiftUndetermined = false;
    int m_nCount = 0;             // marked rests and chords

private:
    void SetBoxes(int small, int noValue, int invisible);
    std::unique_ptr<CShiftSlider> m_slider;
};
