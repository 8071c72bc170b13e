#pragma once
// The layout faults of a built dialog or page, for tests of every dialog.
//
// Texts: every visible static text, push button, check box, radio button
// and group box title must fit the room its control gives it, measured in
// the control's own font (QFontMetrics, with "&" as the mnemonic): a static
// text wrapped at its width within its height, a path static without
// elision, a button's label within the style's contents rectangle beside
// any indicator.
//
// Texts shown at run time: the text of a read-only edit field and the
// entry a drop-down box shows must fit the field.
//
// Mnemonics: no two visible controls of the whole window share a mnemonic
// letter: a page's controls, the sheet's own, its tab titles and the shown
// page of a nested sheet together (a control moved out of sight, as a
// carrier of a key, counts as visible).
//
// Place: every visible control lies inside the window. A control of no
// size is out of sight on purpose: only its mnemonic counts.
//
// Overlap: no two visible controls overlap on screen (a combo box counts
// with its field only; its list drops over the others), except a group box
// or an empty frame and a control lying wholly inside it: that is how a
// template draws a frame around controls.
#include <QWidget>

#include <string>
#include <vector>

class CControlHost;

class CPropertySheetX;

// One line per fault, naming the control by its class, id and text.
std::vector<std::string> DialogLayoutFaults(const CControlHost& host);
// A sheet's faults: the tab strip shows every tab whole, without scroll
// arrows.
std::vector<std::string> SheetLayoutFaults(const CPropertySheetX& sheet);
