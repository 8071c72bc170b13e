#pragma once
// One QAction per command id, shared by menus, toolbars, accelerators and the
// status bar's popups, and the routing of commands and update passes through
// the chain of command targets (view, document, child frame, main frame,
// application; the frames supply the chain).
//
// Update rules: the first target in the chain with an update handler sets
// the state. When it leaves the enabling alone (or there is none), the
// command is enabled exactly when some target has a handler for it.
#include "dialogs/bars/BarCommands.h"
#include "shell/frame/CmdTarget.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QKeyEvent;

class CCommandManager : public QObject, public CBarCommands {
public:
    using Chain = std::function<std::vector<CCmdTarget*>()>;

    explicit CCommandManager(QObject* parent = nullptr);
    ~CCommandManager() override;

    // The routing chain, asked afresh for every command and update (the
    // active view changes). Null entries are skipped.
    void SetChain(Chain chain) { m_chain = std::move(chain); }
    const Chain& GetChain() const { return m_chain; }
    std::vector<CCmdTarget*> RoutingChain() const;

    // The action of a command, made on first use. Triggering it executes
    // the command.
    QAction* Action(unsigned id) override;
    QAction* FindAction(unsigned id) const;

    // Runs the first handler in the chain; false when none has one or when
    // the command's update handler disables it (a stale button or menu item
    // must not run a command that is no longer allowed).
    bool Execute(unsigned id);
    // The state the update pass gives a command, without touching its action.
    void QueryUpdate(unsigned id, class CCmdUI& cmdUI) const;
    // Runs the update pass for one command and applies it to its action
    // when there is one. True when the command ends up enabled.
    bool UpdateCommand(unsigned id) override;
    // The update pass for every command action among these actions
    // (separators, sub-menus and foreign actions are skipped).
    void UpdateActions(const QList<QAction*>& actions);
    // Menus are updated just before they open.
    void AttachMenu(QMenu* menu);
    // Visible widgets registered here (bars, status panes) are updated at
    // idle count 0, as is every extra idle client.
    void AddIdleWidget(QWidget* widget);
    void RemoveIdleWidget(QWidget* widget);
    void AddIdleClient(std::function<void()> client) override;
    void OnIdleUpdate();

    // Accelerators. Keys the score view handles itself (plain letters and
    // digits, Insert, Scroll Lock, Escape) are refused: a shortcut would
    // take them from the view. The key is shown beside the menu item.
    bool AddAccelerator(const QKeySequence& key, unsigned id);
    void ClearAccelerators();
    static bool IsViewKey(const QKeySequence& key);
    unsigned AcceleratorCommand(const QKeySequence& key) const;
    // Translates a key of the window the accelerators serve: runs the
    // update pass first and drops the command when it is disabled. True
    // when the key was an accelerator (taken, even when dropped).
    bool TranslateAccelerator(const QKeyEvent& event);
    // A widget with this property set keeps Enter, Escape, Tab and the
    // Up and Down arrows for itself (and its children) while it has the
    // focus: they are not translated as accelerators.
    static constexpr const char* KeysFirstProperty = "keysBeforeAccelerators";
    // The window whose keys TranslateAccelerator sees (through an event
    // filter); other windows (dialogs, the piano) keep their keys, and so
    // does a text field of the window for the keys it edits with.
    void SetAcceleratorWindow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Chain m_chain;
    std::map<unsigned, QAction*> m_actions;
    std::map<int, unsigned> m_accelerators;   // key combination -> command
    std::vector<QWidget*> m_idleWidgets;
    std::vector<std::function<void()>> m_idleClients;
    QPointer<QWidget> m_acceleratorWindow;
};
