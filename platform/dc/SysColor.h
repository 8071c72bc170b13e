#pragma once
// System colours of the classic Windows scheme. Score surfaces always use
// these (a white page, grey 3-D edges), whatever the desktop theme, so the
// score looks the same everywhere and rendering tests are stable.
#include "platform/Color.h"

COLORREF GetSysColor(int index);
