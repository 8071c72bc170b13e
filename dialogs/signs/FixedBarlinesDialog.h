#pragma once
// "Fixed barlines": one of six barline symbols, how far it reaches, and
// whether it goes into every stave of the system. Each symbol button ends
// the dialog with OK; there is no OK button. Its digit alone presses it,
// wherever the focus is: no control of the dialog takes text.
#include "dialogs/DialogX.h"

#include <QImage>

inline constexpr int IDD_FIXED_BARLINES = 227;

class CFixedBarlinesDialog : public CDialogX {
public:
    explicit CFixedBarlinesDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nReach = -1;      // 0 the template system's rules, 1 within staves, 2 through the system
    int m_bAllStaves = 0;
    int m_nBarline = 0;     // 0..5: the button pressed

    void OnBarlineButton(int index);
    // The six symbols, 16 x 12 pixels each, side by side.
    static QImage BarlineBitmap();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
