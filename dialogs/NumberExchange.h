#pragma once
// Numbers in dialog edits beyond the plain integers of DataExchange.h:
//  - lengths, kept in 1/100 mm and typed in millimetres, centimetres or
//    inches with a decimal separator ("12,5 mm", "1.5in", "2 cm", 3");
//  - integers with a default that shows as an empty edit (the mixed or
//    unchanged value of pages that edit several objects);
//  - hundredths shown as decimals (a zoom of 12550 is "125.5").
// And the steps of an up-down control next to such an edit.
//
// Decimals are shown with the locale's decimal separator
// (CAppState::m_decimalChar, '.' until it is read); reading accepts ".",
// "," and that separator alike. A failed check shows its message and fails
// the exchange, so the page stays open with the edit focused.
#include <string>
#include "resources/StringIds.h"

class CControlHost;
class CDataExchange;
struct NMUPDOWN;

// The empty length (mixed, or not given).
constexpr int NoLength = -1;

// The decimal separator numbers are shown with.
char DecimalSeparator();

// "12 mm", "12.5 mm", "12.05 mm"; empty for a negative length.
std::string FormatLength(int length);
// The text of an edit as a length in 1/100 mm: true with the length, or
// false for a text that is not a number with an optional unit (mm, cm,
// " or in after the number; millimetres without one). Decimals beyond the
// hundredth are dropped with rounding of each dropped digit in turn. An
// empty (or blank) text is NoLength. Numbers too large for the length are
// not numbers.
bool ParseLength(const std::string& text, int& length);
// Exchanges a length with an edit; a text ParseLength refuses shows 50446.
void DDX_Length(CDataExchange* pDX, int id, int& length);
// After DDX_Length of the same edit: NoLength passes, a length outside
// [minimum, maximum] shows 50447 with both bounds as lengths.
void DDV_LengthRange(CDataExchange* pDX, int length, int minimum, int maximum);

// An integer edit whose empty text stands for defaultValue (-1 for
// quantities that are never negative, 0x80000000 for signed ones): the
// default shows as an empty edit. Only digits and a leading minus are
// accepted (a lone minus is 0); anything else shows 50451.
void DDX_IntDefault(CDataExchange* pDX, int id, int& value, int defaultValue);
// The same with a leading plus or minus as the sign of the digits after
// it; a sign alone gives the default (negated for a minus, except the
// default 0x80000000, which stays).
void DDX_SignedIntDefault(CDataExchange* pDX, int id, int& value, int defaultValue);
// After either: the default passes, a value outside [minimum, maximum]
// shows 50452 with both bounds.
void DDV_IntRange(CDataExchange* pDX, int value, int minimum, int maximum, int defaultValue);
// The text form DDX_IntDefault reads: false for anything but digits with a
// leading minus, and for numbers outside int.
bool ParseIntDefault(const std::string& text, int defaultValue, int& value);
bool ParseSignedIntDefault(const std::string& text, int defaultValue, int& value);

// 12550 gives "125.5", 3325 "33.25", 10000 "100".
std::string FormatHundredths(int value);
// "125,5 %" gives 12550. The value is computed also for a text that is not
// valid; an empty text, one without digits and one with more than one
// separator or another character are not.
bool ParseHundredths(const std::string& text, int& value);

// True when text is longer than suffix and ends with it (case matters).
bool EndsWith(const std::string& text, const std::string& suffix);

// One step of the up-down control nm comes from on the integer in the edit
// whose id is the up-down's id + 100: up when the position change is
// negative (the up arrow), the other way round with reverse. A result
// outside [minimum, maximum] leaves the edit as it was.
void SpinIntEdit(CControlHost* host, const NMUPDOWN& nm, int minimum, int maximum, bool reverse = false);
// Adds 1 to (up) or subtracts 1 from the first run of digits in text; a
// result below 0, a text without digits and a run too long for a number
// leave it unchanged. Units and decimals around the number stay.
void StepNumberInText(std::string& text, bool up);
// StepNumberInText on the edit's text, up for the up arrow.
void SpinNumberInText(CControlHost* host, int editId, const NMUPDOWN& nm);
