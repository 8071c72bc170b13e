#pragma once
// The rich-edit control: formatted text in a QTextDocument with RTF stream
// in and out, a selection with the character and paragraph formats the
// editing pages set, and layout, measuring and drawing in twips on the
// fixed reference of platform/richedit/RichTextLayout.h.
//
// It is no window: an editing page shows Document() in a QTextEdit of its
// own and passes that widget's selection here (SetSel) before reading or
// changing formats. Positions are the document's character positions; a
// paragraph break counts one.
#include "platform/Geometry.h"
#include "platform/richedit/RichTextFormat.h"
#include "platform/richedit/RichTextLayout.h"

#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <string_view>

class CDC;

class CRichEditCtrl {
public:
    CRichEditCtrl();
    CRichEditCtrl(const CRichEditCtrl&) = delete;
    CRichEditCtrl& operator=(const CRichEditCtrl&) = delete;

    QTextDocument& Document() { return m_document; }
    const QTextDocument& Document() const { return m_document; }

    // The whole content as RTF. Stream in replaces it (input that is not
    // RTF is taken as plain text) and puts the caret at the start.
    void StreamInRtf(std::string_view rtf);
    std::string StreamOutRtf() const;

    // Empties the control; what is typed next, and the empty line, take the
    // default character format.
    void Clear();
    bool IsEmpty() const;
    // The text, paragraphs separated by '\n'.
    QString GetText() const;
    int GetTextLength() const;

    // The selection from start to end (either order; -1 as end: the end of
    // the text). Positions are clamped to the text.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    // Replaces the selection by the text ('\r', '\n' or "\r\n" start a new
    // paragraph); the new text takes the format at the selection's start and
    // the caret stands after it.
    void ReplaceSel(const QString& text);

    // The format of the selection: a field is set when the whole selection
    // agrees on it. An empty selection gives the format at the caret (what
    // typing there would produce).
    CRichCharFormat GetSelectionCharFormat() const;
    // Changes the set fields on the selection; on an empty selection, the
    // format typing at the caret will use (and that of an empty paragraph
    // there, which gives its line its height).
    void SetSelectionCharFormat(const CRichCharFormat& format);
    // The paragraphs the selection touches.
    CRichParaFormat GetParaFormat() const;
    void SetParaFormat(const CRichParaFormat& format);

    // The format of an empty control and of text without a format of its
    // own; setting it on an empty control changes its empty line too.
    const RichCharStyle& GetDefaultCharFormat() const { return m_default; }
    void SetDefaultCharFormat(const CRichCharFormat& format);

    // Layout at a width in twips (see RichTextLayout.h).
    CRichTextLayout Layout(int widthTwips) const;
    // The formatted height at the width, at most the page height, plus 20.
    int MeasureHeight(int widthTwips) const;
    // Draws the text laid out at widthTwips, the twips rectangle
    // (0, 0, widthTwips, heightTwips) mapped onto target in device pixels.
    void Draw(CDC& dc, const CRect& target, int widthTwips, int heightTwips) const;

private:
    QTextCursor SelectionCursor() const;

    QTextDocument m_document;
    RichCharStyle m_default;
    QTextCursor m_cursor;
};
