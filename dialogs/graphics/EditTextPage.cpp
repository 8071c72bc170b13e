// "Text" of the text-field sheet: formatted text with a formatting bar.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/FontChooser.h"
#include "dialogs/graphics/MusicSymbolsDialog.h"
#include "dialogs/graphics/TextFormatBar.h"
#include "dialogs/graphics/TextPages.h"
#include "graphics/RichTextStreaming.h"
#include "platform/MulDiv.h"
#include "platform/archive/ArchiveException.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace {

void Build(CControlHost& h)
{
    // The formatting bar takes the top of the page.
    h.AddWidget(new QTextEdit, CDlgPageEditText::IDC_EDITOR, {7, 22, 253, 140}, CtlGroup);
    h.AddControl(CControlKind::Static, CDlgPageEditText::IDC_FACE, "", {7, 144, 200, 154});
    h.AddControl(CControlKind::Static, CDlgPageEditText::IDC_OFFSET, "", {204, 144, 253, 154}, CtlRight);
}

const CDialogTemplateRegistrar editTextPage({IDD_PAGE_EDITTEXT, "Text", {260, 160}, Build});

constexpr TextBarKey HiddenKeys[] = {
    {"Alt+A", ID_TEXT_FONT},   {"Alt+F", ID_TEXT_BOLD},       {"Alt+K", ID_TEXT_ITALIC},
    {"Alt+U", ID_TEXT_UNDERLINE}, {"Alt+H", ID_TEXT_RAISE},   {"Alt+T", ID_TEXT_LOWER},
    {"Alt+M", ID_TEXT_MUSIC_FONT}, {"Alt+L", ID_TEXT_LEFT},   {"Alt+C", ID_TEXT_CENTRE},
    {"Alt+R", ID_TEXT_RIGHT},  {"Alt+S", ID_TEXT_SYMBOL},     {"Alt+G", ID_TEXT_LARGER},
    {"Alt+V", ID_TEXT_SMALLER}, {"Alt+N", ID_TEXT_BASELINE},
};

int CheckOf(const std::optional<bool>& uniform)
{
    return !uniform ? 2 : *uniform ? 1 : 0;
}

}  // namespace

CDlgPageEditText::CDlgPageEditText() : CPropertyPageX(IDD_PAGE_EDITTEXT, 0) {}

CDlgPageEditText::~CDlgPageEditText()
{
    // The editor shows the control's document; it must not outlive it.
    if (QTextEdit* editor = Editor())
        editor->setDocument(new QTextDocument(editor));
}

QTextEdit* CDlgPageEditText::Editor() const
{
    return GetDlgItemAs<QTextEdit>(IDC_EDITOR);
}

int CDlgPageEditText::StepSize(int sizeTwips, bool larger)
{
    const int scaled = larger ? MulDiv(sizeTwips, 110, 100) : MulDiv(sizeTwips, 100, 110);
    int rounded = SizeStep * MulDiv(scaled, 1, SizeStep);
    if (larger)
        rounded = std::min(std::max(rounded, sizeTwips + SizeStep), MaxSize);
    else
        rounded = std::max(std::min(rounded, sizeTwips - SizeStep), MinSize);
    return rounded;
}

CRichCharFormat CDlgPageEditText::MusicFormat()
{
    CRichCharFormat f;
    f.faceName = kRichMusicFace;
    f.charSet = kRichSymbolCharSet;
    f.pitchAndFamily = 0x22;
    f.sizeTwips = 480;
    f.offsetTwips = 0;
    f.bold = f.italic = f.underline = f.strikeOut = false;
    return f;
}

bool CDlgPageEditText::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    bool loaded = false;
    try {
        loaded = !m_strPath.empty() && RichEditLoadRtfFile(m_rich, m_strPath);
    } catch (const CException& e) {
        ShowMessageBox(e.what(), MB_OK | MB_ICONSTOP);
    }
    if (!loaded) {
        CRichCharFormat start;
        start.faceName = "Times New Roman";
        start.sizeTwips = 240;
        start.charSet = 0;
        start.pitchAndFamily = 0x12;
        m_rich.SetDefaultCharFormat(start);
    }
    QTextEdit* editor = Editor();
    if (editor) {
        editor->setDocument(&m_rich.Document());
        editor->setAcceptRichText(false);
        editor->setTabChangesFocus(true);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (!loaded || m_rich.IsEmpty()) {
            const QTextCharFormat typing = CharFormatOf(m_rich.GetDefaultCharFormat());
            editor->setCurrentCharFormat(typing);
        }
        QObject::connect(editor, &QTextEdit::cursorPositionChanged, this, [this] { Refresh(); });
        QObject::connect(editor, &QTextEdit::selectionChanged, this, [this] { Refresh(); });
    }
    m_bar = std::make_unique<CTextFormatBar>(
        this,
        std::vector<unsigned>{ID_TEXT_FONT, ID_TEXT_MUSIC_FONT, 0, ID_TEXT_BOLD, ID_TEXT_ITALIC, ID_TEXT_UNDERLINE, 0,
                              ID_TEXT_LARGER, ID_TEXT_SMALLER, ID_TEXT_RAISE, ID_TEXT_BASELINE, ID_TEXT_LOWER, 0,
                              ID_TEXT_LEFT, ID_TEXT_CENTRE, ID_TEXT_RIGHT, 0, ID_TEXT_SYMBOL},
        [this](unsigned id) { OnCommand(id); });
    m_bar->PlaceBelow(Controls());
    m_bar->AddKeys(this, HiddenKeys);
    Refresh();
    if (editor)
        editor->setFocus();
    return true;
}

