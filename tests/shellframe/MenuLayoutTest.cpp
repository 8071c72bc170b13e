// Every item of every menu of the main frame is as wide as its text: the
// label (after the interface-text substitution) and the accelerator with
// the gap between them lie inside the text rectangle the item is drawn in,
// under the desktop's menu font and a larger one, and with a substitution
// pair that makes a text longer. Pictures of two menus for a person to look
// at.
#include "resources/StringIds.h"
#include "shell/frame/MainFrame.h"

#include "dialogs/UiText.h"
#include "platform/text/Cp1252.h"
#include "shell/core/MainApp.h"
#include "shell/frame/MenuIconHelper.h"
#include "tests/shellframe/MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <string>

namespace {

struct MenuFontCase {
    const char* name;
    int pointSize;  // 0: the desktop's menu font
    const char* spellFrom;
    const char* spellTo;
};

const MenuFontCase MenuCases[] = {
    {"DesktopFont", 0, nullptr, nullptr},
    {"LargerFont", 15, nullptr, nullptr},
    {"SubstitutionMakesTextsLonger", 0, "Arrange", "Arrange all the"},
};

// Every pop-up under the bar, depth first, each converted as it would be
// when it opens.
void ForEachMenu(QMenu* menu, const std::function<void(QMenu*)>& visit)
{
    emit menu->aboutToShow();
    menu->adjustSize();
    visit(menu);
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            ForEachMenu(sub, visit);
}

class MenuLayout : public ::testing::TestWithParam<MenuFontCase> {
protected:
    void SetUp() override
    {
        m_saved = QApplication::font("QMenu");
        if (GetParam().pointSize)
            QApplication::setFont(QFont(m_saved.family(), GetParam().pointSize), "QMenu");
        if (GetParam().spellFrom) {
            m_app.m_spellFrom = {GetParam().spellFrom};
            m_app.m_spellTo = {GetParam().spellTo};
        }
    }
    void TearDown() override { QApplication::setFont(m_saved, "QMenu"); }

    CIsolatedProfile m_profile;
    CMainApp m_app;
    QFont m_saved;
};

TEST_P(MenuLayout, EveryItemIsAsWideAsItsText)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    const CMenuIconHelper& helper = frame.MenuHelper();
    const QFontMetrics metrics(QApplication::font("QMenu"));
    int checked = 0;
    for (int menuId : {128, 129, 145}) {
        frame.SetMenuResource(menuId);
        for (QAction* top : frame.menuBar()->actions()) {
            if (!top->menu())
                continue;
            ForEachMenu(top->menu(), [&](QMenu* menu) {
                for (QAction* action : menu->actions()) {
                    const CMenuItemRecord* record = helper.Record(action);
                    if (!record || action->isSeparator() || !action->isVisible())
                        continue;
                    std::string text = record->text;
                    SubstituteUiText(text);
                    const std::size_t tab = text.find('\t');
                    const QString label = FromCp1252(text.substr(0, tab));
                    const QString accelerator = tab == std::string::npos ? QString() : FromCp1252(text.substr(tab + 1));
                    int needed = CMenuIconHelper::LabelWidth(metrics, label);
                    if (!accelerator.isEmpty())
                        needed += CMenuIconHelper::AcceleratorGap + metrics.horizontalAdvance(accelerator);
                    const QRect item = menu->actionGeometry(action);
                    const QRect textRect = CMenuIconHelper::TextRect(item, metrics);
                    EXPECT_LE(needed, textRect.width())
                        << "menu " << menuId << ": \"" << text << "\" in an item " << item.width() << " wide";
                    EXPECT_TRUE(menu->rect().contains(item)) << text;
                    EXPECT_GE(item.height(), metrics.height()) << text;
                    ++checked;
                }
            });
        }
    }
    EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuLayout, ::testing::ValuesIn(MenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Window menu and the Extras menu's octave choice, as they open.
TEST(MenuScreenshot, WindowMenuAndOctaveSubMenu)
{
    CIsolatedProfile profile;
    CMainApp app;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.SetMenuResource(IDR_SCORE);
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    int saved = 0;
    for (QAction* top : frame.menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        const QString title = top->text().remove('&');
        if (title == "Window" || title == "Extras") {
            ForEachMenu(menu, [&](QMenu* m) {
                const QString name = m->title().remove('&').toLower().replace(' ', '-');
                if (m == menu || name == "octave" || name == "music-notation") {
                    EXPECT_TRUE(m->grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/menu-" + name + ".png"));
                    ++saved;
                }
            });
        }
    }
    EXPECT_EQ(saved, 3);
}

}  // namespace
