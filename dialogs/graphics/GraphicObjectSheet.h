#pragma once
// The common part of every graphic object's property sheet: after the
// object's own pages the sheet gets the Position and Visibility pages (or,
// for a page-level object, only the Pages page), opens on the page last
// shown for the object's kind, runs, remembers the page shown (after Cancel
// too) and on OK writes the common values back into the object.
#include <functional>

class CGraphicObject;
class CPropertySheetX;

// Adds the common pages to sheet (which holds the object's own pages), runs
// it and answers whether OK was pressed. Cancel changes nothing.
bool RunGraphicObjectSheet(CGraphicObject& object, CPropertySheetX& sheet);
// A sheet captioned with the object's display name and only the common
// pages.
bool RunGraphicObjectSheet(CGraphicObject& object);

// Stand-in for the modal run, for tests: called with the sheet already
// created (pages reachable through GetPage, the start page active); it may
// change page members and switch pages, and answers IDOK or IDCANCEL, which
// then goes through the sheet's own OK or Cancel. An empty function
// restores the modal run.
using GraphicSheetRunner = std::function<int(CPropertySheetX& sheet)>;
void SetGraphicSheetRunner(GraphicSheetRunner runner);
