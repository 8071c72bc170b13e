#pragma once
// The names the graphic objects' sheets use for the tab memory's
// registration: the sheet whose active page is remembered, and the index of
// the page last activated in it. They are the tab memory's own variables,
// not copies.
#include "dialogs/TabMemory.h"

inline CPropertySheetX*& g_CurrentSheet = g_CardSheet;
inline int& g_CurrentSheetPage = g_CardIndex;
