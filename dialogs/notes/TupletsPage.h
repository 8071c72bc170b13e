#pragma once
// "Value": the note value, the dots and the division of the marked rests
// and chords, and whether new tuplets get brackets and numbers. A value
// holder like the sheet's other pages; an indefinite division stands for
// divisions that differ.
#include "dialogs/PropertyPageX.h"
#include "dialogs/TriStateButton.h"
#include "model/time/Duration.h"

class CTupletExampleStatic;

class CDlgPageTuplets : public CPropertyPageX {
public:
    static constexpr int BasicValueCount = 9;  // breve ... 1/128

    CDlgPageTuplets();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // "&>>": the irregular-division dialog on the other division.
    void OnOtherDivision();
    // The division the radios give now (the saving rule), without saving.
    CTuplet DivisionFromControls() const;
    CTupletExampleStatic* Example() const;

    int m_nDivision = -1;    // 0 regular ... 5 other; -1 none
    int m_nBasicValue = -1;  // note value + 1; -1 mixed
    int m_nDots = -1;        // 0-2; -1 mixed
    CTriStateButton m_hiddenDots;  // 1703
    int m_nAutoBracket = 0;  // 1701
    int m_nAutoNumber = 0;   // 1702
    CTuplet m_tuplet;

private:
    static CTuplet DivisionOfRadio(int radio);
    void UpdatePositioning();
};
