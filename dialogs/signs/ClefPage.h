#pragma once
// "Clefs": a clef chosen by its form, line and octave, through quick radio
// buttons, the list of the fifteen standard clefs or part by part, with a
// preview on a five-line staff. The first page of the signature sheet; the
// template-system sheet shows it as "Default clef". A form of -1 means the
// clef stays unchanged.
#include "dialogs/PropertyPageX.h"
#include "model/codes/ClefCode.h"
#include "platform/Geometry.h"
#include "resources/StringIds.h"

#include <string>

class CDC;

inline constexpr int IDD_PAGE_CLEF = 136;

class CDlgPageClef : public CPropertyPageX {
public:
    // The code the page shows while the clef stays unchanged.
    static constexpr CClefCode UnchangedMarker() { return CClefCode(5, 3, 1); }

    // captionId 0 keeps the template's caption "Clefs".
    explicit CDlgPageClef(unsigned captionId = 0);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nForm = -1;    // 0 G, 1 C, 2 F, 3 percussion, 4 no clef; -1 unchanged
    int m_nLine = -1;    // 0 top ... 4 bottom
    int m_nOctave = -1;  // 0 up, 1 none, 2 down

    // Every change of the clef goes through here: the radios, the standard
    // list, the part lists and the preview follow it.
    void ShowClef(CClefCode clef);
    // The handlers of the controls, as the user's choices call them.
    void OnRadio(int id);                  // 1401-1406
    void OnStandardListDropDown();         // 1601 opens
    void OnStandardListChoice(int index);  // 1601 entry chosen
    void OnPartChoice();                   // 1602-1604 entry chosen

    // The preview inside the static's client rectangle.
    void DrawPreview(CDC& dc, const CRect& client);
    // The text beside "Preview" (the reference note's name).
    std::string GetPitchLabel() const;

private:
    void CutStandardList();
};
