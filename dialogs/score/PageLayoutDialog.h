#pragma once
// File/Page setup...: the four margins, the number of the first page and
// the orientation. The opener gives the paper size, against which OK checks
// that the margins leave room (left + right at most the width, top + bottom
// at most the height).
#include "dialogs/DialogX.h"
#include "resources/StringIds.h"

constexpr int IDD_PAGE_LAYOUT = 131;

class CPageLayoutDialog : public CDialogX {
public:
    static constexpr int MaxMargin = 100000;  // 1 m, in 1/100 mm

    explicit CPageLayoutDialog(QWidget* parent = nullptr) : CDialogX(IDD_PAGE_LAYOUT, parent) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Lengths in 1/100 mm.
    int m_nLeftMargin = 0;
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nBottomMargin = 0;
    int m_nFirstPage = 0;       // 1..999
    int m_nOrientation = -1;    // 0 portrait, 1 landscape
    // The paper, set by the opener.
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;

private:
    // The margins as the controls were loaded (left, top, right, bottom):
    // what an emptied edit keeps.
    int m_filledIn[4] = {};
};
