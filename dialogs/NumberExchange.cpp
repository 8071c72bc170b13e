#include "dialogs/NumberExchange.h"

#include "dialogs/ControlHost.h"
#include "dialogs/DataExchange.h"
#include "dialogs/UpDownCtrl.h"
#include "model/app/AppState.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// "%1" and "%2" of a message replaced by the two texts.
std::string FillBounds(unsigned id, const std::string& low, const std::string& high)
{
    std::string text = LoadString(id);
    for (const auto& [marker, value] : {std::pair{"%1", &low}, std::pair{"%2", &high}}) {
        const size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, 2, *value);
    }
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c)
{
    return c == '.' || c == ',' || c == DecimalSeparator();
}

// The whole part, the separator and the decimals of v >= 0 in hundredths:
// no decimals when there are none, one when the second is 0.
std::string FormatDecimals(int64_t v)
{
    char buf[40];
    const long long whole = v / 100, rest = v % 100;
    if (rest == 0)
        std::snprintf(buf, sizeof buf, "%lld", whole);
    else if (rest % 10 == 0)
        std::snprintf(buf, sizeof buf, "%lld%c%lld", whole, DecimalSeparator(), rest / 10);
    else
        std::snprintf(buf, sizeof buf, "%lld%c%02lld", whole, DecimalSeparator(), rest);
    return buf;
}

// The scan shared by lengths and hundredths: digits with at most one
// separator, spaces ignored. The digits form one number N, times factor;
// then each digit after the separator is dropped with rounding. False for
// another character, a second separator, no digit at all, or a number too
// large for an int (absurdly long digit runs included); value is what was
// computed so far.
bool ScanDecimal(const std::string& text, int64_t factor, int64_t& value)
{
    // Caps N so that N times any factor stays inside 64 bits.
    constexpr int64_t Cap = 1'000'000'000'000'000;
    bool valid = true, anyDigit = false, separator = false, capped = false;
    int64_t n = 0;
    int decimals = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        if (IsSeparator(c)) {
            valid = valid && !separator;
            separator = true;
        } else if (IsDigit(c)) {
            anyDigit = true;
            decimals += separator ? 1 : 0;
            if (n >= Cap / 10)
                capped = true;
            else
                n = n * 10 + (c - '0');
        } else {
            valid = false;
        }
    }
    int64_t v = n * factor;
    for (int i = 0; i < decimals && v > 0; ++i)
        v = (v + 5) / 10;
    value = v;
    return valid && anyDigit && !capped && v <= INT32_MAX;
}

// The leading digits of text after position from; false when there are
// none or they do not fit an int. value is what fits.
bool LeadingNumber(const std::string& text, size_t from, bool negative, int& value)
{
    int64_t n = 0;
    size_t i = from;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > int64_t(INT32_MAX) + 1)
            n = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        n = -n;
    const bool fits = n >= INT32_MIN && n <= INT32_MAX;
    value = int(fits ? n : negative ? INT32_MIN : INT32_MAX);
    return fits && i > from;
}

bool AllDigits(const std::string& text, size_t from)
{
    for (size_t i = from; i < text.size(); ++i)
        if (!IsDigit(text[i]))
            return false;
    return true;
}

int ReadSignedInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int value = 0;
    LeadingNumber(text, i, negative, value);
    return value;
}

void ExchangeIntDefault(CDataExchange* pDX, int id, int& value, int defaultValue, bool signedForm)
{
    QWidget* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, value == defaultValue ? std::string() : std::to_string(value));
        return;
    }
    const std::string text = GetControlText(control);
    const bool valid = signedForm ? ParseSignedIntDefault(text, defaultValue, value)
                                  : ParseIntDefault(text, defaultValue, value);
    if (!valid) {
        ShowMessageBox(IDS_NO_VALID_NUMBER, MB_OK);
        pDX->Fail();
    }
}

}  // namespace

char DecimalSeparator()
{
    const char c = GetAppState().m_decimalChar;
    return c ? c : '.';
}

std::string FormatLength(int length)
{
    if (length < 0)
        return std::string();
    return FormatDecimals(length) + " mm";
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ParseLength(const std::string& input, int& length)
{
    std::string text = input;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // A blank edit shows nothing, so it is nothing.
    if (text.find_first_not_of(' ') == std::string::npos) {
        length = NoLength;
        return true;
    }
    int64_t factor = 100;
    static const struct {
        const char* suffix;
        int64_t factor;
    } units[] = {{"mm", 100}, {"cm", 1000}, {"\"", 2540}, {"in", 2540}};
    for (const auto& unit : units) {
        if (EndsWith(text, unit.suffix)) {
            text.resize(text.size() - std::char_traits<char>::length(unit.suffix));
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            factor = unit.factor;
            break;
        }
    }
    int64_t value = 0;
    const bool valid = ScanDecimal(text, factor, value);
    length = int(value > INT32_MAX ? INT32_MAX : value);
    return valid;
}

void DDX_Length(CDataExchange* pDX, int id, int& length)
{
    QWidget* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, FormatLength(length));
        return;
    }
    if (!ParseLength(GetControlText(control), length)) {
        ShowMessageBox(IDS_LENGTH_SYNTAX, MB_OK);
        pDX->Fail();
    }
}

