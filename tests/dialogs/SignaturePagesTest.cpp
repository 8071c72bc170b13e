// The clef, key and time-signature pages and their sheet: the choices each
// page offers and the codes the sheet answers, the previews and the circle
// of fifths as drawn, and pictures of the pages for a person to look at.
#include "dialogs/ModalRunner.h"
#include "dialogs/PreviewStatic.h"
#include "dialogs/TabMemory.h"
#include "dialogs/signs/ClefPage.h"
#include "dialogs/signs/KeyPage.h"
#include "dialogs/signs/SignatureSheet.h"
#include "dialogs/signs/TimeSignaturePage.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <numbers>

// Qt's own entry for a key press that may be a shortcut, as the window
// system delivers it.
extern bool Q_GUI_EXPORT qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                      const QString& text, bool autorep, ushort count);

namespace {

// The settings section in which the sheet keeps the index of its last page, under "Sign".
constexpr const char* Cards = "Cards";

// Saves what the widget draws as a PNG and compares nothing. mkpath also succeeds when the
// directory is already there.
void SaveShot(QWidget& window, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// ADD_FAILURE does not end the test, so all faults of a page are reported in one run.
void ExpectNoFaults(const CControlHost& host, const std::string& what)
{
    for (const std::string& fault : DialogLayoutFaults(host))
        ADD_FAILURE() << what << ": " << fault;
}

QComboBox* Combo(CControlHost& host, int id) { return host.GetDlgItemAs<QComboBox>(id); }
// The cast result is used at once, so id must name a button of the host.
bool Checked(CControlHost& host, int id) { return host.GetDlgItemAs<QAbstractButton>(id)->isChecked(); }
// Answers the id of the only checked button, 0 if none is checked and -1 if several are. Once -1,
// the value stays -1, as it counts as found for each further button.
int CheckedRadio(CControlHost& host, int first, int last)
{
    int found = 0;
    for (int id = first; id <= last; ++id)
        if (Checked(host, id))
            found = found ? -1 : id;
    return found;
}
// A user's choice in a list: the entry becomes current and is reported.
void Choose(QComboBox* combo, int index)
{
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand. Tests that call setCurrentIndex directly change a list without
    // that report.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
// The position is in the widget's own coordinates. With twice set, the events follow the order of
// a real double click: press, release, double click, release. The double-click event replaces the
// second press.
void Click(QWidget* widget, QPoint at, bool twice = false)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(widget, &release);
    if (twice) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &dbl);
        QApplication::sendEvent(widget, &release);
    }
}

class SignaturePages : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        // This is a global and outlives a test, so it is reset to keep one test's page from
        // leaking into the next.
        g_NestedCardIndex = 0;
        // A failure here is fatal, and the test body is then not run.
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override
    {
        // The runner refers to the script of a RunSheet call that has long returned, so it must
        // not stay installed.
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }
    // The sheet run with script acting on it while it is open.
    bool RunSheet(uint8_t& clef, uint8_t& key, uint32_t& meter, bool& all, std::function<int(CSignatureSheet&)> script)
    {
        // The script takes the place of the user: it gets the open sheet, and its return value
        // serves as the dialog's result, IDOK or IDCANCEL. The cast presumes that the dialog being
        // run is the signature sheet.
        SetModalRunner([&](QDialog& d) { return script(static_cast<CSignatureSheet&>(d)); });
        return RunSignatureSheet(clef, key, meter, all);
    }
    // Brings the page to the front before handing it out. The caller must name the type that
    // belongs to the index: 0 is the clef page, 1 the key page and 2 the time page.
    template <class Page> static Page& PageOf(CSignatureSheet& sheet, int index)
    {
        sheet.SetActivePage(index);
        return *static_cast<Page*>(sheet.GetPage(index));
    }
    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

// ---------------------------------------------------------------- sheet

