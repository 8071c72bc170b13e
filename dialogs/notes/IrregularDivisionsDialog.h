#pragma once
// "Irregular time divisions": any tuplet count from 2 to 15, bipartite or
// tripartite, with or without lengthened note values, or the regular
// division. The division goes in and comes out in m_tuplet.
#include "dialogs/DialogX.h"
#include "dialogs/TriStateButton.h"
#include "model/time/Duration.h"

class CTupletExampleStatic;

// The "other" division the Value page offers, for the whole run of the
// program: a bipartite nonuplet until one is chosen.
extern CTuplet g_OtherTuplet;

class CIrregularDivisionsDialog : public CDialogX {
public:
    static constexpr int RegularIndex = 14;

    explicit CIrregularDivisionsDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // After a click of a kind radio: the counts that are no tuplets of the
    // kind are disabled; a checked one gives way to the regular division.
    void ApplyKindRule();
    void RedrawExample();
    CTupletExampleStatic* Example() const;

    int m_nIndex = -1;  // 0-13 counts 2-15, 14 regular; -1 none
    int m_nKind = 0;    // 0 bipartite, 1 tripartite
    CTriStateButton m_lengthen;
    CTuplet m_tuplet;
};
