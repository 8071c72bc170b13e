#pragma once
// "Rests": where the marked rests stand. A value holder like the sheet's
// other pages.
#include "dialogs/PropertyPageX.h"
#include "dialogs/notes/NotesSheetPages.h"

class CDlgPageRests : public CPropertyPageX {
public:
    static constexpr int MinCorrection = -16;
    static constexpr int MaxCorrection = 15;

    CDlgPageRests();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nPlacement = -1;  // 0 automatic, 1 always in the centre; -1 mixed
    int m_nCorrection = 0;  // stave line gaps upwards; MixedSigned mixed
    int m_nCount = 0;       // marked rests
};