TEST_F(SignaturePages, CancelChangesNothingAndOkUntouchedAnswersUnchanged)
{
    // Stores the time page as the last one shown. The first run opens there, moves to page 0 and
    // cancels, which leaves the 2 in place; the second moves to page 1 and says OK, which stores
    // 1.
    WriteSettingInt(Cards, "Sign", 2);
    uint8_t clef = 1, key = 2;
    uint32_t meter = 0x12345;
    bool all = false;
    EXPECT_FALSE(RunSheet(clef, key, meter, all, [](CSignatureSheet& s) {
        EXPECT_EQ(s.GetActiveIndex(), 2) << "the remembered page";
        s.SetActivePage(0);
        return IDCANCEL;
    }));
    EXPECT_EQ(clef, 1);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(meter, 0x12345u);
    EXPECT_EQ(ReadSettingInt(Cards, "Sign", -1), 2);

    EXPECT_TRUE(RunSheet(clef, key, meter, all, [](CSignatureSheet& s) {
        s.SetActivePage(1);
        return IDOK;
    }));
    // Untouched pages answer with codes for "unchanged", not with the values passed in, so a
    // caller has to test for them before using the result.
    EXPECT_EQ(clef, UnchangedClefCode);
    EXPECT_EQ(key, UnchangedKeyCode);
    // An unchanged meter has its low 15 bits all set and zeros in bits 16 to 23, where the input
    // 0x12345 held a 1. Bit 15 is masked out and not checked.
    EXPECT_EQ(meter & 0x7FFF, 0x7FFFu);
    EXPECT_EQ((meter >> 16) & 0xFF, 0u);
    EXPECT_FALSE(all);
    EXPECT_EQ(ReadSettingInt(Cards, "Sign", -1), 1) << "the page last shown, after OK";
}

// In the meter word the low bits hold the numerator, 0x8000 asks for the symbol, and bits 16 to 23
// hold the denominator as a power of two.
TEST_F(SignaturePages, AnswersTheTimeSignatureAsAMeterWord)
{
    struct Case {
        const char* name;
        int preset;        // a radio of the time page, 0 for the list and edit
        int denominator;   // list entry when preset is 0
        const char* numerator;
        bool symbol;
        uint32_t in;
        uint32_t out;
    };
    // 6/8 gives 0x30006, as 8 is 2 to the power 3. 2/2 with the symbol gives 0x10002 plus 0x8000,
    // which is 0x18002. "No time signature" puts 0xFF in the denominator's place and 0 below it,
    // while the bit 0x8000000 of the input survives.
    const Case cases[] = {
        {"6/8", 1412, 0, nullptr, false, 0x20004, 0x30006},
        {"2/2 as alla breve", 1403, 0, nullptr, true, 0x20004, 0x18002},
        {"no time signature keeps the other bits", 1402, 0, nullptr, false, 0x8020004, 0x8FF0000},
        {"5/16 typed", 0, 5, "5", false, 0, 0x40005},
    };
    for (const Case& c : cases) {
        uint8_t clef = 0, key = 0;
        uint32_t meter = c.in;
        bool all = false;
        ASSERT_TRUE(RunSheet(clef, key, meter, all, [&](CSignatureSheet& s) {
            auto& page = PageOf<CDlgPageBar>(s, 2);
            if (c.preset) {
                page.GetDlgItemAs<QAbstractButton>(c.preset)->click();
            } else {
                // The denominator has to come first, because the page erases a numerator typed
                // without one. List entry 5 stands for 16, one more than the exponent 4 in the
                // result.
                Combo(page, 1601)->setCurrentIndex(c.denominator);
                page.SetDlgItemText(1301, c.numerator);
            }
            // After the preset, because the box is enabled only for 2/2 and 4/4, and click() does
            // nothing on a disabled button.
            if (c.symbol)
                page.GetDlgItemAs<QAbstractButton>(1701)->click();
            return IDOK;
        })) << c.name;
        EXPECT_EQ(meter, c.out) << c.name << std::hex << " got " << meter;
    }
}

// The box starts from the flag (set for a marked range) and the result is
// what the box shows at OK: a box that starts ticked can be unticked.
TEST_F(SignaturePages, TheAllVoicesBoxStartsFromTheFlagAndTheResultIsItsState)
{
    for (bool in : {false, true})
        for (bool click : {false, true}) {
            uint8_t clef = 0, key = 0;
            uint32_t meter = 0;
            bool all = in;
            ASSERT_TRUE(RunSheet(clef, key, meter, all, [&](CSignatureSheet& s) {
                // The runner replaces the modal loop, so the script shows the sheet itself; the
                // geometry checks below need it laid out.
                s.show();
                QApplication::processEvents();
                QCheckBox* box = s.GetAllVoicesBox();
                EXPECT_EQ(box->isChecked(), in);
                EXPECT_EQ(box->text(), QStringLiteral("For all &Voices of the System"));
                // At the bottom left, beside the buttons.
                EXPECT_LT(box->geometry().left(), s.width() / 4);
                EXPECT_GT(box->geometry().top(), s.GetTabControl()->geometry().bottom());
                if (click)
                    box->click();
                return IDOK;
            }));
            // The result is the starting flag, inverted by a click: started true and clicked gives
            // false, started true and untouched gives true.
            EXPECT_EQ(all, in != click) << "started " << in << (click ? ", clicked" : ", untouched");
        }
}

