#pragma once
// The text pages of the object sheets. Value holders: the opener sets the
// members, runs the sheet and reads them back after OK. Both pages carry a
// formatting bar at the top, and hidden Alt+letter keys for its commands.
#include "dialogs/PropertyPageX.h"
#include "model/fonts/FontRecord.h"
#include "platform/richedit/RichEditCtrl.h"

#include <QFont>

#include <memory>
#include <string>

class CFontTable;
class CTextFormatBar;
class QComboBox;
class QPlainTextEdit;
class QTextEdit;

inline constexpr int IDD_PAGE_C2TEXT = 215;
inline constexpr int IDD_PAGE_EDITTEXT = 222;

// The plain text: its alignment, font and text. The font list offers the
// fonts in use in the table given (none: an empty list).
class CDlgPageC2Text : public CPropertyPageX {
public:
    static constexpr int IDC_FONTS = 1601;
    static constexpr int IDC_LEFT_EDIT = 1301;  // 1301 left, 1302 centred, 1303 right
    // Size steps in 1/1000 pt.
    static constexpr int SizeStep = 1000;
    static constexpr int MinSize = 3000;
    static constexpr int MaxSize = 128000;

    CDlgPageC2Text();
    ~CDlgPageC2Text() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nAlignment = -1;  // 0 left, 1 centre, 2 right
    const CFontTable* m_pFonts = nullptr;
    CFontRecord m_font;
    std::string m_strText;  // lines separated by CR LF, Windows-1252

    // The bar's and the hidden buttons' commands (ids of TextFormatBar.h).
    void OnCommand(unsigned id);
    // The size after one step, larger or smaller.
    static int StepSize(int size, bool larger);
    // The edit field showing the text now.
    QPlainTextEdit* VisibleEdit() const;
    CTextFormatBar* FormatBar() const { return m_bar.get(); }
    QComboBox* FontCombo() const;
    // The font the fields show.
    const QFont& DisplayFont() const { return m_displayFont; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void SwitchAlignment(int alignment);
    void ApplyMusicFont();
    void ReplaceSelection(const QString& text);
    void OnFontChosen(int index);
    // The text of the visible field in bytes, as the current font holds
    // them, and back.
    std::string FieldText() const;
    void SetFieldTexts(const std::string& text);
    const CFontTable& Fonts() const;

    std::unique_ptr<CTextFormatBar> m_bar;
    std::unique_ptr<CFontTable> m_emptyTable;
    QFont m_displayFont;
    bool m_bShownMusic = false;  // how the fields' text maps its bytes
    bool m_bFilling = false;
};

// "Text": formatted text in a rich-edit control of the page's own. The
// page loads the RTF of the file at m_strPath when it is shown and writes
// the edited text back into that file when OK saves its data.
class CDlgPageEditText : public CPropertyPageX {
public:
    static constexpr int IDC_EDITOR = 2101;
    static constexpr int IDC_FACE = 1801;
    static constexpr int IDC_OFFSET = 1802;
    // Sizes in twips, half-point steps.
    static constexpr int SizeStep = 10;
    static constexpr int MinSize = 30;
    static constexpr int MaxSize = 1280;

    CDlgPageEditText();
    ~CDlgPageEditText() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strPath;  // file-system path, at most 260 characters

    void OnCommand(unsigned id);
    static int StepSize(int sizeTwips, bool larger);
    CRichEditCtrl& RichEdit() { return m_rich; }
    QTextEdit* Editor() const;
    CTextFormatBar* FormatBar() const { return m_bar.get(); }
    // Selects start ... end in the editor.
    void SetSelection(int start, int end);
    // Reads the selection's formats into the bar and the two statics.
    void Refresh();

private:
    void SyncSelection();
    void ToggleEffect(unsigned id);
    void StepSelectionSize(bool larger);
    void ChangeOffset(int delta, bool reset);
    void SetAlignment(RichAlignment alignment);
    void ChooseSelectionFont();
    void InsertSymbol();
    static CRichCharFormat MusicFormat();

    CRichEditCtrl m_rich;
    std::unique_ptr<CTextFormatBar> m_bar;
};
