#pragma once
// "Dimensions": the line gaps of normal and small staves and the system
// spaces of the template system, and the space above and below the marked
// stave templates, their group spacing and whether they are small. The
// second page of the template-system sheet; in the MIDI import sheet its
// group spacing and small-staves controls are hidden, and the group
// spacing is neither filled nor read. -1 (2 for the box) marks templates
// that differ.
#include "dialogs/PropertyPageX.h"
#include "dialogs/TriStateButton.h"

#include <functional>

class QAction;
class QMenu;
class QPoint;

inline constexpr int IDD_PAGE_DIMENSIONS = 152;

class CDlgPageDist : public CPropertyPageX {
public:
    // captionId 0 keeps the template's caption "Dimensions".
    explicit CDlgPageDist(unsigned captionId = 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    COLORREF OnCtlColor(int id, QLabel* label) override;

    bool m_bImportMode = false;
    CTriStateButton m_small;
    int m_nSpaceAbove = 0;     // stave line gaps, 0..100; -1 mixed
    int m_nSpaceBelow = 0;
    int m_nGroupSpacing = 0;
    int m_nTopSysSpace = 0;    // above the first system of a page, 0..100
    int m_nSysDist = 0;        // between systems, 0..100
    int m_nNormalLine = 0;     // 1/100 mm, 0..100000
    int m_nSmallLine = 0;

    // The stave-size menu of button 1501 (normal) or 1502 (small): the
    // entries of "Rastrals" in the settings file; the chosen one fills the
    // edit beside the button.
    void OnStaveSizeMenu(int buttonId);
    // "180" gives "1,80 mm": the form the menu writes, which the length
    // field reads in any locale.
    static std::string FormatStaveSize(int hundredths);

    // Shows the menu at a screen point and answers the chosen action (null
    // for none); tests replace it.
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& screen)>;
    static MenuRunner SetMenuRunner(MenuRunner runner);
};
