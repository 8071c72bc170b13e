// The shared controls: the three-state box's cycle and click order, its data
// exchange, and combo boxes filled from the string table.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "dialogs/SharedControls.h"
#include "dialogs/TriStateButton.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/dc/GdiConstants.h"
#include "platform/dc/SysColor.h"
#include "platform/text/Cp1252.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The number ties the template registered below to CMixedPage, which passes it to its base; the
// two uses have to stay equal.
constexpr int TplControls = 9301;

// A namespace-scope object, so the template is registered before main runs any test. The static
// 1801 is more than decoration: the combo tests use it as a control that exists but is no combo
// box.
const CDialogTemplateRegistrar controls({TplControls, "Controls", {200, 120}, [](CControlHost& h) {
    h.AddControl(CControlKind::TriStateBox, 1701, "&small", {5, 5, 100, 15});
    h.AddControl(CControlKind::TriStateBox, 1702, "in&visible", {5, 17, 100, 27});
    h.AddControl(CControlKind::ComboList, 1601, "", {5, 30, 150, 90});
    h.AddControl(CControlKind::ComboList, 1602, "", {5, 45, 150, 100}, CtlSorted);
    h.AddControl(CControlKind::Static, 1801, "Static", {5, 60, 150, 70});
}});

// Attaches its two boxes by different routes, m_small by hand and m_invisible through the
// exchange, so that tests can cover both. A value put into m_nValue before Create is in the box
// once Create returns.
class CMixedPage : public CDialogX {
public:
    CMixedPage() : CDialogX(TplControls, nullptr) {}
    bool OnInitDialog() override
    {
        m_small.SubclassDlgItem(1701, this);
        return CDialogX::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_TriStateCheck(pDX, 1701, m_small);
        DDX_TriStateCheck(pDX, 1702, m_invisible);  // attached by the exchange itself
    }
    CTriStateButton m_small, m_invisible;
};

