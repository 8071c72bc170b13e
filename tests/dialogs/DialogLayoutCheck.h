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
// Place: every visible control lies inside the window.
//
// Overlap: no two visible controls overlap on screen (a combo box counts
// with its field only; its list drops over the others), except a group box
// or an empty frame and a control lying wholly inside it: that is how a
// template draws a frame around controls.
#include <QWidget>

#include <string>
#include <vector>

class CControlHost;

// One line per fault, naming the control by its class, id and text.
std::vector<std::string> DialogLayoutFaults(const CControlHost& host);
