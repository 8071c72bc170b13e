#pragma once
// The template system's brackets command: how the marked staves are joined
// (bracket, brace or nothing) and how their barlines are drawn.
#include "dialogs/DialogX.h"

constexpr int IDD_BRACKETS_BARLINES = 143;

class CBracketsBarlinesDialog : public CDialogX {
public:
    explicit CBracketsBarlinesDialog(QWidget* parent = nullptr) : CDialogX(IDD_BRACKETS_BARLINES, parent) {}

    void DoDataExchange(CDataExchange* pDX) override;

    // -1 where the marked staves differ (no radio checked).
    int m_nBracket = -1;   // 0 straight bracket, 1 curved brace, 2 none
    int m_nBarlines = -1;  // 0 normal, 1 through the staves, 2 in the gaps between them
};
