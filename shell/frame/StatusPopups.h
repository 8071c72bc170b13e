#pragma once
// The popups of the status bar's panes: the page and system lists (ten
// entries a column), the note-entry choice (accidentals, note values, dots)
// and the octave choice. Each is a grid of items; a click inside it (press
// and release there) sends the item's command to the command manager and
// closes the popup, a press outside or Escape closes it without a choice.
// The keys work it as a menu: the arrows move through the grid from the
// current choice, Return (or Space) chooses.
// The item layout is kept apart from the widget so that it can be checked
// directly.
#include "shell/frame/StatusPanes.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

struct CPanePopupItem {
    unsigned id = 0;
    int column = 0;
    int row = 0;
    bool checked = false;
    std::string text;          // list items
    bool hasPicture = false;   // note-entry and octave items
    CGlyphRegion picture{0, 0, 0, 0};
};

namespace StatusPopups {
// More entries than this open the Go to dialog instead of a list.
constexpr int MaxListEntries = 100;
constexpr int EntriesPerColumn = 10;
// Pages (firstId 34400) or systems (34500): "1".."n", current checked.
std::vector<CPanePopupItem> ListItems(int count, int current, unsigned firstId);
// Accidentals (+2..-2), note values (two columns), dots.
std::vector<CPanePopupItem> NoteEntryItems(int accidental, int noteValue, int dots);
// Five octave items side by side.
std::vector<CPanePopupItem> OctaveItems(int octave);
}  // namespace StatusPopups

class CPanePopup : public QWidget {
public:
    CPanePopup(std::vector<CPanePopupItem> items, const QImage& glyphs, std::function<void(unsigned)> send,
               QWidget* parent = nullptr);
    const std::vector<CPanePopupItem>& Items() const { return m_items; }
    int ColumnCount() const;
    // Clicks the item with this command (as the mouse does).
    bool Choose(unsigned id);
    // Where the item of this command lies (empty for none).
    QRect ItemRect(unsigned id) const;
    // Where a popup of this size opens for a pane (global rectangles): at
    // the pane's top-left corner, or above the pane where the screen has
    // no room below it, and moved left to stay on the screen.
    static QPoint PlaceFor(const QRect& pane, const QSize& size, const QRect& screen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    QRect ItemRect(const CPanePopupItem& item) const;
    // The item an arrow, Home or End key makes hot.
    int KeyTarget(int key) const;
    int KeyTargetAlong(int from, int step) const;
    int CellWidth() const;
    int CellHeight() const;

    std::vector<CPanePopupItem> m_items;
    QImage m_glyphs;
    std::function<void(unsigned)> m_send;
    int m_nHot = -1;
    // A press began inside the popup: only its release chooses. The
    // release of the click that opened the popup comes without one.
    bool m_bPressedInside = false;
};
