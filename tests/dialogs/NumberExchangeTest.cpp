// Length and number fields: lengths typed with units and either separator,
// shown with the locale's; integers with a default shown empty; hundredths;
// the range checks with their messages and the focus they leave; the
// up-down steps; and the framework's own integer field.
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/UpDownCtrl.h"
#include "model/app/AppState.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

// Checks the number fields on two levels: tables feed the parsing and formatting functions
// directly, and a small dialog runs the DDX_ and DDV_ functions as a real one would. The dialog
// takes its exchange from the test. Create fills the edits from the variables, SetDlgItemText
// stands for typing, and UpdateData(true) reads back and returns false at the first field that
// fails. Messages land in the fixture's recorder, and the decimal separator comes from the
// fixture's application state.
constexpr int TplNumbers = 9401;

// An object at namespace scope, so the template is registered before a test creates a dialog with
// its id.
const CDialogTemplateRegistrar numbers({TplNumbers, "Numbers", {200, 100}, [](CControlHost& h) {
    h.AddControl(CControlKind::Edit, 1301, "", {5, 5, 80, 17});
    h.AddControl(CControlKind::Edit, 1302, "", {5, 20, 80, 32});
    // Lies beside edit 1302, which its steps change: the up-down test passes no edit to
    // SpinIntEdit, so the partner follows from the control's own id.
    h.AddWidget(new CUpDownCtrl, 1202, {82, 20, 92, 32});
    h.AddControl(CControlKind::Edit, 1303, "", {5, 35, 80, 47});
}});

// A dialog whose exchange the test gives.
class CNumbersDialog : public CDialogX {
public:
    CNumbersDialog() : CDialogX(TplNumbers, nullptr) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The up-down test sets no exchange, and calling an empty std::function would throw.
        if (exchange)
            exchange(pDX);
    }
    // Has to be set before Create, which already runs it to fill the edits.
    std::function<void(CDataExchange*)> exchange;
};

// Every test runs with a known decimal separator.
class NumberExchange : public ::testing::Test {
protected:
    void SetUp() override { state.m_decimalChar = '.'; }
    // FormatLength and the parsers take no separator as an argument; the tests change it here.
    CAppState state;
    CMessageBoxRecorder messages;
};

// Lengths are whole hundredths of a millimetre, and -1 is the empty length. Zeros at the end are
// dropped but inner ones stay: 1250 gives 12.5 and 1205 gives 12.05.
TEST_F(NumberExchange, FormatsLengthsWithTheLocaleSeparator)
{
    struct Case {
        int length;
        const char* point;
        const char* comma;
    };
    for (const Case& c : {Case{-1, "", ""}, {0, "0 mm", "0 mm"}, {200, "2 mm", "2 mm"}, {1200, "12 mm", "12 mm"},
                          {250, "2.5 mm", "2,5 mm"}, {1250, "12.5 mm", "12,5 mm"}, {1205, "12.05 mm", "12,05 mm"},
                          {1234, "12.34 mm", "12,34 mm"}, {100000, "1000 mm", "1000 mm"}}) {
        state.m_decimalChar = '.';
        EXPECT_EQ(FormatLength(c.length), c.point) << c.length;
        state.m_decimalChar = ',';
        EXPECT_EQ(FormatLength(c.length), c.comma) << c.length;
    }
    // Until the locale is read, a point.
    state.m_decimalChar = 0;
    EXPECT_EQ(FormatLength(250), "2.5 mm");
}

