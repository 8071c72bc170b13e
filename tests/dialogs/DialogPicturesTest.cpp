// The small pictures pages show among their controls: each is drawn where
// its control stands (ink inside the control's rectangle on the page as it
// is shown), and a picture that follows a choice shows only with it: the
// system General page's justification picture, the arrows from the Notes
// General page's presets to the boxes they set, and the repeat-box page's
// bracket with a stroke at each closed end.
#include "dialogs/PropertySheetX.h"
#include "dialogs/format/SystemPages.h"
#include "dialogs/graphics/ShapePages.h"
#include "dialogs/notes/ChordsGeneralPage.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Whether the shown page has dark ink inside the control's rectangle.
bool Inked(const QImage& page, const QWidget* control)
{
    const QRect r = control->geometry().intersected(page.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(page.pixel(x, y)) < 110)
                return true;
    return false;
}

struct PictureCase {
    const char* name;
    std::function<std::unique_ptr<CPropertyPageX>()> make;
    std::vector<int> boxesTicked;  // clicked before the picture is taken
    std::vector<std::pair<int, bool>> pictures;  // control, drawn or not
};

const PictureCase Cases[] = {
    {"system-general-justification", [] { return std::make_unique<CDlgPageSysGeneral>(); }, {}, {{1801, true}}},
    {"notes-general-preset-arrows", [] { return std::make_unique<CDlgPageChordsGeneral>(); }, {},
     {{1811, true}, {1812, true}, {1813, true}}},
    {"repeat-box-open", [] { return std::make_unique<CDlgPageVolta>(); }, {},
     {{1805, true}, {CDlgPageVolta::IDC_LEFT_STROKE, false}, {CDlgPageVolta::IDC_RIGHT_STROKE, false}}},
    {"repeat-box-left-closed", [] { return std::make_unique<CDlgPageVolta>(); }, {CDlgPageVolta::IDC_LEFT},
     {{1805, true}, {CDlgPageVolta::IDC_LEFT_STROKE, true}, {CDlgPageVolta::IDC_RIGHT_STROKE, false}}},
    {"repeat-box-both-closed", [] { return std::make_unique<CDlgPageVolta>(); },
     {CDlgPageVolta::IDC_LEFT, CDlgPageVolta::IDC_RIGHT},
     {{1805, true}, {CDlgPageVolta::IDC_LEFT_STROKE, true}, {CDlgPageVolta::IDC_RIGHT_STROKE, true}}},
};

class DialogPictures : public ::testing::TestWithParam<PictureCase> {
protected:
    CMainApp m_app;
};

TEST_P(DialogPictures, AreDrawnWhereTheirControlsStand)
{
    const PictureCase& c = GetParam();
    std::unique_ptr<CPropertyPageX> page = c.make();
    CPropertySheetX sheet(std::string("Pictures"), nullptr);
    sheet.AddPage(page.get());
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    QApplication::processEvents();
    for (int id : c.boxesTicked) {
        auto* box = page->GetDlgItemAs<QAbstractButton>(id);
        ASSERT_NE(box, nullptr) << id;
        box->click();
    }
    QApplication::processEvents();
    const QImage image = page->grab().toImage();
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    image.save(QString(MELVORA_TEST_OUTPUT_DIR) + "/picture-" + c.name + ".png");
    for (const auto& [id, drawn] : c.pictures) {
        QWidget* control = page->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->isVisibleTo(page.get()) && Inked(image, control), drawn) << "control " << id;
    }
    for (const std::string& fault : DialogLayoutFaults(*page))
        ADD_FAILURE() << c.name << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(Pages, DialogPictures, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, '-');
    return name;
});

}  // namespace