void CDlgPageEditText::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate || m_strPath.empty())
        return;
    pDX->PrepareCtrl(IDC_EDITOR);
    try {
        RichEditSaveRtfFile(m_rich, m_strPath);
    } catch (const CException& e) {
        ShowMessageBox(e.what(), MB_OK | MB_ICONSTOP);
        pDX->Fail();
    }
}

void CDlgPageEditText::SyncSelection()
{
    if (QTextEdit* editor = Editor()) {
        const QTextCursor cursor = editor->textCursor();
        m_rich.SetSel(cursor.anchor(), cursor.position());
    }
}

void CDlgPageEditText::SetSelection(int start, int end)
{
    QTextEdit* editor = Editor();
    if (!editor)
        return;
    QTextCursor cursor = editor->textCursor();
    const int last = std::max(0, editor->document()->characterCount() - 1);
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

void CDlgPageEditText::Refresh()
{
    if (!m_bar)
        return;
    SyncSelection();
    QTextEdit* editor = Editor();
    const bool empty = !editor || !editor->textCursor().hasSelection();
    CRichCharFormat chars = m_rich.GetSelectionCharFormat();
    // At a caret, what typing there produces.
    if (empty && editor)
        chars = CRichCharFormat::All(CharStyleOf(editor->currentCharFormat()));
    const CRichParaFormat para = m_rich.GetParaFormat();
    const std::optional<RichAlignment> alignment = para.alignment;
    m_bar->SetCheck(ID_TEXT_LEFT, alignment == RichAlignment::Left ? 1 : 0);
    m_bar->SetCheck(ID_TEXT_CENTRE, alignment == RichAlignment::Center ? 1 : 0);
    m_bar->SetCheck(ID_TEXT_RIGHT, alignment == RichAlignment::Right ? 1 : 0);
    m_bar->SetCheck(ID_TEXT_BOLD, CheckOf(chars.bold));
    m_bar->SetCheck(ID_TEXT_ITALIC, CheckOf(chars.italic));
    m_bar->SetCheck(ID_TEXT_UNDERLINE, CheckOf(chars.underline));
    std::string offset;
    if (chars.offsetTwips)
        offset = std::to_string(*chars.offsetTwips / 20);
    SetDlgItemText(IDC_OFFSET, offset);
    SetDlgItemText(IDC_FACE, chars.charSet && chars.faceName ? *chars.faceName : std::string());
}

void CDlgPageEditText::OnCommand(unsigned id)
{
    QTextEdit* editor = Editor();
    if (!editor)
        return;
    const QTextCursor kept = editor->textCursor();
    switch (id) {
    case ID_TEXT_FONT: ChooseSelectionFont(); break;
    case ID_TEXT_MUSIC_FONT: {
        SyncSelection();
        const CRichCharFormat music = MusicFormat();
        m_rich.SetSelectionCharFormat(music);
        if (!kept.hasSelection())
            editor->mergeCurrentCharFormat(CharFormatChange(music));
        break;
    }
    case ID_TEXT_BOLD:
    case ID_TEXT_ITALIC:
    case ID_TEXT_UNDERLINE: ToggleEffect(id); break;
    case ID_TEXT_LARGER:
    case ID_TEXT_SMALLER: StepSelectionSize(id == ID_TEXT_LARGER); break;
    case ID_TEXT_RAISE: ChangeOffset(20, false); break;
    case ID_TEXT_LOWER: ChangeOffset(-20, false); break;
    case ID_TEXT_BASELINE: ChangeOffset(0, true); break;
    case ID_TEXT_LEFT: SetAlignment(RichAlignment::Left); break;
    case ID_TEXT_CENTRE: SetAlignment(RichAlignment::Center); break;
    case ID_TEXT_RIGHT: SetAlignment(RichAlignment::Right); break;
    case ID_TEXT_SYMBOL:
        InsertSymbol();
        Refresh();
        editor->setFocus();
        return;
    default: return;
    }
    // The focus goes back with the selection it had. A caret keeps the
    // editor's own cursor: a copy taken before the command would bring back
    // the typing format the command has just changed.
    editor->setFocus();
    if (kept.hasSelection())
        SetSelection(kept.anchor(), kept.position());
    Refresh();
}

void CDlgPageEditText::ToggleEffect(unsigned id)
{
    SyncSelection();
    QTextEdit* editor = Editor();
    const bool empty = !editor->textCursor().hasSelection();
    const CRichCharFormat now =
        empty ? CRichCharFormat::All(CharStyleOf(editor->currentCharFormat())) : m_rich.GetSelectionCharFormat();
    const std::optional<bool>& state = id == ID_TEXT_BOLD ? now.bold : id == ID_TEXT_ITALIC ? now.italic : now.underline;
    // Set on all of it unless all of it has it already.
    const bool on = !(state && *state);
    CRichCharFormat change;
    if (id == ID_TEXT_BOLD)
        change.bold = on;
    else if (id == ID_TEXT_ITALIC)
        change.italic = on;
    else
        change.underline = on;
    m_rich.SetSelectionCharFormat(change);
    if (empty)
        editor->mergeCurrentCharFormat(CharFormatChange(change));
}

void CDlgPageEditText::StepSelectionSize(bool larger)
{
    QTextEdit* editor = Editor();
    const QTextCursor cursor = editor->textCursor();
    // The size at the selection's start is the base.
    int base = CharStyleOf(editor->currentCharFormat()).sizeTwips;
    if (cursor.hasSelection()) {
        m_rich.SetSel(cursor.selectionStart(), cursor.selectionStart() + 1);
        if (const std::optional<int> size = m_rich.GetSelectionCharFormat().sizeTwips)
            base = *size;
    }
    SyncSelection();
    CRichCharFormat change;
    change.sizeTwips = StepSize(base, larger);
    m_rich.SetSelectionCharFormat(change);
    if (!cursor.hasSelection())
        editor->mergeCurrentCharFormat(CharFormatChange(change));
}

void CDlgPageEditText::ChangeOffset(int delta, bool reset)
{
    QTextEdit* editor = Editor();
    const QTextCursor cursor = editor->textCursor();
    int base = CharStyleOf(editor->currentCharFormat()).offsetTwips;
    if (cursor.hasSelection()) {
        m_rich.SetSel(cursor.selectionStart(), cursor.selectionStart() + 1);
        if (const std::optional<int> offset = m_rich.GetSelectionCharFormat().offsetTwips)
            base = *offset;
    }
    SyncSelection();
    CRichCharFormat change;
    change.offsetTwips = reset ? 0 : base + delta;
    m_rich.SetSelectionCharFormat(change);
    if (!cursor.hasSelection())
        editor->mergeCurrentCharFormat(CharFormatChange(change));
}

void CDlgPageEditText::SetAlignment(RichAlignment alignment)
{
    SyncSelection();
    CRichParaFormat change;
    change.alignment = alignment;
    m_rich.SetParaFormat(change);
}

void CDlgPageEditText::ChooseSelectionFont()
{
    QTextEdit* editor = Editor();
    SyncSelection();
    const bool empty = !editor->textCursor().hasSelection();
    const CRichCharFormat now =
        empty ? CRichCharFormat::All(CharStyleOf(editor->currentCharFormat())) : m_rich.GetSelectionCharFormat();
    CFontRecord record;
    if (now.sizeTwips)
        record.SetSize(*now.sizeTwips * 50);
    if (now.charSet)
        record.lfCharSet = *now.charSet;
    if (now.faceName)
        record.SetFaceName(*now.faceName);
    record.lfWeight = now.bold && *now.bold ? 700 : 400;
    record.lfItalic = now.italic && *now.italic ? 1 : 0;
    record.lfUnderline = now.underline && *now.underline ? 1 : 0;
    record.lfStrikeOut = now.strikeOut && *now.strikeOut ? 1 : 0;
    record.m_color = now.color && *now.color != kRichAutoColor ? *now.color : RGB(0, 0, 0);
    if (!ChooseFont(record, this))
        return;
    CRichCharFormat change;
    change.sizeTwips = std::max(1, record.GetSize() / 50);
    change.charSet = record.lfCharSet;
    if (!record.lfFaceName.empty())
        change.faceName = record.lfFaceName;
    change.bold = record.lfWeight > 400;
    change.italic = record.lfItalic != 0;
    change.underline = record.lfUnderline != 0;
    change.strikeOut = record.lfStrikeOut != 0;
    change.color = record.m_color & 0x00FFFFFF;
    // The vertical offset stays as it was read.
    if (now.offsetTwips)
        change.offsetTwips = *now.offsetTwips;
    m_rich.SetSelectionCharFormat(change);
    if (empty)
        editor->mergeCurrentCharFormat(CharFormatChange(change));
}

void CDlgPageEditText::InsertSymbol()
{
    QTextEdit* editor = Editor();
    const QTextCursor kept = editor->textCursor();
    const uint8_t symbol = RunMusicSymbolsDialog(this);
    if (symbol == 0)
        return;
    editor->setTextCursor(kept);
    QTextCursor cursor = editor->textCursor();
    // The symbol font holds its glyph codes as the characters of the same
    // value.
    cursor.insertText(QString(QChar(char16_t(symbol))));
    const int after = cursor.position();
    cursor.setPosition(after - 1);
    cursor.setPosition(after, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    m_rich.SetSel(after - 1, after);
    m_rich.SetSelectionCharFormat(MusicFormat());
}