TEST_F(NumberExchange, ParsesLengthsWithUnitsAndSeparators)
{
    struct Case {
        const char* text;
        bool valid;
        int length;
    };
    const Case cases[] = {
        {"", true, -1},
        {"   ", true, -1},
        {"12", true, 1200},
        {"12.5", true, 1250},
        {"12,5 mm", true, 1250},
        {"12 . 5 mm", true, 1250},  // spaces ignored
        {"1.5in", true, 3810},
        {"1.5 in", true, 3810},
        {"2,25 cm", true, 2250},
        {"1,5 cm", true, 1500},
        {"3\"", true, 7620},
        {"1.234", true, 123},       // each dropped decimal rounds in turn
        {"1.2345", true, 124},      // ... so 1234500 -> 123450 -> 12345 -> 1235 -> 124
        {"0.005", true, 1},
        {"12mm  ", true, 1200},     // trailing spaces go first
        {"mm", false, 0},           // nothing before the unit: no unit
        {"1.2.3", false, 0},
        {".", false, 0},
        {"12 px", false, 0},
        {"-5 mm", false, 0},
        {"5 MM", false, 0},         // units are case-sensitive
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 4711, so a parser that reports success without storing a length is
        // noticed.
        int length = 4711;
        EXPECT_EQ(ParseLength(c.text, length), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(length, c.length) << c.text;
    }
    int length = 0;
    // The largest whole millimetres that fit: times 100 this is 2147483600, while one more would
    // give 2147483700, above the int limit of 2147483647.
    EXPECT_TRUE(ParseLength("21474836 mm", length));
    EXPECT_EQ(length, 2147483600);
    EXPECT_FALSE(ParseLength("21474837 mm", length));
    // The locale's own separator is accepted too.
    state.m_decimalChar = '\xB7';
    // The literal is split in two because a hex escape takes in as many hex digits as follow; in
    // one piece the 5 would become part of it.
    EXPECT_TRUE(ParseLength("2\xB7" "5 cm", length));
    EXPECT_EQ(length, 2500);
}

// Each field is read and then checked before the next one is read, so the order in the exchange
// decides which message comes and which variables have changed by then.
TEST_F(NumberExchange, LengthFieldRefusesBadTextAndChecksTheRange)
{
    CNumbersDialog dlg;
    int length = 1250, other = 500;
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_Length(pDX, 1301, length);
        DDV_LengthRange(pDX, length, 0, 100000);
        DDX_Length(pDX, 1302, other);
        DDV_LengthRange(pDX, other, 100, 1000);
    };
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItemText(1301), "12.5 mm");
    EXPECT_EQ(dlg.GetDlgItemText(1302), "5 mm");

    // Not a number: 50446, the exchange stops there.
    dlg.SetDlgItemText(1301, "12 px");
    dlg.SetDlgItemText(1302, "2 mm");
    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text,
              "Entry may only be numbers and a decimal point (or comma)\nas well as one of the units mm, cm or \".");
    EXPECT_EQ(messages.Requests()[0].style & MB_ICONMASK, 0u);
    // The second edit held a good "2 mm", but the exchange ended at the first and did not reach
    // it.
    EXPECT_EQ(other, 500);

    // Outside the range: 50447 with both bounds as lengths.
    messages.Clear();
    dlg.SetDlgItemText(1301, "3 cm");
    // This is 1050 against an upper bound of 1000. The first field, 3 cm, is inside its own range.
    dlg.SetDlgItemText(1302, "10,5 mm");
    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Give a value between 1 mm and 10 mm !");
    EXPECT_EQ(messages.Requests()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    // The first length was stored before the second field failed, and a failure does not take it
    // back.
    EXPECT_EQ(length, 3000);

    // An empty edit is the empty length and passes any range.
    messages.Clear();
    dlg.SetDlgItemText(1302, "");
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(other, NoLength);
    EXPECT_TRUE(messages.Requests().empty());
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.GetDlgItemText(1302), "");
}

