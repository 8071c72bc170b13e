#pragma once
// The insert command for wavy lines asks which kind: a trill wavy line
// (OK, IDOK) or a freely moveable wavy line (IDFREEWAVYLINE).
#include "dialogs/DialogX.h"

constexpr int IDD_WAVY_LINE = 377;
// The result of "Freely moveable wavy line".
constexpr int IDFREEWAVYLINE = 6;

class CWavyLineDialog : public CDialogX {
public:
    explicit CWavyLineDialog(QWidget* parent = nullptr) : CDialogX(IDD_WAVY_LINE, parent) {}

    bool OnInitDialog() override;
    void OnFreeWavyLine();
};
