#pragma once
// "Optimize beam smoothing": two sliders for the grey levels between which
// the edges of smoothed beams are shaded (the darkest and the lightest),
// changed live with a preview beam. They are the process-wide smoothing
// values themselves; the opener puts them back unless the dialog ends
// with OK.
#include "dialogs/DialogX.h"

inline constexpr int IDD_BEAM_SMOOTHING = 427;

class CDC;
class QImage;

class CBeamSmoothingDialog : public CDialogX {
public:
    explicit CBeamSmoothingDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // A slider moved: both smoothing values take the sliders' positions
    // and the preview is drawn again.
    void OnHScroll();
    // The preview as it is drawn now, size of static 1801 less its top and
    // left pixel row.
    QImage RenderPreview() const;
};
