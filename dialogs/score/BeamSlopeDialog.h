#pragma once
// Format/Beams/Height, slope...: how far the beam at the cursor is moved
// from its automatic height and how much its slope is changed, in half
// stave line gaps. "Automatic setting" puts both back to 0 at once.
#include "dialogs/DialogX.h"

constexpr int IDD_BEAM_SLOPE = 338;

class CBeamSlopeDialog : public CDialogX {
public:
    static constexpr int MinChange = -128;
    static constexpr int MaxChange = 127;

    explicit CBeamSlopeDialog(QWidget* parent = nullptr) : CDialogX(IDD_BEAM_SLOPE, parent) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The keyboard legend below static 1801 in dark blue.
    COLORREF OnCtlColor(int id, QLabel* label) override;

    void OnAutomatic();

    int m_nParallel = 0;  // -128..127
    int m_nSlope = 0;     // -128..127
};