void DDV_LengthRange(CDataExchange* pDX, int length, int minimum, int maximum)
{
    if (!pDX->m_bSaveAndValidate || length == NoLength)
        return;
    if (length < minimum || length > maximum) {
        ShowMessageBox(FillBounds(IDS_LENGTH_RANGE, FormatLength(minimum), FormatLength(maximum)),
                       MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

bool ParseIntDefault(const std::string& text, int defaultValue, int& value)
{
    if (text.empty()) {
        value = defaultValue;
        return true;
    }
    const bool negative = text[0] == '-';
    const size_t from = negative ? 1 : 0;
    const bool number = LeadingNumber(text, from, negative, value);
    if (!number && text.size() == from)
        value = 0;  // a lone minus
    if (!AllDigits(text, from))
        return false;
    // Digits that do not fit an int are no number either.
    return number || text.size() == from;
}

bool ParseSignedIntDefault(const std::string& text, int defaultValue, int& value)
{
    if (text.empty()) {
        value = defaultValue;
        return true;
    }
    const bool sign = text[0] == '+' || text[0] == '-';
    const bool negative = text[0] == '-';
    const size_t from = sign ? 1 : 0;
    if (text.size() == from) {
        // The sign alone: the default, negated for a minus; the smallest int
        // has no negation and stays.
        value = negative && defaultValue != INT_MIN ? -defaultValue : defaultValue;
        return true;
    }
    const bool number = LeadingNumber(text, from, negative, value);
    return AllDigits(text, from) && number;
}

void DDX_IntDefault(CDataExchange* pDX, int id, int& value, int defaultValue)
{
    ExchangeIntDefault(pDX, id, value, defaultValue, false);
}

void DDX_SignedIntDefault(CDataExchange* pDX, int id, int& value, int defaultValue)
{
    ExchangeIntDefault(pDX, id, value, defaultValue, true);
}

void DDV_IntRange(CDataExchange* pDX, int value, int minimum, int maximum, int defaultValue)
{
    if (!pDX->m_bSaveAndValidate || value == defaultValue)
        return;
    if (value < minimum || value > maximum) {
        ShowMessageBox(FillBounds(IDS_WHOLE_NUMBER_RANGE, std::to_string(minimum), std::to_string(maximum)),
                       MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

std::string FormatHundredths(int value)
{
    if (value < 0)
        return "-" + FormatDecimals(-int64_t(value));
    return FormatDecimals(value);
}

bool ParseHundredths(const std::string& input, int& value)
{
    value = 0;
    if (input.empty())
        return false;
    std::string text = input;
    if (text.back() == '%')
        text.pop_back();
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    int64_t v = 0;
    const bool valid = ScanDecimal(text, 100, v);
    value = int(v > INT32_MAX ? INT32_MAX : v);
    return valid;
}

void SpinIntEdit(CControlHost* host, const NMUPDOWN& nm, int minimum, int maximum, bool reverse)
{
    if (!host)
        return;
    const int editId = nm.idFrom + 100;
    QWidget* edit = host->GetDlgItem(editId);
    if (!edit)
        return;
    bool up = nm.iDelta < 0;
    if (reverse)
        up = !up;
    const int64_t next = int64_t(ReadSignedInteger(GetControlText(edit))) + (up ? 1 : -1);
    if (next >= minimum && next <= maximum)
        SetControlText(edit, std::to_string(next));
}

void StepNumberInText(std::string& text, bool up)
{
    size_t start = 0;
    while (start < text.size() && !IsDigit(text[start]))
        ++start;
    if (start == text.size())
        return;
    size_t end = start;
    int64_t n = 0;
    for (; end < text.size() && IsDigit(text[end]); ++end) {
        n = n * 10 + (text[end] - '0');
        if (n > INT32_MAX)
            return;
    }
    n += up ? 1 : -1;
    if (n < 0)
        return;
    text.replace(start, end - start, std::to_string(n));
}

void SpinNumberInText(CControlHost* host, int editId, const NMUPDOWN& nm)
{
    QWidget* edit = host ? host->GetDlgItem(editId) : nullptr;
    if (!edit)
        return;
    std::string text = GetControlText(edit);
    StepNumberInText(text, nm.iDelta < 0);
    SetControlText(edit, text);
}
