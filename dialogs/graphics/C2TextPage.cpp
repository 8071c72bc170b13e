// "Text" of the plain-text sheet.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/FontCombo.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/MusicSymbolsDialog.h"
#include "dialogs/graphics/TextFormatBar.h"
#include "dialogs/graphics/TextPages.h"
#include "model/fonts/FontTable.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/text/Cp1252.h"
#include "platform/richedit/RichTextFormat.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace {

void Build(CControlHost& h)
{
    // The formatting bar takes the top of the page.
    h.AddLabelled(CControlKind::ComboList, CDlgPageC2Text::IDC_FONTS, "Fo&nts in use:", {7, 22, 253, 110}, 58,
                  IDC_STATIC, CtlGroup);
    for (int i = 0; i < 3; ++i)
        h.AddControl(CControlKind::MultiLineEdit, CDlgPageC2Text::IDC_LEFT_EDIT + i, "", {7, 40, 253, 153},
                     CtlGroup | (i == 0 ? 0u : CtlHidden));
}

const CDialogTemplateRegistrar c2TextPage({IDD_PAGE_C2TEXT, "Text", {260, 160}, Build});

// The hidden buttons' keys.
constexpr TextBarKey HiddenKeys[] = {
    {"Alt+A", ID_TEXT_FONT},    {"Alt+F", ID_TEXT_BOLD},       {"Alt+K", ID_TEXT_ITALIC},
    {"Alt+U", ID_TEXT_UNDERLINE}, {"Alt+M", ID_TEXT_MUSIC_FONT}, {"Alt+L", ID_TEXT_LEFT},
    {"Alt+Z", ID_TEXT_CENTRE},  {"Alt+R", ID_TEXT_RIGHT},      {"Alt+S", ID_TEXT_SYMBOL},
    {"Alt+G", ID_TEXT_LARGER},  {"Alt+V", ID_TEXT_SMALLER},
};

// Lines as the member holds them (CR LF) and as a field holds them.
QString ToField(const std::string& text, bool music)
{
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return music ? MusicFontText(lines) : FromCp1252(lines);
}

std::string FromField(const QString& shown, bool music)
{
    std::string bytes;
    if (music) {
        for (QChar c : shown)
            bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
    } else {
        bytes = ToCp1252(shown);
    }
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

bool IsMusicRecord(const CFontRecord& record)
{
    return record.lfCharSet == SYMBOL_CHARSET || IsMusicFace(record.lfFaceName);
}

}  // namespace

CDlgPageC2Text::CDlgPageC2Text() : CPropertyPageX(IDD_PAGE_C2TEXT, 0) {}

CDlgPageC2Text::~CDlgPageC2Text() = default;

const CFontTable& CDlgPageC2Text::Fonts() const
{
    if (m_pFonts)
        return *m_pFonts;
    if (!m_emptyTable)
        const_cast<CDlgPageC2Text*>(this)->m_emptyTable = std::make_unique<CFontTable>();
    return *m_emptyTable;
}

QComboBox* CDlgPageC2Text::FontCombo() const
{
    return GetDlgItemAs<QComboBox>(IDC_FONTS);
}

QPlainTextEdit* CDlgPageC2Text::VisibleEdit() const
{
    const int a = std::clamp(m_nAlignment, 0, 2);
    return GetDlgItemAs<QPlainTextEdit>(IDC_LEFT_EDIT + a);
}

int CDlgPageC2Text::StepSize(int size, bool larger)
{
    const int scaled = larger ? MulDiv(size, 110, 100) : MulDiv(size, 100, 110);
    int rounded = SizeStep * MulDiv(scaled, 1, SizeStep);
    if (larger)
        rounded = std::min(std::max(rounded, size + SizeStep), MaxSize);
    else
        rounded = std::max(std::min(rounded, size - SizeStep), MinSize);
    return rounded;
}