TEST_F(SignaturePages, ClefAndKeyChoicesBecomeTheirCodes)
{
    uint8_t clef = 0, key = 0;
    uint32_t meter = 0;
    bool all = false;
    ASSERT_TRUE(RunSheet(clef, key, meter, all, [&](CSignatureSheet& s) {
        PageOf<CDlgPageClef>(s, 0).GetDlgItemAs<QAbstractButton>(1405)->click();
        PageOf<CDlgPageKey>(s, 1).SelectKey(-3);
        return IDOK;
    }));
    // The byte is wrapped in CClefCode so that it can be compared by form, line and octave. The
    // key's code is not its count of accidentals: three flats, selected as -3, come back as 4.
    EXPECT_EQ(CClefCode(clef), CClefCode(CClefCode::fClef, 1, 1));
    EXPECT_EQ(key, 4);
}

// ---------------------------------------------------------------- clef page

class ClefPageTest : public SignaturePages {
protected:
    // Puts the page alone into a plain property sheet and shows it without the modal runner, so
    // that tests can drive the page and read its members directly. The base SetUp goes first, as
    // it installs the music font.
    void SetUp() override
    {
        SignaturePages::SetUp();
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        sheet.show();
    }
    // The preview as drawn now.
    QImage Preview() { return static_cast<CPreviewStatic*>(page.GetDlgItem(1801))->Render(); }
    CDlgPageClef page;
    CPropertySheetX sheet{std::string("Clef"), nullptr};
};

// The page opens with no radio checked at all, not even 1401. Choosing 1401 leaves the four lists
// without a selection, and the page can then be left with -1 in m_nForm, the sign that no clef was
// chosen.
TEST_F(ClefPageTest, OpensEmptyAndUnchangedStaysUnchanged)
{
    EXPECT_EQ(CheckedRadio(page, 1401, 1406), 0);
    for (int id : {1601, 1602, 1603, 1604})
        EXPECT_EQ(Combo(page, id)->currentIndex(), -1) << id;
    page.GetDlgItemAs<QAbstractButton>(1401)->click();
    EXPECT_EQ(CheckedRadio(page, 1401, 1406), 1401);
    for (int id : {1601, 1602, 1603, 1604})
        EXPECT_EQ(Combo(page, id)->currentIndex(), -1) << id;
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_nForm, -1);
}

TEST_F(ClefPageTest, PartsListsAndRadiosFollowEachOther)
{
    // G clef on the middle line: no standard clef.
    Combo(page, 1602)->setCurrentIndex(0);
    // Lists 1602, 1603 and 1604 together describe one clef. Only the last is set through Choose,
    // which reports it to the page as a user's choice.
    Combo(page, 1603)->setCurrentIndex(2);
    Choose(Combo(page, 1604), 1);
    EXPECT_EQ(CheckedRadio(page, 1401, 1406), 0);
    EXPECT_EQ(Combo(page, 1601)->currentText(), QStringLiteral("Uncommon keys"));
    // The 15 standard clefs and "Uncommon keys", which is put at the head for a clef that is not
    // among them.
    EXPECT_EQ(Combo(page, 1601)->count(), 16);
    // The extra entry goes when the list drops down.
    page.OnStandardListDropDown();
    EXPECT_EQ(Combo(page, 1601)->count(), 15);

    // Baritone clef (C) from the list: no radio, C clef on the top line.
    Choose(Combo(page, 1601), 9);
    // With the extra entry gone, index 9 meant standard clef 9 itself, without the shift that
    // applies at the end of this test.
    EXPECT_EQ(Combo(page, 1601)->currentText(), QStringLiteral("baritone clef (C)"));
    EXPECT_EQ(CheckedRadio(page, 1401, 1406), 0);
    EXPECT_EQ(Combo(page, 1602)->currentText(), QStringLiteral("C clef"));
    EXPECT_EQ(Combo(page, 1603)->currentText(), QStringLiteral("5. line (top)"));
    EXPECT_EQ(Combo(page, 1604)->currentText(), QStringLiteral("none"));

    // A radio sets the parts and the list.
    page.GetDlgItemAs<QAbstractButton>(1404)->click();
    EXPECT_EQ(Combo(page, 1601)->currentText(), QStringLiteral("tenor clef"));
    EXPECT_EQ(page.m_nForm, CClefCode::cClef);
    EXPECT_EQ(page.m_nLine, 1);
    // While "Uncommon keys" heads the list, entry i is standard clef i - 1.
    page.ShowClef(CClefCode(CClefCode::fClef, 4, 0));
    // An F clef on the bottom line is not standard, so the extra entry is back and entry 3 means
    // standard clef 2, the treble clef.
    Choose(Combo(page, 1601), 3);
    EXPECT_EQ(page.m_nForm, CClefCode::gClef);
    EXPECT_EQ(page.m_nLine, 3);
    EXPECT_EQ(page.m_nOctave, 1);
    EXPECT_EQ(CheckedRadio(page, 1401, 1406), 1402);
}

