#pragma once
// The colour an object draws in: its own, or the inactive-voice grey while
// the staff drawing greys the voices other than the current one.
#include "platform/Color.h"

COLORREF GraphicInkColor(COLORREF own);
