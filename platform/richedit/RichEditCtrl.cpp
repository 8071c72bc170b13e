#include "platform/richedit/RichEditCtrl.h"

#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"

#include <QTextBlock>

#include <algorithm>
#include <vector>

namespace {

// Keeps the fields on which every style agrees.
class CharAgreement {
public:
    void Add(const RichCharStyle& s)
    {
        if (!m_any) {
            m_format = CRichCharFormat::All(s);
            m_any = true;
            return;
        }
        Keep(m_format.faceName, s.face);
        Keep(m_format.charSet, s.charSet);
        Keep(m_format.pitchAndFamily, s.pitchAndFamily);
        Keep(m_format.sizeTwips, s.sizeTwips);
        Keep(m_format.offsetTwips, s.offsetTwips);
        Keep(m_format.bold, s.bold);
        Keep(m_format.italic, s.italic);
        Keep(m_format.underline, s.underline);
        Keep(m_format.strikeOut, s.strikeOut);
        Keep(m_format.color, s.color);
    }
    bool Any() const { return m_any; }
    const CRichCharFormat& Format() const { return m_format; }

private:
    template <typename T, typename U>
    static void Keep(std::optional<T>& field, const U& value)
    {
        if (field && !(*field == value))
            field.reset();
    }
    CRichCharFormat m_format;
    bool m_any = false;
};

template <typename T>
void KeepAgreeing(std::optional<T>& field, const T& value)
{
    if (field && !(*field == value))
        field.reset();
}

QString WithParagraphBreaks(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

}  // namespace

CRichEditCtrl::CRichEditCtrl() : m_cursor(&m_document) { Clear(); }

void CRichEditCtrl::StreamInRtf(std::string_view rtf)
{
    ReadRtf(rtf, m_document);
    PrepareRichDocument(m_document, m_default);
    m_cursor = QTextCursor(&m_document);
    m_document.clearUndoRedoStacks();
}

std::string CRichEditCtrl::StreamOutRtf() const { return WriteRtf(m_document); }

void CRichEditCtrl::Clear()
{
    const bool undo = m_document.isUndoRedoEnabled();
    m_document.setUndoRedoEnabled(false);
    m_document.clear();
    PrepareRichDocument(m_document, m_default);
    m_cursor = QTextCursor(&m_document);
    m_cursor.setBlockFormat(BlockFormatOf(RichParaStyle()));
    m_cursor.setBlockCharFormat(CharFormatOf(m_default));
    m_cursor.setCharFormat(CharFormatOf(m_default));
    m_document.setUndoRedoEnabled(undo);
}

bool CRichEditCtrl::IsEmpty() const { return m_document.characterCount() <= 1; }

QString CRichEditCtrl::GetText() const { return m_document.toPlainText(); }

int CRichEditCtrl::GetTextLength() const { return std::max(0, m_document.characterCount() - 1); }

void CRichEditCtrl::SetSel(int start, int end)
{
    const int n = GetTextLength();
    if (end < 0)
        end = n;
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    m_cursor.setPosition(start);
    m_cursor.setPosition(end, QTextCursor::KeepAnchor);
}

void CRichEditCtrl::GetSel(int& start, int& end) const
{
    start = m_cursor.selectionStart();
    end = m_cursor.selectionEnd();
}

void CRichEditCtrl::ReplaceSel(const QString& text)
{
    // Qt would take the format before the selection's end; the first
    // character replaced gives it here.
    QTextCharFormat format = m_cursor.charFormat();
    if (m_cursor.hasSelection()) {
        QTextCursor first(&m_document);
        first.setPosition(m_cursor.selectionStart());
        if (!first.atBlockEnd())
            first.movePosition(QTextCursor::NextCharacter);
        format = first.charFormat();
    }
    m_cursor.insertText(WithParagraphBreaks(text), format);
}

CRichCharFormat CRichEditCtrl::GetSelectionCharFormat() const
{
    if (!m_cursor.hasSelection())
        return CRichCharFormat::All(CharStyleOf(m_cursor.charFormat()));
    const int start = m_cursor.selectionStart();
    const int end = m_cursor.selectionEnd();
    CharAgreement agreement;
    for (QTextBlock block = m_document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            agreement.Add(CharStyleOf(fragment.charFormat()));
        }
    }
    if (!agreement.Any())
        return CRichCharFormat::All(CharStyleOf(m_cursor.charFormat()));
    return agreement.Format();
}

void CRichEditCtrl::SetSelectionCharFormat(const CRichCharFormat& format)
{
    const QTextCharFormat change = CharFormatChange(format);
    if (!m_cursor.hasSelection()) {
        QTextCharFormat typing = m_cursor.charFormat();
        typing.merge(change);
        m_cursor.setCharFormat(typing);
        if (m_cursor.block().length() == 1)
            QTextCursor(m_cursor.block()).mergeBlockCharFormat(change);
        return;
    }
    m_cursor.mergeCharFormat(change);
    // Empty paragraphs in the selection keep their line height in step.
    const int end = m_cursor.selectionEnd();
    for (QTextBlock block = m_document.findBlock(m_cursor.selectionStart());
         block.isValid() && block.position() <= end; block = block.next())
        if (block.length() == 1)
            QTextCursor(block).mergeBlockCharFormat(change);
}

CRichParaFormat CRichEditCtrl::GetParaFormat() const
{
    const QTextBlock first = m_document.findBlock(m_cursor.selectionStart());
    const QTextBlock last = m_document.findBlock(m_cursor.selectionEnd());
    CRichParaFormat format = CRichParaFormat::All(ParaStyleOf(first.blockFormat()));
    for (QTextBlock block = first.next(); block.isValid() && block.blockNumber() <= last.blockNumber();
         block = block.next()) {
        const RichParaStyle s = ParaStyleOf(block.blockFormat());
        KeepAgreeing(format.alignment, s.alignment);
        KeepAgreeing(format.leftIndent, s.leftIndent);
        KeepAgreeing(format.rightIndent, s.rightIndent);
        KeepAgreeing(format.firstLineIndent, s.firstLineIndent);
        KeepAgreeing(format.spaceBefore, s.spaceBefore);
        KeepAgreeing(format.spaceAfter, s.spaceAfter);
        KeepAgreeing(format.tabs, s.tabs);
    }
    return format;
}

void CRichEditCtrl::SetParaFormat(const CRichParaFormat& format)
{
    m_cursor.mergeBlockFormat(BlockFormatChange(format));
}

void CRichEditCtrl::SetDefaultCharFormat(const CRichCharFormat& format)
{
    m_default = Applied(m_default, format);
    PrepareRichDocument(m_document, m_default);
    if (IsEmpty()) {
        QTextCursor(&m_document).setBlockCharFormat(CharFormatOf(m_default));
        m_cursor.setCharFormat(CharFormatOf(m_default));
    }
}

CRichTextLayout CRichEditCtrl::Layout(int widthTwips) const { return LayOutRichText(m_document, widthTwips); }

int CRichEditCtrl::MeasureHeight(int widthTwips) const { return Layout(widthTwips).MeasuredHeight(); }

void CRichEditCtrl::Draw(CDC& dc, const CRect& target, int widthTwips, int heightTwips) const
{
    Layout(widthTwips).Draw(dc, target, heightTwips);
}
