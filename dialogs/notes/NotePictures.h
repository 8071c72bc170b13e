#pragma once
// The small pictures of the Notes/Rests sheet, made once from the music
// font as the score draws the same symbols, and the picture lists that show
// them beside their texts.
//
// Both strips are monochrome (0 bits the picture, 1 bits the ground), so a
// copy takes the colours of the list entry it lands in.
#include "platform/Geometry.h"

#include <QComboBox>
#include <QImage>

#include <string>

class CDC;

// The head strip: six 20 x 12 cells with the head forms 0-5 as a quarter
// note shows them, then at x 120 a 6 x 5 head for the tuplet example.
constexpr int HeadCellWidth = 20;
constexpr int HeadCellHeight = 12;
constexpr int HeadCellCount = 6;
constexpr int ExampleHeadX = 120;
constexpr int ExampleHeadWidth = 6;
constexpr int ExampleHeadHeight = 5;
const QImage& HeadPictureStrip();

// The articulation strip: eight 10 x 9 cells with the articulations 1-8.
constexpr int ArticulationCellWidth = 10;
constexpr int ArticulationCellHeight = 9;
constexpr int ArticulationCellCount = 8;
const QImage& ArticulationPictureStrip();

// One entry of a picture list: the item in the highlight colours when
// selected and the window colours otherwise, the text from textOffset on
// (clipped to the item), and, with a cell index of 0 or more, that cell of
// the strip at left + 2, centred vertically.
void DrawPictureEntry(CDC& dc, const CRect& item, bool selected, const std::string& text, int textOffset,
                      const QImage& strip, int cellIndex, CSize cell);

// A drop-down list whose entries (and whose field) show pictures. The
// entries' texts are the combo's own; what picture an entry has comes from
// cellOf (-1 for none).
class CPictureCombo : public QComboBox {
public:
    CPictureCombo(const QImage& strip, CSize cell, int textOffset, int (*cellOf)(int entry),
                  QWidget* parent = nullptr);

    // The picture of an entry as the list draws it, for tests and the field.
    QImage RenderEntry(int entry, const QSize& size, bool selected) const;
    int CellOf(int entry) const { return entry >= 0 ? m_cellOf(entry) : -1; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class CDelegate;
    const QImage& m_strip;
    CSize m_cell;
    int m_nTextOffset;
    int (*m_cellOf)(int entry);
};

// The cells of the two lists: head forms 0-5 have their own, "No head"
// none; articulation 0 "None" none, codes 1-8 cell code - 1.
int HeadFormCell(int entry);
int ArticulationCell(int entry);
