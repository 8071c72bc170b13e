#pragma once
// "Time signature": unchanged, none, one of ten common ones, or any
// numerator 0-128 over a denominator 1-128, shown as the common-time or
// alla-breve symbol when asked, with a preview. The page always opens at
// "unchanged", whatever its opener stored.
#include "dialogs/PropertyPageX.h"
#include "platform/Geometry.h"

class CDC;

inline constexpr int IDD_PAGE_TIME = 138;

class CDlgPageBar : public CPropertyPageX {
public:
    CDlgPageBar();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nNumerator = 0;     // 0..128
    int m_nDenominator = -1;  // -1 unchanged, 0 none, i >= 1: 2^(i - 1)
    int m_bSymbol = 0;        // 2/2 as alla breve, 4/4 as common time

    // The handlers, as the controls call them.
    void OnPreset(int id);     // radios 1401-1412
    void OnNumeratorChange();  // edit 1301
    void OnDenominatorChange();
    void UpdateSymbolBox();

    // The preview as the controls stand (the edit is read without checks
    // while the user types).
    void DrawPreview(CDC& dc, const CRect& client) const;

private:
    void SynchroniseRadios();
    void CheckRadio(int id);  // 0: none
    void RedrawPreview();
    bool m_bGuard = false;
};
