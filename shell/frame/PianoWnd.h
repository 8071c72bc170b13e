#pragma once
// The mouse piano: a small floating window with a keyboard of eight
// octaves that enters notes into the active score view with the mouse and
// sounds them while the button is held, and a toolbar of its own (chord
// mode, the note values, rest, dot, the sound settings, zebra mode and
// three sizes) whose buttons run only the piano's handlers. Keys typed
// while it is active go on to the active score view. Closing it hides it.
#include "dialogs/bars/BarCommands.h"
#include "resources/CommandIds.h"
#include "views/piano/PianoKeyboard.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class CMainFrame;
class CToolBarEx;
class QAction;
class ScoreView;

class CPianoWnd : public QWidget, public CBarCommands {
public:
    explicit CPianoWnd(CMainFrame* frame);
    ~CPianoWnd() override;

    // Where the piano enters its notes and sends its keys (null: none).
    using ViewLookup = std::function<ScoreView*()>;
    void SetViewLookup(ViewLookup lookup) { m_viewLookup = std::move(lookup); }

    bool IsZebra() const { return m_bZebra; }
    void SetZebra(bool on);
    // The note-value button marked (-1 none), and the value it stands for.
    int MarkedButton() const;
    int MarkedValue() const;
    int ValueButton(int value) const;
    void ClearValueHighlight();
    const CPianoKeyboard& Keyboard() const { return m_keyboard; }
    CToolBarEx* ToolBar() const { return m_bar; }
    int ToolBarHeight() const;
    // The keyboard as painted now.
    QImage Render() const;
    // Runs one of the piano's commands; false when it is none of them.
    bool RunCommand(unsigned id);
    // The preset sizes: "piano0" ... "piano2".
    static QSize PresetSize(int preset);
    // Reads the stored place and stripes; writes them.
    void ReadSettings();
    void WriteSettings() const;

    // CBarCommands
    QAction* Action(unsigned id) override;
    bool UpdateCommand(unsigned id) override;
    void AddIdleClient(std::function<void()> client) override;
    void RunIdleUpdate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void EnterAt(QPoint point);
    void ForwardKey(QKeyEvent* event);
    void ActivateMain();
    void UpdateTitle();
    void UpdateMinimumHeight();
    void OnHoverTimer();
    void OnSize(int preset);
    bool IsEnabled(unsigned id) const;
    bool IsChecked(unsigned id) const;

    CMainFrame* m_frame;
    ViewLookup m_viewLookup;
    CPianoKeyboard m_keyboard;
    CToolBarEx* m_bar = nullptr;
    bool m_bZebra = false;
    QTimer m_hover;
    std::map<unsigned, QAction*> m_actions;
    std::vector<std::function<void()>> m_idleClients;
};
