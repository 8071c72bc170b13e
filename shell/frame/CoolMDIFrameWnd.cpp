#include "shell/frame/CoolMDIFrameWnd.h"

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

void CCoolMDIFrameWnd::SetMenu(QMenuBar* bar)
{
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
