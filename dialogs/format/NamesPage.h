#pragma once
// "Names": the description, full and abbreviated name of the marked stave
// templates, the names placed between two marked staves, the font of all
// names and their alignment. The first page of the template-system sheet.
// A text that differs between the marked templates is shown as the marker
// "»differently«" (in blue); the opener keeps each template's own text
// where the marker stays.
#include "dialogs/PropertyPageX.h"
#include "model/fonts/FontRecord.h"
#include "resources/StringIds.h"

#include <string>

inline constexpr int IDD_PAGE_NAMES = 151;

class CDlgPageNames : public CPropertyPageX {
public:
    CDlgPageNames();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    COLORREF OnCtlColor(int id, QLabel* label) override;

    std::string m_strDescription;   // at most 80 characters
    std::string m_strFullName;      // 80
    std::string m_strShortName;     // 40
    int m_nAlignment = -1;          // 0 left, 1 centre, 2 right; -1 mixed
    std::string m_strFullNameBetween;   // 80
    std::string m_strShortNameBetween;  // 40
    CFontRecord m_font;
    // Exactly two adjacent staves are marked: the names between them.
    bool m_bBetweenAllowed = false;

    // The marker text.
    static std::string DifferentlyText();
    // Whether an edit shows the marker (and so is drawn in blue).
    bool ShowsMarker(int editId) const;

private:
    void UpdateEditColors();
};