// Middle C lies on a ledger line below the staff in the treble clef (1402), on one above it in the
// bass clef (1405), and on the middle line in the alto clef (1403), where no ledger line is
// needed. Rows count downwards, so 3 is below and -3 above.
TEST_F(ClefPageTest, PreviewPutsMiddleCWhereTheClefSays)
{
    struct Case {
        int radio;
        int ledgerRow;  // in staff spaces from the middle line, 0 for none
        const char* label;
    };
    for (const Case& c : {Case{1402, 3, "c'"}, Case{1405, -3, "c'"}, Case{1403, 0, "c'"}}) {
        page.GetDlgItemAs<QAbstractButton>(c.radio)->click();
        const QImage image = Preview();
        auto* preview = static_cast<CPreviewStatic*>(page.GetDlgItem(1801));
        const CRect client = preview->GetClientRect();
        // The rendered image includes the widget's frame, while client coordinates start inside
        // it; this offset converts between them.
        const QPoint offset = preview->contentsRect().topLeft();
        CRect r = client;
        r.DeflateRect(2, 2);
        // Repeats the preview's own layout, so a change to the drawing's proportions has to be
        // made here too. With a height of 150 the staff space s is 10, and the middle line Y lies
        // 10 below the centre.
        const int s = r.Height() / 15, Y = (r.top + r.bottom) / 2 + s;
        // Just inside the ledger line's left end, left of the note head.
        const int x = offset.x() + r.left + 21 * s / 4 + 1;
        // Testing against middle grey accepts a line whose edge has been smoothed.
        auto black = [&](int y) { return qGray(image.pixel(x, offset.y() + y)) < 128; };
        // Both places are probed for each clef, so a ledger line on the wrong side fails as well
        // as a missing one.
        EXPECT_EQ(black(Y + 3 * s), c.ledgerRow == 3) << c.radio;
        EXPECT_EQ(black(Y - 3 * s), c.ledgerRow == -3) << c.radio;
        EXPECT_EQ(page.GetDlgItemText(1802), c.label);
        SaveShot(*preview, "clef-preview-" + std::to_string(c.radio));
    }
    // The loop ended on the alto clef; the first entry of the octave list raises its label from c'
    // to c".
    Choose(Combo(page, 1604), 0);
    EXPECT_EQ(page.GetDlgItemText(1802), "c\"");
}

// ---------------------------------------------------------------- key page

class KeyPageTest : public SignaturePages {
protected:
    // Besides showing the sheet, this activates it and lets the events run, because the shortcut
    // test needs a focused widget in an active window.
    void SetUp() override
    {
        SignaturePages::SetUp();
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        sheet.show();
        sheet.activateWindow();
        QApplication::processEvents();
    }
    // A point of the ring at angle a (degrees, counterclockwise from the
    // right) between radii r1 and r2.
    QPoint At(double degrees, int r1, int r2)
    {
        // The geometry is asked from the page itself, so the points follow its size. The radius is
        // the middle of the ring, and the sine is subtracted because y grows downwards: 90 degrees
        // between radii 100 and 60 gives the point 80 above the centre.
        const CDlgPageKey::Geometry g = page.GetGeometry();
        const double a = degrees * std::numbers::pi / 180, r = (r1 + r2) / 2.0;
        return QPoint(g.cx + int(r * std::cos(a)), g.cy - int(r * std::sin(a)));
    }
    CDlgPageKey page;
    CPropertySheetX sheet{std::string("Key"), nullptr};
};

