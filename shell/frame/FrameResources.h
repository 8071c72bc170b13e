#pragma once
// The frame's resources: the three menus (128 no document, 129 score
// window, 145 template-system window), their accelerator tables, the
// buttons of the nine toolbars and their 16 x 15 images (light grey
// transparent). The tables live under resources/menus and
// resources/toolbars; this reads them into Qt objects.
#include <QImage>
#include <QKeySequence>

#include <string>
#include <vector>

class CCommandManager;
class QMenuBar;
class QMenu;

struct CMenuEntry {
    int depth = 0;          // 0: a top-level pop-up
    unsigned id = 0;        // 0 with an empty text: separator; 0 with a text: pop-up
    std::string text;       // Windows-1252, "&" mnemonics
};

struct CAccelEntry {
    int menu;
    const char* key;        // QKeySequence portable text
    unsigned id;
};

namespace FrameResources {
// The entries of a menu resource, in order; empty for an unknown id.
std::vector<CMenuEntry> MenuEntries(int menuId);
// Builds the menu bar of a resource with the shared actions; the accelerator
// of each command in the menu's table is shown after a tab.
QMenuBar* BuildMenuBar(int menuId, CCommandManager& commands);
// The accelerators of a menu's table.
std::vector<CAccelEntry> Accelerators(int menuId);
// Every command id any menu offers (without pop-ups and separators).
std::vector<unsigned> MenuCommands(int menuId);
// The buttons of a toolbar resource (0 = separator).
std::vector<unsigned> ToolBarButtons(int resourceId);
// The image strip of a toolbar resource: one 16 x 15 image per button.
QImage ToolBarStrip(int resourceId);
// The image of one command's button on the light grey ground (16 x 15);
// a command without a picture gets the ground alone.
QImage ButtonImage(unsigned id);
// The same picture on a transparent ground at 16 x 15 (scale 1) or 32 x 30
// (scale 2); null for a command without a picture.
QImage ButtonPicture(unsigned id, int scale);
// The status bar's glyph bitmap (82 x 51).
QImage StatusGlyphBitmap();
// The application and document icons.
QImage ApplicationIcon(int size);
QImage DocumentIcon(int size);
}  // namespace FrameResources
