#pragma once
// The formatting bar of the two text pages: a flat toolbar at the top of
// the page whose buttons run the page's own commands (font, music font,
// bold, italic, underline, larger, smaller, raise, base line, lower, the
// three alignments, music symbol, new line). The button pictures are those
// of bitmap 543, drawn in code; the tooltips are the string-table entries
// of the commands. The page sets the check states; the bar repaints the
// buttons whose state changed.
#include "dialogs/bars/BarCommands.h"
#include "resources/CommandIds.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CToolBarEx;
class QAction;
class QWidget;

// A button's tooltip: the string-table entry of its command.
std::string TextBarToolTip(unsigned id);
// The image of a command in bitmap 543; -1 for none.
int TextBarImageIndex(unsigned id);
// The 15 images of bitmap 543 side by side (16 x 15 each).
QImage TextBarStrip();

// A command the page runs on a key of its own (the hidden buttons').
struct TextBarKey {
    const char* key;
    unsigned command;
};

class CTextFormatBar : public CBarCommands {
public:
    // ids: the buttons in order, 0 for a separator. handler runs a
    // command.
    CTextFormatBar(QWidget* page, const std::vector<unsigned>& ids, std::function<void(unsigned id)> handler);
    ~CTextFormatBar();

    CToolBarEx* Bar() const { return m_bar; }
    // 0 off, 1 on, 2 indeterminate; repainted when it changed.
    void SetCheck(unsigned id, int check);
    int GetCheck(unsigned id) const;
    // Presses a button as a click would.
    void Press(unsigned id);
    // The bar's height in pixels.
    int Height() const;
    // Moves the page's controls down as far as it takes for them all to
    // stand below the bar, whatever its font.
    void PlaceBelow(const std::vector<QWidget*>& controls) const;
    // Each key runs its command while the focus is within the page.
    void AddKeys(QWidget* page, std::span<const TextBarKey> keys);

    QAction* Action(unsigned id) override;
    bool UpdateCommand(unsigned id) override;
    void AddIdleClient(std::function<void()> client) override;

private:
    CToolBarEx* m_bar;
    std::map<unsigned, QAction*> m_actions;
    std::function<void(unsigned)> m_handler;
};
