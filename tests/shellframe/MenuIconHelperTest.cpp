/*
 * Checks how menu items become owner-drawn rows that carry a tool bar image or a check mark, and
 * how those rows are measured and painted. Commands come from a command manager and get their
 * images as tool bar buttons; the helper is given the bars, converts the menu, and then renders
 * single items into images whose pixels are examined. The pixel checks rely on one layout: a
 * square box at the left edge, as wide as the item is high, with the image centred in it. The last
 * test takes the same path through a frame window and a grabbed menu.
 */
#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/CoolMDIFrameWnd.h"
#include "shell/frame/MenuIconHelper.h"
#include "tests/support/RenderCompare.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace {

// The format has an alpha channel, so filling with a transparent colour gives an empty picture on
// which a test can set single pixels.
QImage Solid(const QColor& color)
{
    QImage image(ToolbarImageWidth, ToolbarImageHeight, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Drops the alpha byte, as At() does for pixels, so that colours and pixels compare equal whatever
// alpha an image stores.
QRgb Rgb(const QColor& color)
{
    return color.rgb() & 0xFFFFFFu;
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

class MenuIconHelperTest : public ::testing::Test {
protected:
    QAction* Command(unsigned id, const char* text)
    {
        QAction* action = commands.Action(id);
        action->setText(text);
        return action;
    }

    CCommandManager commands;
    // Fixture members outlive the locals of a test body, so a menu that uses this helper as its
    // style is gone before the helper is.
    CMenuIconHelper helper;
};

TEST_F(MenuIconHelperTest, ConvertingKeepsEveryTextAndIdAndFollowsTextChanges)
{
    QMenu file("&File");
    QAction* open = Command(100, "&Open\tCtrl+O");
    file.addAction(open);
    QAction* separator = file.addSeparator();
    QMenu* exportMenu = file.addMenu("E&xport");
    QAction* midi = Command(101, "&MIDI file...");
    exportMenu->addAction(midi);
    QAction* blank = Command(102, "");
    file.addAction(blank);

    // One call on the top menu also reaches the submenu: the MIDI item is checked below without
    // converting its menu separately.
    helper.ConvertMenu(&file);

    for (QAction* action : {open, separator, exportMenu->menuAction(), midi, blank})
        EXPECT_TRUE(helper.IsOwnerDrawn(action));
    ASSERT_TRUE(helper.Record(open));
    EXPECT_EQ(helper.Record(open)->nID, 100);
    EXPECT_EQ(helper.Record(open)->text, "&Open\tCtrl+O");
    // Converting leaves the action's own text in place, with the mnemonic and the shortcut after
    // the tab; the record holds the same string.
    EXPECT_EQ(open->text(), "&Open\tCtrl+O");
    EXPECT_EQ(CMenuIconHelper::CommandIdOf(open), 100);
    ASSERT_TRUE(helper.Record(midi));
    EXPECT_EQ(helper.Record(midi)->nID, 101);
    EXPECT_EQ(helper.Record(midi)->text, "&MIDI file...");
    ASSERT_TRUE(helper.Record(separator));
    EXPECT_EQ(helper.Record(separator)->nID, CMenuIconHelper::SeparatorId);
    EXPECT_EQ(helper.Record(separator)->text, "--");
    ASSERT_TRUE(helper.Record(exportMenu->menuAction()));
    EXPECT_EQ(helper.Record(exportMenu->menuAction())->nID, CMenuIconHelper::PopupId);
    EXPECT_EQ(helper.Record(exportMenu->menuAction())->text, "E&xport");
    // An item with empty text counts as owner-drawn but gets no record, and its size is then a
    // fixed 50 by 20. A separator does have a record, with a reserved id and the text "--".
    EXPECT_EQ(helper.Record(blank), nullptr);
    EXPECT_EQ(helper.MeasureItem(blank), QSize(50, 20));
    EXPECT_EQ(helper.MeasureItem(separator), QSize(10, 6));
    EXPECT_GE(helper.MeasureItem(open).height(), 20);

    // An update handler renames the command; converting again keeps one
    // record per command, and the new text shows even before that.
    const std::size_t records = helper.RecordCount();
    open->setText("&Undo: Insert note\tCtrl+Z");
    EXPECT_EQ(helper.Record(open)->text, "&Undo: Insert note\tCtrl+Z");
    helper.ConvertMenu(&file);
    EXPECT_EQ(helper.RecordCount(), records);
    EXPECT_EQ(helper.Record(open)->text, "&Undo: Insert note\tCtrl+Z");
}

TEST_F(MenuIconHelperTest, MenuBarTitlesStayPlainText)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu("&File");
    QAction* open = Command(100, "&Open");
    file->addAction(open);
    helper.ConvertMenuBar(&bar);
    EXPECT_FALSE(helper.IsOwnerDrawn(file->menuAction()));
    EXPECT_EQ(helper.Record(file->menuAction()), nullptr);
    EXPECT_TRUE(helper.IsOwnerDrawn(open));
    // The titles on the bar are left alone, but the menu below takes the helper as its style, and
    // through that Qt asks it for item sizes and painting.
    EXPECT_EQ(file->style(), &helper);
}

TEST_F(MenuIconHelperTest, ItemShowsTheImageOfTheLastRegisteredBar)
{
    CToolBarEx first("First"), second("Second");
    QAction* open = Command(100, "&Open");
    first.AddButton(open, 100, Solid(QColor(255, 0, 0)));
    second.AddButton(open, 100, Solid(QColor(0, 0, 255)));
    QMenu menu;
    menu.addAction(open);
    helper.AddToolbar(&first);
    helper.AddToolbar(&second);
    helper.ConvertMenu(&menu);
    EXPECT_EQ(helper.ToolbarFor(100), &second);
    EXPECT_EQ(helper.ToolbarFor(999), nullptr);

    const QImage item = helper.RenderItem(open, 160, false);
    const int h = item.height();
    // This is the centre of the image box. With a height of 20 the 16 by 15 image starts at (2,
    // 2), so (10, 10) lies well inside it and shows the second bar's blue.
    EXPECT_EQ(At(item, h / 2, h / 2), qRgb(0, 0, 255) & 0xFFFFFFu);

    // Registered the other way round, the first bar wins.
    CMenuIconHelper other;
    // A second helper keeps its own list of bars, so the same action now shows red although the
    // first helper chose blue.
    other.AddToolbar(&second);
    other.AddToolbar(&first);
    other.ConvertMenu(&menu);
    EXPECT_EQ(At(other.RenderItem(open, 160, false), h / 2, h / 2), qRgb(255, 0, 0) & 0xFFFFFFu);
}

TEST_F(MenuIconHelperTest, DisabledItemDrawsTheEmbossedImage)
{
    CToolBarEx bar("Bar");
    QImage image = Solid(Qt::transparent);
    // A line only one pixel high leaves the row below it free, so the highlight of the embossed
    // picture can be told apart from its shadow.
    for (int x = 4; x < 10; ++x)
        image.setPixelColor(x, 6, QColor(0, 0, 0));
    QAction* cut = Command(100, "Cu&t\tCtrl+X");
    bar.AddButton(cut, 100, image);
    QMenu menu;
    menu.addAction(cut);
    helper.AddToolbar(&bar);
    helper.ConvertMenu(&menu);

    // Rendered while the command is still enabled. The embossed image is then painted over it to
    // build the expected picture, so this must come before the action is disabled.
    QImage expected = helper.RenderItem(cut, 160, false);
    const int h = expected.height();
    // For a height of 20 both offsets are 2, since (20 - 15) / 2 rounds down. The rectangle then
    // covers columns 2 to 17 and rows 2 to 16; right() and bottom() are inclusive, hence the <= in
    // the loops. Only this area is compared, because the text beside it is not part of the
    // expected picture.
    const QRect imageRect((h - 16) / 2, (h - 15) / 2, 16, 15);
    DrawDisabledImage(expected, imageRect, BarColors().menu);
    cut->setEnabled(false);
    const QImage disabled = helper.RenderItem(cut, 160, false);
    for (int y = imageRect.top(); y <= imageRect.bottom(); ++y)
        for (int x = imageRect.left(); x <= imageRect.right(); ++x)
            ASSERT_EQ(At(disabled, x, y), At(expected, x, y)) << x << "," << y;
    const CBarColors& c = BarColors();
    // The line starts at (4, 6) in the image, so the shadow is expected there and the highlight
    // one pixel to the right and one down, at (5, 7).
    EXPECT_EQ(At(disabled, imageRect.left() + 4, imageRect.top() + 6), Rgb(c.buttonShadow));
    EXPECT_EQ(At(disabled, imageRect.left() + 5, imageRect.top() + 7), Rgb(c.buttonHighlight));
}

TEST_F(MenuIconHelperTest, CheckStatesDrawBoxedWithOrWithoutTheSunkenFrame)
{
    CToolBarEx bar("Bar");
    QAction* withImage = Command(100, "&Bold");
    // The image is fully transparent, so the background of the box shows through and its dither
    // can be read.
    bar.AddButton(withImage, 100, Solid(Qt::transparent));
    QAction* plain = Command(101, "&Grid");
    QMenu menu;
    menu.addAction(withImage);
    menu.addAction(plain);
    helper.AddToolbar(&bar);
    helper.ConvertMenu(&menu);
    const CBarColors& c = BarColors();

    struct Case {
        int check;
        QRgb topLeft;       // of the image box
        bool dithered;
    };
    // 1 (and a radio, which is shown the same): pressed; 2: the checked
    // look without the sunken frame; 0: the menu colour frame, no dither.
    for (const Case& k : {Case{1, Rgb(c.buttonShadow), true}, Case{2, Rgb(c.menu), true},
                          Case{0, Rgb(c.menu), false}}) {
        SetActionCheckState(withImage, k.check);
        const QImage item = helper.RenderItem(withImage, 160, false);
        const int h = item.height();
        EXPECT_EQ(At(item, 0, 0), k.topLeft) << k.check;
        // The opposite corner of the square box, (19, 19) for a height of 20. Shadow at the top
        // left with highlight here is what makes the frame look sunken, and only state 1 has both.
        EXPECT_EQ(At(item, h - 1, h - 1), k.check == 1 ? Rgb(c.buttonHighlight) : Rgb(c.menu)) << k.check;
        // The dither alternates face and highlight pixels inside the box.
        EXPECT_EQ(At(item, 2, 2) != At(item, 3, 2), k.dithered) << k.check;
    }

    // This object serves only to obtain the value that SetRadio() leaves in m_nCheck; the action
    // receives it through SetActionCheckState().
    CCmdUI radio(101);
    radio.SetRadio(true);
    SetActionCheckState(plain, radio.m_nCheck);
    const QImage item = helper.RenderItem(plain, 160, false);
    const int h = item.height();
    // The check image starts two rows higher than a tool bar image would: for a height of 20, x0
    // is 2 and y0 is 2 - 2 = 0. A lower item can make y0 negative, for example -1 at 18, so the
    // loop clips the rows to the item.
    const int x0 = (h - 16) / 2, y0 = (h - 15) / 2 - 2;
    const QImage& check = helper.CheckImage();
    // This command has no tool bar button, so the box holds the check image itself, and every
    // visible pixel of it must match.
    for (int y = std::max(0, y0); y < std::min(h, y0 + check.height()); ++y)
        for (int x = x0; x < x0 + check.width(); ++x)
            ASSERT_EQ(At(item, x, y), check.pixel(x - x0, y - y0) & 0xFFFFFFu) << x << "," << y;
}

TEST_F(MenuIconHelperTest, ItemsLookRight)
{
    CToolBarEx bar("Bar");
    QImage note = Solid(Qt::transparent);
    for (int y = 2; y < 12; ++y)
        note.setPixelColor(10, y, QColor(0, 0, 0));
    for (int y = 10; y < 13; ++y)
        for (int x = 6; x < 10; ++x)
            note.setPixelColor(x, y, QColor(0, 0, 0));
    QAction* a = Command(100, "&Insert note\tCtrl+I");
    bar.AddButton(a, 100, note);
    QAction* b = Command(101, "&Grid");
    QAction* d = Command(102, "&Delete\tDel");
    bar.AddButton(d, 102, note);
    QMenu menu;
    menu.addAction(a);
    QAction* separator = menu.addSeparator();
    menu.addAction(b);
    menu.addAction(d);
    helper.AddToolbar(&bar);
    helper.ConvertMenu(&menu);
    // The three commands cover different cases: checked with an image, checked without one, and
    // disabled with an image.
    SetActionCheckState(a, 1);
    SetActionCheckState(b, 1);
    d->setEnabled(false);

    const int width = 180;
    // The commands with an image are rendered with the last argument both off and on; the
    // separator and the plain checked item only with it off.
    std::vector<QImage> rows = {helper.RenderItem(a, width, false), helper.RenderItem(a, width, true),
                                helper.RenderItem(separator, width, false), helper.RenderItem(b, width, false),
                                helper.RenderItem(d, width, false), helper.RenderItem(d, width, true)};
    int height = 0;
    for (const QImage& row : rows)
        height += row.height();
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        // The inner scope ends the painter before the sheet is read for the comparison.
        QPainter painter(&sheet);
        int y = 0;
        for (const QImage& row : rows) {
            painter.drawImage(0, y, row);
            y += row.height();
        }
    }
    EXPECT_IMAGE_MATCHES(sheet, "menu_items");
}

TEST(CoolMDIFrameWnd, ConvertsItsMenusAsTheyAreSet)
{
    CCommandManager commands;
    CCoolMDIFrameWnd frame;
    auto* bar = new QMenuBar;
    QMenu* file = bar->addMenu("&File");
    QAction* open = commands.Action(100);
    open->setText("&Open");
    file->addAction(open);
    // No helper call is made here: setting the menu bar is enough to convert the items already in
    // its menus, while the titles stay plain.
    frame.SetMenu(bar);
    EXPECT_TRUE(frame.MenuHelper().IsOwnerDrawn(open));
    EXPECT_FALSE(frame.MenuHelper().IsOwnerDrawn(file->menuAction()));
    ASSERT_NE(frame.MdiArea(), nullptr);

    // An item added later is converted when its menu opens.
    QAction* close = commands.Action(101);
    close->setText("&Close");
    file->addAction(close);
    // Qt emits this signal just before a menu appears, so raising it by hand runs the conversion
    // without opening a window.
    emit file->aboutToShow();
    EXPECT_TRUE(frame.MenuHelper().IsOwnerDrawn(close));

    // The open menu measures and paints its items through the helper.
    SetActionCheckState(close, 1);
    // grab() paints the menu widget into a pixmap, so the items go through the menu's style as
    // they would on screen.
    const QImage shown = file->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GE(file->actionGeometry(open).height(), 20);
    const QRect closeRect = file->actionGeometry(close);
    const int h = closeRect.height();
    const QImage item = frame.MenuHelper().RenderItem(close, closeRect.width(), false);
    // The row in the menu and the separately rendered item must have equal heights, as the box
    // offsets below are worked out from that height.
    EXPECT_EQ(item.height(), h);
    // Finds pixel (9, 9) of the check image inside the grabbed menu. With a row height of 20 this
    // is 2 + 9 = 11 to the right of the row's left edge and 2 - 2 + 9 = 9 below its top.
    const int x = closeRect.left() + (h - 16) / 2 + 9, y = closeRect.top() + (h - 15) / 2 - 2 + 9;
    EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFFu,
              frame.MenuHelper().CheckImage().pixel(9, 9) & 0xFFFFFFu);
}

}  // namespace
