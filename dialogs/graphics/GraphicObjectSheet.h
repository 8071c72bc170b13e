#pragma once
// The common part of every graphic object's property sheet: after the
// object's own pages the sheet gets the Position and Visibility pages (or,
// for a page-level object, only the Pages page), opens on the page last
// shown for the object's kind, runs, remembers the page shown (after Cancel
// too) and on OK writes the common values back into the object.
class CGraphicObject;
class CPropertySheetX;

// Adds the common pages to sheet (which holds the object's own pages), runs
// it and answers whether OK was pressed. Cancel changes nothing.
bool RunGraphicObjectSheet(CGraphicObject& object, CPropertySheetX& sheet);
// A sheet captioned with the object's display name and only the common
// pages.
bool RunGraphicObjectSheet(CGraphicObject& object);