TEST_F(KeyPageTest, ClicksOnTheRingSelectTheirKeys)
{
    EXPECT_TRUE(Checked(page, 1401)) << "unchanged at first";
    const CDlgPageKey::Geometry g = page.GetGeometry();
    struct Case {
        double degrees;
        bool outer;
        int key;
    };
    // Keys lie 30 degrees apart, clockwise from C at the top, so -60 degrees is position 5. At the
    // bottom the outer ring has the sharp key and the inner one its enharmonic flat key, 12 less:
    // 5 and -7, 6 and -6, 7 and -5. At 180 degrees, position 9, the outer ring already has the
    // flat key, 9 - 12 = -3.
    const Case cases[] = {
        {90, true, 0},  {90, false, 0},   {-90, true, 6},   {-90, false, -6}, {-60, true, 5},
        {-60, false, -7}, {-120, true, 7}, {-120, false, -5}, {0, true, 3},    {180, true, -3},
    };
    for (const Case& c : cases) {
        Click(&page, c.outer ? At(c.degrees, g.R, g.Rm) : At(c.degrees, g.Rm, g.Ri));
        EXPECT_EQ(page.m_nKey, c.key) << c.degrees << (c.outer ? " outer" : " inner");
        EXPECT_FALSE(Checked(page, 1401));
    }
    // The centre and outside the circle change nothing.
    Click(&page, QPoint(g.cx, g.cy));
    // The last case of the table left -3, so the key must still be -3 after both clicks.
    Click(&page, QPoint(g.cx, g.square.top - 3));
    EXPECT_EQ(page.m_nKey, -3);
    // "unchanged" clears the choice.
    page.GetDlgItemAs<QAbstractButton>(1401)->click();
    // Real keys run from -7 to 7, so a value below -7 cannot be mistaken for one.
    EXPECT_LT(page.m_nKey, -7);
}

// A step past seven accidentals lands on the same key spelled the other way: 7 to the right would
// be 8 sharps and becomes 8 - 12 = -4, and -7 to the left becomes 4. From the unchanged state
// either direction starts at 0.
TEST_F(KeyPageTest, RotationWrapsToTheEnharmonicNeighbours)
{
    struct Case {
        int from;
        bool right;
        int to;
    };
    for (const Case& c : {Case{7, true, -4}, Case{-7, false, 4}, Case{CDlgPageKey::Unchanged, true, 0},
                          Case{CDlgPageKey::Unchanged, false, 0}, Case{2, true, 3}, Case{2, false, 1}}) {
        page.SelectKey(c.from);
        page.GetDlgItemAs<QAbstractButton>(c.right ? 1506 : 1507)->click();
        EXPECT_EQ(page.m_nKey, c.to) << c.from << (c.right ? " R" : " L");
    }
    // A click on a picture rotates, a double click rotates again.
    page.SelectKey(0);
    const QRect right = page.GetDlgItem(1801)->geometry();
    // The click goes to the page and not to the picture, which fits geometry() being in the page's
    // coordinates. The first click makes 1 of 0, and the double-click event makes 2 of it.
    Click(&page, right.center(), true);
    EXPECT_EQ(page.m_nKey, 2);
    const QRect left = page.GetDlgItem(1802)->geometry();
    Click(&page, left.center());
    EXPECT_EQ(page.m_nKey, 1);
}

