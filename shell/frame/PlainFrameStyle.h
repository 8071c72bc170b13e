#pragma once
// The application's style without the standard title-bar icons, for a run
// whose windows are never shown (printing from the command line). A
// document window asks for those icons as it is made, and each one is read
// through the image readers and their plugins; everything else is drawn and
// measured by the application's own style, so pages lay out the same.
#include <QProxyStyle>

class CPlainFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes it the application's style (before any window is made).
void UsePlainFrameStyle();
