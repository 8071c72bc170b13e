#pragma once
// An integer edit field with a range: loading writes the number, saving
// accepts only a whole number inside [minimum, maximum] and otherwise shows
// "Please enter an integer between <minimum> and <maximum>." and fails the
// exchange, so the dialog stays open with the field focused.
#include <string>

class CDataExchange;

void DDX_IntInRange(CDataExchange* pDX, int id, int& value, int minimum, int maximum);
// The range message with its two numbers in place.
std::string IntegerRangeMessage(int minimum, int maximum);
