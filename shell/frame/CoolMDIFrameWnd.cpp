#include "shell/frame/CoolMDIFrameWnd.h"

#include <QAccessible>
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

namespace {
const char* const HookedProperty = "melvoraMenuHooked";
}

CCoolMDIFrameWnd::CCoolMDIFrameWnd(QWidget* parent)
    : QMainWindow(parent), m_menuHelper(std::make_unique<CMenuIconHelper>(false)), m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
}

CCoolMDIFrameWnd::~CCoolMDIFrameWnd()
{
    // The menus use the helper as their style: let them go first.
    delete menuWidget();
    for (QMenu* menu : findChildren<QMenu*>())
        if (menu->style() == m_menuHelper.get())
            menu->setStyle(nullptr);
}

namespace {

// A menu item's accessible entry is kept for its action and names the menu
// the action first stood in. The actions outlive the menu bars (every bar
// shows the same command actions), so when a bar goes, the entries of its
// items go too; the next bar's menus make their own.
void ForgetAccessibleEntries(const QWidget* menuOwner)
{
    if (!menuOwner)
        return;
    for (const QMenu* menu : menuOwner->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(action))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(entry));
}

}  // namespace

void CCoolMDIFrameWnd::SetMenu(QMenuBar* bar)
{
    ForgetAccessibleEntries(menuWidget());
    setMenuBar(bar);
    m_menuHelper->ConvertMenuBar(bar);
    for (QAction* action : bar->actions())
        if (QMenu* menu = action->menu())
            HookMenu(menu);
}

void CCoolMDIFrameWnd::HookMenu(QMenu* menu)
{
    if (!menu->property(HookedProperty).toBool()) {
        menu->setProperty(HookedProperty, true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            m_menuHelper->ConvertMenu(menu);
            for (QAction* action : menu->actions())
                if (QMenu* sub = action->menu())
                    HookMenu(sub);
        });
    }
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            HookMenu(sub);
}