bool CDlgPageC2Text::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    m_bShownMusic = IsMusicRecord(m_font);
    if (QComboBox* combo = FontCombo()) {
        m_bFilling = true;
        FillCombo(Fonts(), combo, m_font);
        m_bFilling = false;
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) { OnFontChosen(index); });
    }
    m_bar = std::make_unique<CTextFormatBar>(
        this,
        std::vector<unsigned>{ID_TEXT_FONT, ID_TEXT_MUSIC_FONT, 0, ID_TEXT_BOLD, ID_TEXT_ITALIC, ID_TEXT_UNDERLINE, 0,
                              ID_TEXT_LARGER, ID_TEXT_SMALLER, 0, ID_TEXT_LEFT, ID_TEXT_CENTRE, ID_TEXT_RIGHT, 0,
                              ID_TEXT_SYMBOL, 0, ID_TEXT_NEW_LINE},
        [this](unsigned id) { OnCommand(id); });
    // The controls stand below the bar whatever the font.
    m_bar->PlaceBelow(Controls());
    m_bar->AddKeys(this, HiddenKeys);
    if (m_nAlignment < 0 || m_nAlignment > 2)
        m_nAlignment = 0;
    for (int i = 0; i < 3; ++i)
        if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_LEFT_EDIT + i)) {
            edit->setVisible(i == m_nAlignment);
            edit->setTabChangesFocus(true);
            // The centred and right-aligned fields leave Enter to the sheet.
            if (i != 0)
                edit->installEventFilter(this);
            QTextOption option = edit->document()->defaultTextOption();
            option.setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
            edit->document()->setDefaultTextOption(option);
        }
    SetFieldTexts(m_strText);
    for (int i = 0; i < 3; ++i)
        m_bar->SetCheck(ID_TEXT_LEFT + unsigned(i), i == m_nAlignment ? 1 : 0);
    Refresh();
    return true;
}

std::string CDlgPageC2Text::FieldText() const
{
    QPlainTextEdit* edit = VisibleEdit();
    return edit ? FromField(edit->toPlainText(), m_bShownMusic) : m_strText;
}

void CDlgPageC2Text::SetFieldTexts(const std::string& text)
{
    for (int i = 0; i < 3; ++i)
        if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_LEFT_EDIT + i))
            edit->setPlainText(ToField(text, m_bShownMusic));
}

void CDlgPageC2Text::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        m_strText = FieldText();
        if (QComboBox* combo = FontCombo())
            GetComboSelection(Fonts(), combo, m_font);
        pDX->PrepareCtrl(IDC_LEFT_EDIT);
    }
}

void CDlgPageC2Text::Refresh()
{
    // A change between the music font and text fonts changes how the
    // fields show their bytes.
    const bool music = IsMusicRecord(m_font);
    if (music != m_bShownMusic) {
        const std::string text = FieldText();
        QPlainTextEdit* visible = VisibleEdit();
        const int position = visible ? visible->textCursor().position() : 0;
        m_bShownMusic = music;
        SetFieldTexts(text);
        if (visible) {
            QTextCursor cursor = visible->textCursor();
            cursor.setPosition(std::min(position, visible->document()->characterCount() - 1));
            visible->setTextCursor(cursor);
        }
    }
    if (m_bar) {
        m_bar->SetCheck(ID_TEXT_BOLD, m_font.lfWeight == 700 ? 1 : 0);
        m_bar->SetCheck(ID_TEXT_ITALIC, m_font.lfItalic ? 1 : 0);
        m_bar->SetCheck(ID_TEXT_UNDERLINE, m_font.lfUnderline ? 1 : 0);
    }
    LOGFONT lf = m_font;
    lf.lfHeight = -MulDiv(m_font.GetSize(), logicalDpiY(), 72000);
    m_displayFont = CDC::ResolveFont(lf);
    for (int i = 0; i < 3; ++i)
        if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_LEFT_EDIT + i))
            edit->setFont(m_displayFont);
}

void CDlgPageC2Text::OnFontChosen(int index)
{
    if (m_bFilling || index < 0)
        return;
    const CFontTable& table = Fonts();
    // The extra entry holds the font chosen on this page: it stays.
    if (index < table.GetCount())
        m_font = table.GetRecordAt(index);
    Refresh();
}

