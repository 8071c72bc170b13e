#pragma once
// "Automatic wrap around for lines of music": which systems (the whole
// score, from the cursor's system on, the marked ones), and whether the
// bars are spread as best fills each line or a fixed number per system.
#include "dialogs/DialogX.h"

inline constexpr int IDD_WRAP_AROUND = 398;

class CWrapAroundDialog : public CDialogX {
public:
    explicit CWrapAroundDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nArea = -1;           // 0 whole score, 1 from the cursor's system, 2 marked systems
    int m_nMode = -1;           // 0 optimal, 1 uniform
    int m_nBarsPerSystem = 0;   // 1..50 for the uniform mode

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
