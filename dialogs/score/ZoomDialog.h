#pragma once
// The zoom dialog the score view's View/Zoom... asks for its choice: the
// eight preset factors of the Options and the six page fits, which need a
// view that shows its pages side by side.
#include "dialogs/DialogX.h"

constexpr int IDD_ZOOM = 130;

class CZoomDialog : public CDialogX {
public:
    static constexpr int PresetCount = 8;
    static constexpr int FitCount = 6;

    // presets: the zoom factors in percent; fits: whether the page fits
    // apply (the active view shows its pages side by side).
    CZoomDialog(const int (&presets)[PresetCount], bool fits, QWidget* parent);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The choice 0-13 (presets, then fits); -1 for none.
    int m_nChoice = -1;

private:
    int m_nPresets[PresetCount];
    bool m_bFits;
};
