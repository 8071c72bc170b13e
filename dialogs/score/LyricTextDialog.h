#pragma once
// Extras/Lyrics/Edit in window...: the lyrics of one voice as text, one
// verse a line (lines end in CR LF), in the program's lyric text form,
// which the dialog explains. The opener reads and writes the voice's
// lyrics; the dialog only carries the text.
#include "dialogs/DialogX.h"

#include <string>

constexpr int IDD_LYRIC_TEXT = 390;

class CLyricTextDialog : public CDialogX {
public:
    explicit CLyricTextDialog(QWidget* parent = nullptr) : CDialogX(IDD_LYRIC_TEXT, parent) {}

    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strText;  // Windows-1252
};
