#pragma once
// The MDI frame that draws its menus itself: it owns the menu helper and
// converts the menu bar's menus just before they open (before the command
// update pass, which the command manager hooks on the same signal later).
#include "shell/frame/MenuIconHelper.h"

#include <QMainWindow>

class QMdiArea;
class QMenuBar;

class CCoolMDIFrameWnd : public QMainWindow {
public:
    explicit CCoolMDIFrameWnd(QWidget* parent = nullptr);
    ~CCoolMDIFrameWnd() override;

    CMenuIconHelper& MenuHelper() { return *m_menuHelper; }
    QMdiArea* MdiArea() const { return m_mdiArea; }

    // Puts bar in place (the frame takes it) and converts its menus; each
    // of its menus, and any added to it later, is converted again as it opens.
    void SetMenu(QMenuBar* bar);
    // Hooks one menu (and its sub-menus) so that it is converted as it opens.
    void HookMenu(QMenu* menu);

private:
    // Owned here, destroyed after the menus that use it as their style.
    std::unique_ptr<CMenuIconHelper> m_menuHelper;
    QMdiArea* m_mdiArea;
};
