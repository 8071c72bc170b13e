#pragma once
// The font dialog of the program: Qt's font chooser (screen fonts, with the
// effects underline and strike-out) and a colour list of the sixteen colours
// of the colour coding, standing in for the font common dialog with
// effects. ChooseFont runs it for a font record; tests script it through
// the modal runner (set the font and colour, answer IDOK).
#include "model/fonts/FontRecord.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

class CFontChooseDialog : public QDialog {
public:
    explicit CFontChooseDialog(QWidget* parent = nullptr);

    // The dialog's start: the record's face, size, weight, style and colour
    // (the unset colour marker starts at black).
    void SetFromRecord(const CFontRecord& record);
    // The choice written into the record: face, size in 1/1000 pt from the
    // chooser's point size in tenths, weight, italic, underline, strike-out,
    // character set (symbol for the music font) and colour; the other
    // fields stay.
    void ApplyToRecord(CFontRecord& record) const;

    QFont CurrentFont() const;
    void SetCurrentFont(const QFont& font);
    COLORREF CurrentColor() const;
    // Selects the colour in the list; a colour outside the sixteen gets an
    // entry of its own, so that OK never changes a colour the user did not
    // touch.
    void SetCurrentColor(COLORREF color);

    QFontDialog* FontChooser() const { return m_fonts; }
    QComboBox* ColorList() const { return m_colors; }

private:
    QFontDialog* m_fonts;
    QComboBox* m_colors;
};

// The chooser's answer written into a record, as ApplyToRecord does.
void ApplyFontToRecord(const QFont& font, COLORREF color, CFontRecord& record);

// The font dialog starting from the record. OK: the record takes the choice
// and the answer is true; Cancel leaves it unchanged and answers false.
bool ChooseFont(CFontRecord& record, QWidget* parent = nullptr);
