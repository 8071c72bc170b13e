#pragma once
// The text pages of the object sheets. Value holders: the opener sets the
// members, runs the sheet and reads them back after OK.
#include "dialogs/PropertyPageX.h"
#include "model/fonts/FontRecord.h"

#include <string>

class CFontTable;

inline constexpr int IDD_PAGE_C2TEXT = 215;
inline constexpr int IDD_PAGE_EDITTEXT = 222;

// The plain text: its alignment, font and text. The font list offers the
// fonts in use in the table given.
class CDlgPageC2Text : public CPropertyPageX {
public:
    CDlgPageC2Text();

    int m_nAlignment = 0;  // 0 left, 1 centre, 2 right
    const CFontTable* m_pFonts = nullptr;
    CFontRecord m_font;
    std::string m_strText;  // lines separated by CR LF, Windows-1252
};

// "Text": formatted text in a rich-edit control of the page's own. The
// page loads the RTF of the file at m_strPath when it is shown and writes
// the edited text back into that file when OK saves its data.
class CDlgPageEditText : public CPropertyPageX {
public:
    CDlgPageEditText();

    std::string m_strPath;  // file-system path, at most 260 characters
};