// Two parsers with different rules: the plain one knows a minus alone, the signed one also a plus.
// Empty text gives the default in both.
TEST_F(NumberExchange, IntegersWithADefault)
{
    struct Case {
        const char* text;
        int defaultValue;
        bool valid;
        int value;
    };
    const Case plain[] = {
        {"", -1, true, -1},
        {"", INT_MIN, true, INT_MIN},
        {"12", -1, true, 12},
        {"-5", -1, true, -5},
        {"-", -1, true, 0},   // a lone minus
        {"+5", -1, false, 0},
        {"5a", -1, false, 0},
        {" 5", -1, false, 0},
        {"5-", -1, false, 0},
        {"2147483647", -1, true, INT_MAX},
        {"-2147483648", -1, true, INT_MIN},
        {"2147483648", -1, false, 0},
    };
    for (const Case& c : plain) {
        int value = 4711;
        EXPECT_EQ(ParseIntDefault(c.text, c.defaultValue, value), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(value, c.value) << c.text;
    }
    // A sign without digits applies to the default, so "-" with 7 gives -7. INT_MIN has no
    // positive counterpart in an int and stays as it is. In the plain table a lone minus gives 0.
    const Case withSign[] = {
        {"", -1, true, -1},
        {"+5", -1, true, 5},
        {"-5", -1, true, -5},
        {"5", -1, true, 5},
        {"+", 7, true, 7},
        {"-", 7, true, -7},   // the default negated
        {"-", INT_MIN, true, INT_MIN},
        {"+-5", -1, false, 0},
        {"5+", -1, false, 0},
        {"+5.0", -1, false, 0},
    };
    for (const Case& c : withSign) {
        int value = 4711;
        EXPECT_EQ(ParseSignedIntDefault(c.text, c.defaultValue, value), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(NumberExchange, IntegerFieldsShowTheDefaultEmptyAndCheckTheirRange)
{
    CNumbersDialog dlg;
    // 0 is a real shift, so the mixed state needs a number far outside the range, here the lowest
    // int.
    int count = -1, shift = int(0x80000000), plus = 3;
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_IntDefault(pDX, 1301, count, -1);
        // The last argument is the value that passes although it lies outside 0 to 99; without it
        // an untouched mixed field would block OK.
        DDV_IntRange(pDX, count, 0, 99, -1);
        DDX_SignedIntDefault(pDX, 1302, shift, int(0x80000000));
        DDV_IntRange(pDX, shift, -10, 10, int(0x80000000));
        DDX_SignedIntDefault(pDX, 1303, plus, int(0x80000000));
    };
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItemText(1301), "");
    EXPECT_EQ(dlg.GetDlgItemText(1302), "");
    // A positive number is shown without a plus, although the field accepts one.
    EXPECT_EQ(dlg.GetDlgItemText(1303), "3");
    // The mixed values come back unchanged and pass their checks.
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(shift, int(0x80000000));

    dlg.SetDlgItemText(1301, "100");
    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Give a whole number between 0 and 99 !");
    EXPECT_EQ(messages.Requests()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);

    messages.Clear();
    dlg.SetDlgItemText(1301, "7");
    dlg.SetDlgItemText(1302, "+x");
    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "No valid number");
    // The 7 was stored before the second field was refused.
    EXPECT_EQ(count, 7);

    messages.Clear();
    // The minus applies to the default, which is the lowest int and comes back unchanged, so the
    // field still counts as mixed and passes its range.
    dlg.SetDlgItemText(1302, "-");
    dlg.SetDlgItemText(1303, "+12");
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(shift, int(0x80000000));
    EXPECT_EQ(plus, 12);
    EXPECT_TRUE(messages.Requests().empty());
}

// The bad number is in the second of two fields, so the focus must go to the edit that failed and
// not to the first one.
TEST_F(NumberExchange, FailedCheckFocusesItsEdit)
{
    CNumbersDialog dlg;
    int a = 1, b = 2;
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_Length(pDX, 1301, a);
        DDX_IntDefault(pDX, 1303, b, -1);
        DDV_IntRange(pDX, b, 0, 5, -1);
    };
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    dlg.SetDlgItemText(1303, "9");
    EXPECT_FALSE(dlg.UpdateData(true));
    // Asks the dialog for its own focus widget, which does not depend on the dialog being the
    // active window.
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(1303));
    // The text is selected, so that typing replaces the bad entry.
    EXPECT_EQ(dlg.GetDlgItemAs<QLineEdit>(1303)->selectedText(), "9");
    dlg.hide();
}