TEST_F(KeyPageTest, TheMnemonicButtonsWorkFromOutsideThePage)
{
    auto* b = page.GetDlgItemAs<QAbstractButton>(1501);
    // Qt delivers a shortcut only to a visible widget, so the button has to count as shown
    // although it lies entirely left of the page's edge.
    EXPECT_TRUE(b->isVisible());
    EXPECT_LT(b->geometry().right(), 0);
    QWidget* focus = page.GetDlgItem(1401);
    focus->setFocus();
    QApplication::processEvents();
    // A true result means that some shortcut took the key. That it was the right one shows only in
    // the key selected afterwards.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_B, Qt::AltModifier, QStringLiteral("b"), false, 1));
    // A button's shortcut clicks it a moment later, as it shows the press.
    while (page.m_nKey != -2)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(page.m_nKey, -2) << "Alt+B: B flat major";
    // Its centre: the names and two flats on the small staff.
    page.update();
    const QImage image = page.grab().toImage();
    const CDlgPageKey::Geometry g = page.GetGeometry();
    int blackInCentre = 0;
    // Counts the dark pixels in a field of 84 by 63 around the centre. This proves only that
    // something was drawn there; the saved picture shows what.
    for (int y = g.cy - 31; y < g.cy + 32; ++y)
        for (int x = g.cx - 42; x < g.cx + 42; ++x)
            blackInCentre += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(blackInCentre, 0);
    SaveShot(page, "key-page-b-flat");
}

// ---------------------------------------------------------------- time page

class TimePageTest : public SignaturePages {
protected:
    void SetUp() override
    {
        SignaturePages::SetUp();
        // Set before Create so that a test can show the page opening as unchanged in spite of
        // them.
        page.m_nNumerator = 3;
        page.m_nDenominator = 3;
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        sheet.show();
    }
    // Replaces the whole text in one step, so the page sees a single change for each call and not
    // one for each character.
    void Type(const char* text)
    {
        auto* edit = page.GetDlgItemAs<QLineEdit>(1301);
        edit->setText(QString::fromLatin1(text));
    }
    CDlgPageBar page;
    CPropertySheetX sheet{std::string("Time"), nullptr};
};

TEST_F(TimePageTest, OpensUnchangedAndFollowsWhatIsTyped)
{
    EXPECT_EQ(CheckedRadio(page, 1401, 1412), 1401) << "whatever the opener set";
    EXPECT_EQ(page.GetDlgItemText(1301), "");
    EXPECT_EQ(Combo(page, 1601)->currentIndex(), -1);

    Combo(page, 1601)->setCurrentIndex(4);  // "8"
    Type("6");
    EXPECT_EQ(CheckedRadio(page, 1401, 1412), 1412);
    // 6/8 has a radio of its own, 1412; 5/8 has none, so no button stays checked.
    Type("5");
    EXPECT_EQ(CheckedRadio(page, 1401, 1412), 0);
    // A numerator typed before the denominator is erased.
    Combo(page, 1601)->setCurrentIndex(-1);
    EXPECT_EQ(page.GetDlgItemText(1301), "");
    // An empty signature counts as unchanged and selects 1401, unlike an uncommon one, which
    // selects nothing.
    EXPECT_EQ(CheckedRadio(page, 1401, 1412), 1401);
}

TEST_F(TimePageTest, TheSymbolBoxIsForTwoTwoAndFourFour)
{
    auto* box = page.GetDlgItemAs<QAbstractButton>(1701);
    // Three radios are used in turn: 1408 is 4/4, 1403 is 2/2 and 1407 is 3/4. The label names the
    // symbol that fits the signature, and both symbols when neither does.
    page.GetDlgItemAs<QAbstractButton>(1408)->click();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->text(), QStringLiteral("Common time signature - C"));
    box->click();
    SaveShot(page, "time-page-common");
    page.GetDlgItemAs<QAbstractButton>(1403)->click();
    EXPECT_EQ(box->text(), QStringLiteral("Alla breve symbol"));
    page.GetDlgItemAs<QAbstractButton>(1407)->click();
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->isChecked()) << "a disabled box keeps its state";
    EXPECT_EQ(box->text(), QStringLiteral("Common time signature - C / Alla breve symbol"));
    ASSERT_TRUE(page.OnKillActive());
    // The tick is passed on even from the disabled box. The denominator is the list index: 3
    // stands for 4, as 4 stands for 8.
    EXPECT_EQ(page.m_bSymbol, 1);
    EXPECT_EQ(page.m_nNumerator, 3);
    EXPECT_EQ(page.m_nDenominator, 3);
}

