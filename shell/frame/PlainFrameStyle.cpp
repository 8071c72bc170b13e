#include "shell/frame/PlainFrameStyle.h"

#include <QApplication>

QIcon CPlainFrameStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const
{
    switch (icon) {
    case SP_TitleBarMenuButton:
    case SP_TitleBarMinButton:
    case SP_TitleBarMaxButton:
    case SP_TitleBarCloseButton:
    case SP_TitleBarNormalButton:
    case SP_TitleBarShadeButton:
    case SP_TitleBarUnshadeButton:
    case SP_TitleBarContextHelpButton:
        return QIcon();
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

void UsePlainFrameStyle()
{
    // The proxy makes its base from the application's style name; the
    // application owns it from here on.
    QApplication::setStyle(new CPlainFrameStyle(QApplication::style()->name()));
}
