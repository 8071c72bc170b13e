#pragma once
// "Inserting multiple bars rest": how many bars the rest lasts, whether it
// is drawn traditionally (up to eight bars in symbols) or as a beam rest,
// and where its number stands.
#include "dialogs/DialogX.h"

inline constexpr int IDD_MULTI_REST = 240;

class CMultiRestDialog : public CDialogX {
public:
    explicit CMultiRestDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nBars = 1;        // 1..100
    int m_nLook = 0;        // 0 traditional, 1 beam rest
    int m_nPlacement = 0;   // 0 under, 1 over, 2 small

    // The consistency rules, as the edit and the look radios call them.
    void OnBarsChange();
    void OnLookRadio(bool traditionalClicked);

private:
    // The controls as they stand, without messages (the user may still be
    // typing).
    void ReadControls();
    void LoadControls();
    void EnableForBars();
    bool m_bLoading = false;
};
