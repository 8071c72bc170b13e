#include "shell/frame/PlainFrameStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>

#include <memory>

namespace {

// The style of a print run leaves out only the title-bar icons: what it
// measures, and every other icon, is the application style's own, so a
// printed page lays out as it does on the screen.
TEST(PlainFrameStyle, DropsOnlyTitleBarIconsAndMeasuresAsItsBase)
{
    const QString name = QApplication::style()->name();
    CPlainFrameStyle plain(name);
    std::unique_ptr<QStyle> base(QStyleFactory::create(name));
    ASSERT_TRUE(base);

    for (QStyle::StandardPixmap icon : {QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarMinButton,
                                        QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarCloseButton,
                                        QStyle::SP_TitleBarNormalButton})
        EXPECT_TRUE(plain.standardIcon(icon).isNull()) << icon;

    EXPECT_FALSE(plain.standardIcon(QStyle::SP_MessageBoxWarning).isNull());
    for (QStyle::PixelMetric metric : {QStyle::PM_ScrollBarExtent, QStyle::PM_TitleBarHeight,
                                       QStyle::PM_MdiSubWindowFrameWidth, QStyle::PM_DefaultFrameWidth})
        EXPECT_EQ(plain.pixelMetric(metric), base->pixelMetric(metric)) << metric;
}

}  // namespace