TEST_F(NumberExchange, Hundredths)
{
    for (auto [value, text] : {std::pair{10000, "100"}, {12550, "125.5"}, {3325, "33.25"}, {5, "0.05"}, {0, "0"}})
        EXPECT_EQ(FormatHundredths(value), text) << value;
    state.m_decimalChar = ',';
    EXPECT_EQ(FormatHundredths(12550), "125,5");

    struct Case {
        const char* text;
        bool valid;
        int value;
    };
    // The invalid rows with a number show that the value is written before the rest of the text is
    // refused: "12x" fails but leaves 1200. In "12.345" the third decimal rounds 1234.5 up to
    // 1235.
    for (const Case& c : {Case{"", false, 0}, {"100", true, 10000}, {"125,5 %", true, 12550}, {" 33.25% ", false, 3325},
                          {"33.25 %", true, 3325}, {"12.345", true, 1235}, {"1.2.3", false, 0}, {"%", false, 0},
                          {"12x", false, 1200}, {"12%%", false, 1200}}) {
        int value = 4711;
        EXPECT_EQ(ParseHundredths(c.text, value), c.valid) << c.text;
        // An invalid row with 0 leaves its value unchecked.
        if (c.valid || c.value)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

// The text must be longer than the suffix. That holds for "a" with an empty suffix, but not for
// two empty strings. It is the same rule by which a lone "mm" is no length.
TEST_F(NumberExchange, EndsWithNeedsSomethingBeforeTheSuffix)
{
    EXPECT_TRUE(EndsWith("5mm", "mm"));
    EXPECT_FALSE(EndsWith("mm", "mm"));
    EXPECT_FALSE(EndsWith("5Mm", "mm"));
    EXPECT_FALSE(EndsWith("", ""));
    EXPECT_TRUE(EndsWith("a", ""));
}

// Just the first group of digits is stepped and the rest of the text stays, so "12,5 mm" becomes
// "13,5 mm". Zero is not stepped down, a number too large for the step is left alone, and leading
// zeros are lost, as "x07y" shows.
TEST_F(NumberExchange, StepsTheFirstNumberInAText)
{
    struct Case {
        const char* text;
        bool up;
        const char* result;
    };
    for (const Case& c : {Case{"12,5 mm", true, "13,5 mm"}, {"12,5 mm", false, "11,5 mm"}, {"9 cm", true, "10 cm"},
                          {"0 mm", false, "0 mm"}, {"mm", true, "mm"}, {"", true, ""}, {"x07y", true, "x8y"},
                          {"99999999999 mm", true, "99999999999 mm"}}) {
        std::string text = c.text;
        StepNumberInText(text, c.up);
        EXPECT_EQ(text, c.result) << c.text << (c.up ? " up" : " down");
    }
}

TEST_F(NumberExchange, UpDownStepsItsEditInsideTheRange)
{
    CNumbersDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* spin = dlg.GetDlgItemAs<CUpDownCtrl>(1202);
    ASSERT_NE(spin, nullptr);
    bool reverse = false;
    // The flag is captured by reference, so the test can turn the direction round later without a
    // new handler.
    spin->SetHandler([&](const NMUPDOWN& nm) { SpinIntEdit(&dlg, nm, -2, 3, reverse); });
    dlg.SetDlgItemText(1302, "2");
    spin->Step(true);
    EXPECT_EQ(dlg.GetDlgItemText(1302), "3");
    spin->Step(true);  // 4 is outside: unchanged
    EXPECT_EQ(dlg.GetDlgItemText(1302), "3");
    reverse = true;
    // An up step now counts down, from 3 to 2.
    spin->Step(true);
    EXPECT_EQ(dlg.GetDlgItemText(1302), "2");
    reverse = false;
    dlg.SetDlgItemText(1302, "-1");
    spin->Step(false);
    // The first step reaches the lower limit -2; this one would give -3 and changes nothing.
    spin->Step(false);
    EXPECT_EQ(dlg.GetDlgItemText(1302), "-2");
    // The up arrow reports a negative change.
    NMUPDOWN seen;
    spin->SetHandler([&](const NMUPDOWN& nm) { seen = nm; });
    spin->UpButton()->click();
    EXPECT_EQ(seen.idFrom, 1202);
    EXPECT_EQ(seen.iDelta, -1);
    spin->DownButton()->click();
    EXPECT_EQ(seen.iDelta, 1);

    // The text form keeps units and decimals.
    dlg.SetDlgItemText(1303, "12,5 mm");
    // A notification made by hand: the template has no control 1203, and the edit is named by its
    // own argument. The change of -1 means up, so 12 becomes 13.
    SpinNumberInText(&dlg, 1303, NMUPDOWN{1203, 0, -1});
    EXPECT_EQ(dlg.GetDlgItemText(1303), "13,5 mm");
}

// This field has no default, so an empty edit is an error here, unlike in the fields with a
// default.
TEST_F(NumberExchange, FrameworkIntegerFieldHasItsTwoMessages)
{
    CNumbersDialog dlg;
    int page = 3;
    dlg.exchange = [&](CDataExchange* pDX) {
        DDX_Int(pDX, 1301, page);
        DDV_MinMaxInt(pDX, page, 1, 999);
    };
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItemText(1301), "3");
    // Empty, a letter, a decimal, two numbers and one too large for an int: the same message is
    // expected for all five.
    for (const char* text : {"", "x", "1.5", "12 3", "99999999999"}) {
        messages.Clear();
        dlg.SetDlgItemText(1301, text);
        EXPECT_FALSE(dlg.UpdateData(true)) << text;
        ASSERT_EQ(messages.Requests().size(), 1u) << text;
        EXPECT_EQ(messages.Requests()[0].text, "Please enter an integer.") << text;
    }
    messages.Clear();
    dlg.SetDlgItemText(1301, "1000");
    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].text, "Please enter an integer between 1 and 999.");
    // Blanks around the number and a plus sign are accepted, both of which ParseIntDefault
    // refuses.
    dlg.SetDlgItemText(1301, " +12 ");
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(page, 12);
}

}  // namespace