TEST_F(TimePageTest, TheNumeratorIsCheckedWhileTypingAndTheFieldKeepsItsText)
{
    // Without a denominator the page would erase each text before it could be judged.
    Combo(page, 1601)->setCurrentIndex(3);
    struct Case {
        const char* typed;
        const char* message;  // none: no message
    } cases[] = {
        {"12", nullptr},
        {"128", nullptr},
        {"200", "Please enter an integer between 0 and 128."},
        {"x", "Please enter an integer."},
        {"", nullptr},  // counts as 0
        {"0", nullptr},
    };
    for (const Case& c : cases) {
        // The recorder keeps its requests across all cases, so each case compares with the count
        // just before it; a refused text must bring exactly one message.
        const std::size_t before = m_messages.Requests().size();
        Type(c.typed);
        if (c.message) {
            ASSERT_EQ(m_messages.Requests().size(), before + 1) << c.typed;
            EXPECT_EQ(m_messages.Requests().back().text, c.message) << c.typed;
        } else {
            EXPECT_EQ(m_messages.Requests().size(), before) << c.typed;
        }
        // A refused text stays in the field for the user to correct.
        EXPECT_EQ(page.GetDlgItemText(1301), c.typed);
    }
    // Leaving checks again; an empty numerator with a denominator is 0.
    Type("200");
    // The text was already refused while typing, but the page must also not be left while it
    // stands.
    EXPECT_FALSE(page.OnKillActive());
    Type("");
    Combo(page, 1601)->setCurrentIndex(3);
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_nNumerator, 0);
}

// ---------------------------------------------------------------- pictures

// The sheet as its command builds it, shown.
struct ShownSignatureSheet {
    CSignatureSheet sheet{IDS_SIGNATURE_SHEET, nullptr};
    CDlgPageClef clef;
    CDlgPageKey key;
    CDlgPageBar time;
    bool Show()
    {
        // The order of adding gives the pages their indexes, which the tests pass to
        // SetActivePage: clef 0, key 1, time 2.
        sheet.AddPage(&clef);
        sheet.AddPage(&key);
        sheet.AddPage(&time);
        if (!sheet.Create())
            return false;
        sheet.show();
        return true;
    }
};

TEST_F(SignaturePages, PagesLookRightInTheSheet)
{
    ShownSignatureSheet shown;
    // Set before Show, because Show creates the sheet and its pages.
    shown.key.m_nKey = 3;
    ASSERT_TRUE(shown.Show());
    CSignatureSheet& sheet = shown.sheet;
    CDlgPageClef& clef = shown.clef;
    CDlgPageBar& time = shown.time;
    clef.ShowClef(CClefCode(CClefCode::gClef, 3, 0));
    ExpectNoFaults(clef, "clef page");
    SaveShot(sheet, "signature-sheet-clef");
    sheet.SetActivePage(1);
    SaveShot(sheet, "signature-sheet-key");
    sheet.SetActivePage(2);
    time.GetDlgItemAs<QAbstractButton>(1412)->click();
    ExpectNoFaults(time, "time page");
    SaveShot(sheet, "signature-sheet-time");
}

// Alt+V reaches the sheet's all-voices box from every page: no page takes
// the letter.
TEST_F(SignaturePages, AltVTicksTheAllVoicesBoxFromEveryPage)
{
    ShownSignatureSheet shown;
    ASSERT_TRUE(shown.Show());
    CSignatureSheet& sheet = shown.sheet;
    sheet.activateWindow();
    // Sets Qt's own notion of the active window without waiting for the window system. With no
    // active window there would be no focus widget to send the key to.
    QApplication::setActiveWindow(&sheet);
    auto* box = dynamic_cast<QAbstractButton*>(sheet.findChild<QWidget*>(QStringLiteral("ctl1701")));
    ASSERT_NE(box, nullptr);
    for (int page = 0; page < 3; ++page) {
        sheet.SetActivePage(page);
        // Starts the key press inside the page, so a control there with the same letter would have
        // the chance to take it.
        sheet.GetActivePage()->Controls().front()->setFocus();
        QApplication::processEvents();
        // The box is not reset between pages and changes with each round, so the test compares
        // with the state before the key and not with a fixed one.
        const bool was = box->isChecked();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_V, Qt::AltModifier, QStringLiteral("v"), false, 1))
            << page;
        // The box shows the press, then clicks itself a moment later.
        EXPECT_TRUE(box->isDown()) << "page " << page << ": the key went elsewhere";
        // Sleeps until an event arrives instead of spinning; the timer that lifts the button
        // supplies the one that ends the loop.
        while (box->isDown())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_NE(box->isChecked(), was) << "page " << page;
    }
}

}  // namespace