void CDlgPageC2Text::ApplyMusicFont()
{
    m_font = CFontRecord(CFontRecord::musicFont);
    m_font.SetSize(18000);
    if (QComboBox* combo = FontCombo()) {
        m_bFilling = true;
        combo->setCurrentIndex(-1);
        AddToCombo(Fonts(), combo, m_font);
        m_bFilling = false;
    }
    Refresh();
}

void CDlgPageC2Text::ReplaceSelection(const QString& text)
{
    if (QPlainTextEdit* edit = VisibleEdit()) {
        edit->textCursor().insertText(text);
        edit->setFocus();
    }
}

void CDlgPageC2Text::SwitchAlignment(int alignment)
{
    if (alignment < 0 || alignment > 2)
        return;
    QPlainTextEdit* old = VisibleEdit();
    auto* target = GetDlgItemAs<QPlainTextEdit>(IDC_LEFT_EDIT + alignment);
    if (old && target && old != target) {
        const int anchor = old->textCursor().anchor(), position = old->textCursor().position();
        target->setPlainText(old->toPlainText());
        old->hide();
        target->show();
        target->setFocus();
        QTextCursor cursor = target->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        target->setTextCursor(cursor);
        target->ensureCursorVisible();
    }
    m_nAlignment = alignment;
    for (int i = 0; i < 3; ++i)
        m_bar->SetCheck(ID_TEXT_LEFT + unsigned(i), i == alignment ? 1 : 0);
}

void CDlgPageC2Text::OnCommand(unsigned id)
{
    QComboBox* combo = FontCombo();
    // The changed font shown in the combo (whose own signal changes nothing
    // meanwhile) and on the page.
    const auto showFont = [&] {
        if (combo) {
            m_bFilling = true;
            AddToCombo(Fonts(), combo, m_font);
            m_bFilling = false;
        }
        Refresh();
    };
    switch (id) {
    case ID_TEXT_FONT:
        if (combo) {
            m_bFilling = true;
            ChooseIntoCombo(Fonts(), combo, m_font, this);
            m_bFilling = false;
        }
        // The music font is told by its name whatever the dialog gave.
        if (m_font.lfFaceName.compare(0, 7, "Melvora") == 0) {
            m_font.lfQuality = 0;
            m_font.lfPitchAndFamily = 2;
            m_font.m_color &= 0x00FFFFFF;
        }
        Refresh();
        break;
    case ID_TEXT_MUSIC_FONT: ApplyMusicFont(); break;
    case ID_TEXT_BOLD:
    case ID_TEXT_ITALIC:
    case ID_TEXT_UNDERLINE:
        if (id == ID_TEXT_BOLD)
            m_font.lfWeight = m_font.lfWeight < 700 ? 700 : 400;
        else if (id == ID_TEXT_ITALIC)
            m_font.lfItalic = m_font.lfItalic ? 0 : 1;
        else
            m_font.lfUnderline = m_font.lfUnderline ? 0 : 1;
        showFont();
        break;
    case ID_TEXT_LARGER:
    case ID_TEXT_SMALLER:
        m_font.SetSize(StepSize(m_font.GetSize(), id == ID_TEXT_LARGER));
        showFont();
        break;
    case ID_TEXT_LEFT: SwitchAlignment(0); break;
    case ID_TEXT_CENTRE: SwitchAlignment(1); break;
    case ID_TEXT_RIGHT: SwitchAlignment(2); break;
    case ID_TEXT_SYMBOL:
        if (const uint8_t symbol = RunMusicSymbolsDialog(this)) {
            ApplyMusicFont();
            ReplaceSelection(QString(QChar(char16_t(symbol))));
        }
        break;
    case ID_TEXT_NEW_LINE: ReplaceSelection(QStringLiteral("\n")); break;
    default: break;
    }
}

bool CDlgPageC2Text::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier) {
                ReplaceSelection(QStringLiteral("\n"));
            } else if (CPropertySheetX* sheet = GetSheet()) {
                // Enter presses the sheet's default button.
                sheet->accept();
            }
            return true;
        }
    }
    return CPropertyPageX::eventFilter(watched, event);
}