// Sends press and release straight to the widget, so the click is finished on return and the state
// can be read at once. The release carries NoButton as its held buttons, because that field
// describes the state after the event.
void MouseClick(QWidget* w)
{
    const QPointF at(4, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Both halves are needed: a Qt button goes down on the space key's press and clicks on its
// release.
void SpaceClick(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(w, &release);
}

// One run of the cycle. The length of states is also the number of clicks, and the list must not
// be empty, since the test reads its last entry.
struct CycleCase {
    const char* name;
    int loaded;
    bool useSpace;
    std::vector<int> states;  // after each click
};

class TriStateCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(TriStateCycle, FollowsTheLoadedMode)
{
    const CycleCase& c = GetParam();
    CMixedPage page;
    // Set before Create, because the loaded value decides whether the box cycles through two
    // states or three.
    page.m_small.m_nValue = c.loaded;
    ASSERT_TRUE(page.Create());
    CTriStateCheckBox* box = page.m_small.Control();
    ASSERT_NE(box, nullptr);
    std::vector<int> states;
    for (std::size_t i = 0; i < c.states.size(); ++i) {
        if (c.useSpace)
            SpaceClick(box);
        else
            MouseClick(box);
        states.push_back(box->GetCheck());
    }
    // The whole sequence is compared at once, so a failure prints every state reached. The
    // exchange after it must carry the last one back: MixedMouse ends on 2, and m_nValue has to be
    // 2 again.
    EXPECT_EQ(states, c.states);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.m_small.m_nValue, c.states.back());
}

// The last argument turns each case's name into part of the test name. Such names have to be
// unique and may hold only letters and digits, so no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriStateCycle,
    ::testing::Values(
        // Mixed: indeterminate -> checked -> unchecked -> indeterminate.
        CycleCase{"MixedMouse", 2, false, {1, 0, 2}},
        CycleCase{"MixedSpace", 2, true, {1, 0, 2}},
        // Loaded 1: never offers the indeterminate state.
        CycleCase{"CheckedMouse", 1, false, {0, 1, 0}},
        CycleCase{"UncheckedSpace", 0, true, {1, 0, 1}},
        // Out of range loads as unchecked, two states.
        CycleCase{"OutOfRange", 7, false, {1, 0}}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

// The member is corrected while loading: after Create alone, with no click and no saving exchange,
// 7 has already become 0. The box used is the one the exchange attaches.
TEST(TriStateExchange, OutOfRangeValueLoadsAsUncheckedAndWritesZero)
{
    // -1 and 3 lie directly beside the valid range 0 to 2, 7 further out.
    for (int bad : {7, -1, 3}) {
        CMixedPage page;
        page.m_invisible.m_nValue = bad;
        ASSERT_TRUE(page.Create());
        EXPECT_EQ(page.m_invisible.m_nValue, 0) << bad;
        EXPECT_FALSE(page.m_invisible.m_bTriState);
        ASSERT_NE(page.m_invisible.Control(), nullptr);
        EXPECT_EQ(page.m_invisible.Control()->GetCheck(), 0);
    }
}

TEST(TriStateExchange, ClickHandlerSeesTheStateBeforeTheCycle)
{
    CMixedPage page;
    page.m_small.m_nValue = 2;
    ASSERT_TRUE(page.Create());
    std::vector<int> seenByHandler;
    // The handler runs before the box moves on. Loaded with 2, the mouse click shows it 2 and
    // leaves 1; the space click shows it 1 and leaves 0.
    page.OnClicked(1701, [&] { seenByHandler.push_back(page.m_small.Control()->GetCheck()); });
    MouseClick(page.m_small.Control());
    SpaceClick(page.m_small.Control());
    EXPECT_EQ(seenByHandler, (std::vector<int>{2, 1}));
    EXPECT_EQ(page.m_small.Control()->GetCheck(), 0);
}

TEST(TriStateExchange, MnemonicCyclesLikeAClick)
{
    CMixedPage page;
    page.m_small.m_nValue = 2;
    ASSERT_TRUE(page.Create());
    CTriStateCheckBox* box = page.m_small.Control();
    // Sent directly to the box, so neither focus nor an active window is needed. The state is read
    // as soon as sendEvent returns, so the box has to cycle within the event and not from a timer.
    QShortcutEvent shortcut(box->shortcut(), 0, false);
    QApplication::sendEvent(box, &shortcut);
    EXPECT_EQ(box->GetCheck(), 1);
}

// The combo functions are not handed the application object, yet the spelling lists set in it
// affect their result, so it has to live as long as the test.
class ComboFilling : public ::testing::Test {
protected:
    CMainApp m_app;
};

TEST_F(ComboFilling, AppendsConsecutiveStringsThroughTheSubstitution)
{
    ASSERT_TRUE(HasString(IDS_STEM_DIRECTIONS) && HasString(IDS_STEM_NONE));
    // Of the four strings only the second is "up" and comes out as "upwards"; the first and last
    // must equal the plain table strings.
    m_app.m_spellFrom = {"up"};
    m_app.m_spellTo = {"upwards"};
    CMixedPage page;
    ASSERT_TRUE(page.Create());
    ASSERT_TRUE(FillComboFromStringTable(&page, 1601, IDS_STEM_DIRECTIONS, 4));
    auto* combo = page.GetDlgItemAs<QComboBox>(1601);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(ToCp1252(combo->itemText(0)), LoadString(IDS_STEM_DIRECTIONS));
    EXPECT_EQ(ToCp1252(combo->itemText(1)), "upwards");
    EXPECT_EQ(ToCp1252(combo->itemText(3)), LoadString(IDS_STEM_NONE));
}

TEST_F(ComboFilling, MissingIdGivesAnEmptyEntryAndMissingComboFails)
{
    CMixedPage page;
    ASSERT_TRUE(page.Create());
    ASSERT_FALSE(HasString(35999));
    // Two ids are read, 35999 and 36000. The first has no string but still takes its place as an
    // empty entry, so entry i keeps belonging to id 35999 + i.
    ASSERT_TRUE(FillComboFromStringTable(&page, 1601, 35999, 2));
    auto* combo = page.GetDlgItemAs<QComboBox>(1601);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QString());
    EXPECT_EQ(ToCp1252(combo->itemText(1)), "Uncommon keys");
    // Two ways to fail: 1801 is a static control, and 4711 is not in the template.
    EXPECT_FALSE(FillComboFromStringTable(&page, 1801, IDS_STEM_DIRECTIONS, 4));
    EXPECT_FALSE(FillComboFromStringTable(&page, 4711, IDS_STEM_DIRECTIONS, 4));
}

TEST_F(ComboFilling, SortedComboInsertsInOrder)
{
    CMixedPage page;
    ASSERT_TRUE(page.Create());
    ASSERT_TRUE(FillComboFromStringTable(&page, 1602, IDS_STEM_DIRECTIONS, 4));
    auto* combo = page.GetDlgItemAs<QComboBox>(1602);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QStringList sorted = items;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(items, sorted);
    // The two spellings are equal when case is ignored, and the new one goes behind the existing
    // one. The result is the index of insertion.
    EXPECT_EQ(ComboAddString(combo, "Down"), 2);  // after "down", before "no stem"
}

TEST_F(ComboFilling, SetDlgItemTextFromIdDoesNotSubstitute)
{
    // "Uncommon" occurs in the string loaded next, so a substitution could show itself there.
    m_app.m_spellFrom = {"Uncommon"};
    m_app.m_spellTo = {"Rare"};
    CMixedPage page;
    ASSERT_TRUE(page.Create());
    SetDlgItemTextFromId(&page, 1801, ID_UNCOMMON_KEYS);
    EXPECT_EQ(page.GetDlgItemText(1801), "Uncommon keys");
    // A missing id clears the text left by the previous call instead of keeping it.
    SetDlgItemTextFromId(&page, 1801, 35999);
    EXPECT_EQ(page.GetDlgItemText(1801), "");
}

TEST(BitmapButton, FaceEdgeAndCentredImage)
{
    // Only columns 8 to 11 are red, so the red square appears in full only if the source offset
    // (8, 0) is respected; any other offset brings in white.
    QImage strip(16, 4, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int x = 8; x < 12; ++x)
        for (int y = 0; y < 4; ++y)
            strip.setPixel(x, y, qRgb(255, 0, 0));
    for (bool pressed : {false, true}) {
        QImage target(20, 20, QImage::Format_RGB32);
        target.fill(Qt::black);
        {
            // The inner block destroys the DC before the pixels are read.
            CImageDC dc(target);
            DrawBitmapButton(&dc, CRect(0, 0, 20, 20), pressed, strip, CPoint(8, 0), CSize(4, 4));
        }
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
        // The image is centred at (20 - 4) / 2 = 8 and moves by one to 9 when pressed. Red then
        // covers 8 to 11 or 9 to 12, and the pixels just outside must show the face colour.
        const int at = 8 + (pressed ? 1 : 0);
        EXPECT_EQ(target.pixel(at, at), qRgb(255, 0, 0)) << pressed;
        EXPECT_EQ(target.pixel(at + 3, at + 3), qRgb(255, 0, 0)) << pressed;
        EXPECT_EQ(target.pixel(at + 4, at + 4), faceRgb) << pressed;
        EXPECT_EQ(target.pixel(at - 1, at), faceRgb) << pressed;
        // The edge: light at the top left when raised, dark when sunken.
        const COLORREF topLeft = GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_3DLIGHT);
        EXPECT_EQ(target.pixel(0, 0), qRgb(GetRValue(topLeft), GetGValue(topLeft), GetBValue(topLeft)));
        const COLORREF bottomRight = GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
        EXPECT_EQ(target.pixel(19, 19),
                  qRgb(GetRValue(bottomRight), GetGValue(bottomRight), GetBValue(bottomRight)));
    }
}

}  // namespace
