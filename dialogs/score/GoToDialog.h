#pragma once
// The Go to dialog: a page or a system of the score, the systems also by
// their first bar number. Choosing a page picks its first system, choosing
// a system (or its bar) picks its page, so the two always agree. The opener
// gives it the score's facts as plain values.
#include "dialogs/DialogX.h"

#include <vector>

constexpr int IDD_GOTO = 431;

class CGoToDialog : public CDialogX {
public:
    explicit CGoToDialog(QWidget* parent) : CDialogX(IDD_GOTO, parent) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // What the dialog shows and gives back: mode 0 page, 1 system.
    int m_nMode = -1;
    int m_nPageCount = 0;
    int m_nPage = -1;
    int m_nSystemCount = 0;
    int m_nSystem = -1;
    // The score's facts: the first bar number and the page of each of its
    // systems, the first system of each page, and whether it shows bar
    // numbers.
    std::vector<int> m_firstBars;
    std::vector<int> m_systemPages;
    std::vector<int> m_pageFirstSystems;
    bool m_bShowsBarNumbers = false;

private:
    void OnPageChanged();
    void OnSystemChanged();
    void OnBarChanged();
    void SyncBar();
};
