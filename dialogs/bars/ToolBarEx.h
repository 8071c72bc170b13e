#pragma once
// The program's toolbar: flat buttons (no border until the mouse is over
// them, sunken when pressed or checked, dithered when checked or
// indeterminate, embossed images when disabled), a "marked" button with a
// blue inner frame, etched separators, and an update pass that repaints
// only the buttons whose state changed.
//
// Each button shows one shared command action; its tooltip is asked for
// when it is shown, so it always reflects the current state.
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CBarCommands;
class CToolBarEx;

class CToolBarExButton : public QToolButton {
public:
    CToolBarExButton(CToolBarEx* bar, QAction* action, unsigned id, const QImage& image);

    unsigned CommandId() const { return m_nID; }
    const QImage& Image() const { return m_image; }
    // The same picture at twice the size (32 x 30, transparent ground) for
    // screens of twice the density; without one the 1x image is enlarged.
    void SetLargeImage(const QImage& image) { m_large = image; }
    const QImage& LargeImage() const { return m_large; }
    // The button as the flat look draws it, at its current size times
    // scale (1 or 2) in pixels. hot: the mouse is over it.
    QImage Render(bool hot, int scale = 1) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    CToolBarEx* m_bar;
    unsigned m_nID;
    QImage m_image;
    QImage m_large;
};

class CToolBarEx : public QToolBar {
public:
    // Buttons are 23 x 22 with 16 x 15 images.
    static constexpr int ButtonWidth = 23;
    static constexpr int ButtonHeight = 22;

    // gripper: the bar can be grabbed and moved (main-frame bars, zoom bar).
    explicit CToolBarEx(const QString& title, bool gripper = true, QWidget* parent = nullptr);

    // One button per id of ids, images taken in order from a strip of
    // 16 x 15 images (light grey transparent); id 0 is a separator and
    // takes no image. The actions come from the commands.
    void LoadToolBar(CBarCommands& commands, const QImage& strip, const std::vector<unsigned>& ids);
    CToolBarExButton* AddButton(QAction* action, unsigned id, const QImage& image);
    void AddSeparator();

    int ButtonCount() const { return int(m_buttons.size()); }
    CToolBarExButton* Button(int index) const;
    int CommandToIndex(unsigned id) const;

    void SetFlatLook(bool flat);
    bool FlatLook() const { return m_bFlat; }
    // The marked button (-1 for none), drawn with a blue inner frame.
    void SetHotButton(int index);
    int MarkedButton() const { return m_nMarked; }

    // The update pass for the bar's buttons; with the flat look only the
    // buttons whose state changed are repainted. Returns how many changed.
    int OnUpdateCmdUI(CBarCommands& commands);
    // Makes the bar join the idle update pass while it is visible.
    void AttachTo(CBarCommands& commands);

    // The tooltip of a button: the tooltip function's text, substituted.
    std::string ButtonToolTip(int index) const;
    // The one tooltip function of every bar; it returns the text before
    // substitution. Null restores the default (the text of the command's
    // string after the line feed).
    using ToolTipFunction = std::function<std::string(unsigned id)>;
    static void SetToolTipFunction(ToolTipFunction function);
    static std::string DefaultToolTip(unsigned id);
    // A tooltip of this bar's own for a command (before substitution), in
    // place of the tooltip function's.
    void SetOwnToolTip(unsigned id, std::string text) { m_ownTips[id] = std::move(text); }

private:
    std::map<unsigned, std::string> m_ownTips;
    std::vector<CToolBarExButton*> m_buttons;
    bool m_bFlat = true;
    int m_nMarked = -1;
};
